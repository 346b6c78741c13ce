#include "ui/Main.h"

#include "lock/FolderLock.h"
#include "lock/Messages.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/ProgramPath.h"
#include "platform/SystemLibrary.h"
#include "platform/Text.h"
#include "shell/FolderMenu.h"
#include "ui/HelpLink.h"
#include "ui/Messages.h"

#include <utility>

std::wstring FolderPath;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

// Opens url in the user's browser. shell32 is loaded only here, on a click:
// linked at start-up it would bring in most of the shell's libraries and
// slow every start of the program for a link that is rarely used. It comes
// from the system folder only, never from a shell32.dll beside the program.
void OpenInBrowser(const wchar_t* url) {
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    const auto shellExecute = ModuleFunction<ShellExecuteFn>(LoadSystemLibrary(L"shell32.dll"), "ShellExecuteW");
    if (shellExecute) shellExecute(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

TForm1::TForm1(TApplication& app, StartArguments start) : TForm(app), start_(std::move(start)) {
    Caption = msg::kForm1Caption;
    Left = 350;
    Top = 342;
    ClientWidth = 345;
    ClientHeight = 174;
    SystemMenu = false;  // minimize and maximize only: no system menu, no close box

    GroupBox1.SetBounds(24, 16, 297, 129);
    GroupBox1.Caption = msg::kForm1Group;
    GroupBox1.TabOrder = 1;

    Label1.Parent = &GroupBox1;
    Label1.SetBounds(17, 23, 60, 13);
    Label1.Caption = msg::kPasswordPrompt;

    Edit1.Parent = &GroupBox1;
    Edit1.SetBounds(88, 20, 121, 21);
    Edit1.TabOrder = 0;
    Edit1.PasswordChar = L'*';

    Label4.Parent = &GroupBox1;
    Label4.SetBounds(17, 55, 60, 13);
    Label4.Caption = msg::kConfirmPrompt;

    Edit2.Parent = &GroupBox1;
    Edit2.SetBounds(88, 52, 121, 21);
    Edit2.TabOrder = 1;
    Edit2.PasswordChar = L'*';
    Edit2.OnExit = [this] { Edit2Exit(); };

    Button5.Parent = &GroupBox1;
    Button5.SetBounds(110, 88, 75, 25);
    Button5.Caption = msg::kExitButton;
    Button5.TabOrder = 2;
    Button5.OnClick = [this] { Button5Click(); };

    Button2.Parent = &GroupBox1;
    Button2.SetBounds(208, 88, 75, 25);
    Button2.Caption = msg::kRemoveMenuButton;
    Button2.TabOrder = 3;
    Button2.OnClick = [this] { Button2Click(); };

    Button1.SetBounds(48, 104, 65, 25);
    Button1.Caption = msg::kLockButton;
    Button1.TabOrder = 0;
    Button1.OnClick = [this] { Button1Click(); };

    Label2.SetBounds(24, 152, 241, 13);
    Label2.Caption = ChooseHelpLink(BuiltInHomePage(), ProgramPath()).text;
    Label2.FontColor = kBlue;
    Label2.OnClick = [this] { Label2Click(); };

    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
}

// FolderPath first: a registry failure raises out of RegisterFolderMenu, and
// the folder that was given must stay usable whatever became of the menu.
void TForm1::FormCreate() {
    // A path typed without quotes arrives in pieces; the last piece alone
    // would name another folder, so none is taken.
    if (!start_.splitPath) FolderPath = start_.path;
    RegisterFolderMenu();
    if (start_.splitPath) throw Exception(WideToUtf8(msg::SplitPath(start_.arguments)));
}

// While the user types the password, the lock's slowest question to the
// system (where the shell folders are) is answered on another thread, so
// that the click on 加密 does not wait for it.
void TForm1::FormShow() {
    Edit1.SetFocus();
    if (!FolderPath.empty()) PrepareLockChecks();
}

void TForm1::Button5Click() { Application().Terminate(); }

void TForm1::Button1Click() {
    TApplication& app = Application();
    if (FolderPath.empty()) {
        app.MessageBox(msg::kNoFolder, msg::kCaption, MB_ICONWARNING);
        app.Terminate();
        return;
    }
    if (Edit1.Text().empty() || Edit2.Text().empty()) {
        app.MessageBox(msg::kEmptyPassword, msg::kCaption, MB_ICONWARNING);
        return;
    }
    if (Edit2.Text() != Edit1.Text()) {
        app.MessageBox(msg::kMismatch, msg::kCaption, MB_ICONWARNING);
        Edit2.SetFocus();
        return;
    }
    // A failure raises: the error box shows why, the folder is as it was, and
    // the window stays open with both texts for another try.
    if (LockFolder(FolderPath, Edit2.Text()).outcome == LockOutcome::UnencodablePassword) {
        app.MessageBox(msg::lock::kUnencodablePassword, msg::kCaption, MB_ICONWARNING);
        Edit2.SetFocus();
        return;
    }
    app.MessageBox(msg::kLocked, msg::kCaption, MB_ICONINFORMATION);
    app.Terminate();
}

void TForm1::Edit2Exit() {
    if (Edit2.Text() != Edit1.Text()) {
        Application().MessageBox(msg::kMismatch, msg::kCaption, MB_ICONWARNING);
        Edit2.SetFocus();
    }
}

void RemoveMenuEntry(TApplication& app) {
    RemoveFolderMenu();
    app.MessageBox(msg::kMenuRemoved, msg::kMenuRemovedCaption, MB_ICONINFORMATION);
}

void TForm1::Button2Click() { RemoveMenuEntry(Application()); }

// Opens the page the line names; a user guide that is not beside the program
// is reported, not handed to the shell, which would fail without a word.
void TForm1::Label2Click() {
    const HelpLink link = ChooseHelpLink(BuiltInHomePage(), ProgramPath());
    if (link.guideMissing) {
        Application().MessageBox(msg::GuideMissing(link.target), msg::kCaption, MB_ICONWARNING);
        return;
    }
    OpenInBrowser(link.target.c_str());
}
