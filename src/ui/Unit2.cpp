#include "ui/Unit2.h"

#include "lock/FolderLock.h"
#include "lock/LockPaths.h"
#include "lock/PasswordRecord.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/LongPath.h"
#include "platform/Text.h"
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

// The stored password is read through the locked name, so a wrong password
// or a record that cannot be read leaves the folder locked and untouched;
// only the right password renames it.
void TForm2::Button1Click() {
    TApplication& app = Application();
    if (FolderPath.empty()) {
        app.MessageBox(msg::kNoLockedFolder, msg::kCaption, MB_ICONWARNING);
        return;
    }
    const std::optional<std::string> typed = TypedPassword(Edit1);
    if (!typed) return;
    // A path that no unlock can give its name back is refused with the
    // reason; a path that ends in "." but names no locked folder (perhaps a
    // plain folder of that name) is left alone: nothing is written or renamed.
    CheckUnlockable(FolderPath);
    if (!LockedFolderExists(FolderPath)) {
        app.MessageBox(msg::LockedFolderMissing(FolderPath), msg::kCaption, MB_ICONWARNING);
        return;
    }

    // No other instance locks or unlocks the folder until this attempt ends.
    const FolderOperation operation(FolderPath);
    RemoveLeftoverTemporaries(FolderPath);  // left by an instance that crashed

    std::string stored;
    try {
        stored = ReadLockedStoredPassword(FolderPath);
    } catch (const std::exception& error) {
        throw Exception(WideToUtf8(msg::RecordUnreadable(Utf8ToWide(error.what()))));
    }
    if (*typed != stored) {
        app.MessageBox(msg::kWrongPassword, msg::kCaption, MB_ICONWARNING);
        Edit1.SetFocus();
        return;
    }
    const std::wstring plain = UnlockFolder(FolderPath);  // raises when the folder stays locked
    // The folder is unlocked now, whatever follows. A record left behind
    // would let anyone recover the password from it: the user must learn
    // that it stayed, where and why.
    const IniResult removed = RemovePasswordRecord(plain);
    if (removed) {
        app.MessageBox(msg::kUnlocked, msg::kCaption, MB_ICONINFORMATION);
    } else {
        app.MessageBox(msg::UnlockedRecordLeft(RecordPath(UsualPath(plain)), SystemErrorText(removed.error)),
                       msg::kCaption, MB_ICONWARNING);
    }
    app.Terminate();
}

// The encrypt window is the hidden main window in this mode, so closing this
// window alone would leave the program running with nothing on screen.
void TForm2::FormClose() { Application().Terminate(); }

void TForm2::FormDblClick() { RemoveMenuEntry(Application()); }
