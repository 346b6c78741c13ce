#include "ui/Unit2.h"

#include "lock/FolderLock.h"
#include "lock/Messages.h"
#include "platform/Application.h"
#include "platform/WinError.h"
#include "ui/Main.h"
#include "ui/Messages.h"

TForm2::TForm2(TApplication& app) : TForm(app) {
    Caption = msg::kForm2Caption;
    Left = 401;
    Top = 278;
    OuterWidth = 275;
    OuterHeight = 179;

    GroupBox1.SetBounds(40, 16, 185, 105);
    GroupBox1.Caption = msg::kForm2Group;
    GroupBox1.TabOrder = 0;

    Edit1.SetBounds(72, 56, 121, 21);
    Edit1.TabOrder = 1;
    Edit1.PasswordChar = L'*';

    Button1.SetBounds(56, 88, 75, 25);
    Button1.Caption = msg::kUnlockButton;
    Button1.TabOrder = 2;
    Button1.OnClick = [this] { Button1Click(); };

    Button2.SetBounds(144, 88, 75, 25);
    Button2.Caption = msg::kExitButton;
    Button2.TabOrder = 3;
    Button2.OnClick = [this] { Button2Click(); };

    OnClose = [this] { FormClose(); };
    OnDblClick = [this] { FormDblClick(); };
}

void TForm2::Button2Click() { Application().Terminate(); }

// The lock's one call checks the password against the record, unlocks and
// removes the record; the window only tells the user what came of it.
void TForm2::Button1Click() {
    TApplication& app = Application();
    if (FolderPath.empty()) {
        app.MessageBox(msg::kNoLockedFolder, msg::kCaption, MB_ICONWARNING);
        return;
    }
    const LockResult result = UnlockFolder(FolderPath, Edit1.Text());
    switch (result.outcome) {
    case LockOutcome::UnencodablePassword:
        app.MessageBox(msg::lock::kUnencodablePassword, msg::kCaption, MB_ICONWARNING);
        Edit1.SetFocus();
        return;
    case LockOutcome::LockedFolderMissing:
        app.MessageBox(msg::LockedFolderMissing(FolderPath), msg::kCaption, MB_ICONWARNING);
        return;
    case LockOutcome::WrongPassword:
        app.MessageBox(msg::kWrongPassword, msg::kCaption, MB_ICONWARNING);
        Edit1.SetFocus();
        return;
    case LockOutcome::UnlockedRecordLeft:
        // A record left behind would let anyone recover the password from
        // it: the user must learn that it stayed, where and why.
        app.MessageBox(msg::UnlockedRecordLeft(result.recordPath, SystemErrorText(result.error)),
                       msg::kCaption, MB_ICONWARNING);
        break;
    default:
        app.MessageBox(msg::kUnlocked, msg::kCaption, MB_ICONINFORMATION);
        break;
    }
    app.Terminate();
}

// The encrypt window is the hidden main window in this mode, so closing this
// window alone would leave the program running with nothing on screen.
void TForm2::FormClose() { Application().Terminate(); }

void TForm2::FormDblClick() { RemoveMenuEntry(Application()); }
