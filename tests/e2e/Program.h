// The program under test as the end-to-end tests meet it: where it is, its
// window captions, and its two windows found and taken apart.
#pragma once

#include "e2e/Driving.h"  // <windows.h> first

#include <string>

inline constexpr wchar_t kEncryptCaption[] = L"文件夹加密-鹭汀软件2.0";
inline constexpr wchar_t kDecryptCaption[] = L"解密窗口";
inline constexpr wchar_t kBoxCaption[] = L"系统";                   // the windows' own messages
inline constexpr wchar_t kApplicationTitle[] = L"鹭汀软件之文件加密";  // caption of the error box

// FOLDERLOCK_EXE from the environment, else the build's own folderlock.exe;
// the demonstration and the driving tool set it themselves.
std::wstring& FolderLockExe();

struct EncryptWindow {
    HWND form;
    HWND first, second;  // the two password boxes, top to bottom
};

// Wait for the window to be visible and find its edit boxes; raise when the
// window does not come or does not look as expected.
EncryptWindow OpenEncryptWindow(const DrivenProcess& app);
HWND OpenDecryptWindow(const DrivenProcess& app, HWND* edit);

// The program's next message box, checked: raises DriveError naming what
// came instead when its caption or text differ. The box stays open.
SeenMessageBox WaitForMessage(const DrivenProcess& app, const std::wstring& caption, const std::wstring& text);

// One try of a password in the window the program shows: typed (twice in the
// encrypt window), 加密 or 解密 pressed, and the box that comes answered with
// OK. In the decrypt window's mode the encrypt window must stay hidden.
struct PasswordTry {
    HWND form = nullptr;
    SeenMessageBox box;
};
PasswordTry TryPassword(const DrivenProcess& app, bool decryptWindow, const std::wstring& typed);

// The end of a run after a try: a program that ends (after a success) must
// end by itself with status 0; one that stays must still be running with its
// window, which is then left with 退出. Raises DriveError otherwise.
void FinishRun(const DrivenProcess& app, const PasswordTry& attempt, bool ends);

// Locks folder through the encrypt window, the way a user does; raises when
// the program does not say it has locked it.
void LockThroughEncryptWindow(const std::wstring& folder, const std::wstring& password);
