/*
 * Drives the folder-lock program's two windows for the end-to-end tests and the demo tool.
 * FolderLockExe works out the program's path once and hands out a reference that a caller may
 * overwrite, as the demo tool's wmain does. OpenEncryptWindow and OpenDecryptWindow wait for a
 * window by caption and pick out its edit boxes, raising DriveError when the count differs.
 * TryPassword builds on them to type, press and dismiss the answering box, and FinishRun then
 * checks how the run ended.
 */
#include "e2e/Program.h"

#include <vector>

#include "e2e/Disk.h"

std::wstring& FolderLockExe() {
    // Computed on the first call only: a non-empty FOLDERLOCK_EXE environment variable wins over
    // the build's path, and either is turned into a Windows path.
    static std::wstring exe = [] {
        wchar_t fromEnvironment[4096] = {};
        if (GetEnvironmentVariableW(L"FOLDERLOCK_EXE", fromEnvironment, 4096) > 0) return WindowsPath(fromEnvironment);
        return WindowsPath(Widen(FOLDERLOCK_EXE));
    }();
    return exe;
}

EncryptWindow OpenEncryptWindow(const DrivenProcess& app) {
    EncryptWindow window{app.WaitForWindow(kEncryptCaption), nullptr, nullptr};
    const std::vector<HWND> edits = Children(window.form, L"Edit");
    if (edits.size() != 2)
        throw DriveError(L"the encrypt window has " + std::to_wstring(edits.size()) + L" edit boxes");
    window.first = edits[0];
    window.second = edits[1];
    return window;
}

HWND OpenDecryptWindow(const DrivenProcess& app, HWND* edit) {
    HWND form = app.WaitForWindow(kDecryptCaption);
    const std::vector<HWND> edits = Children(form, L"Edit");
    if (edits.size() != 1)
        throw DriveError(L"the decrypt window has " + std::to_wstring(edits.size()) + L" edit boxes");
    *edit = edits[0];
    return form;
}

SeenMessageBox WaitForMessage(const DrivenProcess& app, const std::wstring& caption, const std::wstring& text) {
    const SeenMessageBox box = app.WaitForMessageBox();
    if (box.caption != caption || box.text != text)
        throw DriveError(L"expected the message \"" + caption + L": " + text + L"\", got \"" + box.caption + L": " +
                         box.text + L"\"");
    return box;
}

PasswordTry TryPassword(const DrivenProcess& app, bool decryptWindow, const std::wstring& typed) {
    PasswordTry attempt;
    if (decryptWindow) {
        HWND edit = nullptr;
        attempt.form = OpenDecryptWindow(app, &edit);
        // Checked once the decrypt window has appeared, so a program that shows both windows fails
        // here.
        if (app.Window(kEncryptCaption, true)) throw DriveError(L"the encrypt window is shown beside the decrypt window");
        SetText(edit, typed);
        Click(ChildByText(attempt.form, L"Button", L"解密"));
    } else {
        const EncryptWindow window = OpenEncryptWindow(app);
        attempt.form = window.form;
        SetText(window.first, typed);
        SetText(window.second, typed);
        Click(ChildByText(attempt.form, L"Button", L"加密"));
    }
    // Whatever box comes is accepted and closed; its caption and text are left in attempt.box for
    // the caller to check.
    attempt.box = app.WaitForMessageBox();
    PressOk(attempt.box);
    return attempt;
}

void FinishRun(const DrivenProcess& app, const PasswordTry& attempt, bool ends) {
    // After a failed try the window stays, so the run is ended through its 退出 button before the
    // exit status is read.
    if (!ends) {
        if (!app.Running()) throw DriveError(L"the program ended after \"" + attempt.box.text + L"\"");
        Click(ChildByText(attempt.form, L"Button", L"退出"));
    }
    const DWORD status = app.WaitForExit();
    if (status != 0) {
        throw DriveError(L"the program ended with status " + std::to_wstring(status) + L" after \"" + attempt.box.text +
                         L"\"");
    }
}

void LockThroughEncryptWindow(const std::wstring& folder, const std::wstring& password) {
    // The folder is the only argument, which makes the program open its encrypt window for it.
    DrivenProcess app(FolderLockExe(), {folder});
    const EncryptWindow window = OpenEncryptWindow(app);
    SetText(window.first, password);
    SetText(window.second, password);
    Click(ChildByText(window.form, L"Button", L"加密"));
    PressOk(WaitForMessage(app, kBoxCaption, L"文件夹添加密码成功，请牢记您的密码！"));
    app.WaitForExit();
}
