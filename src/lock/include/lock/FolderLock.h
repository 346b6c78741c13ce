// Locking and unlocking a folder on disk, each in one call.
//
// Locking writes the password record dat.ini inside the folder (section 111,
// key "key", value DesEncryptHex(password, RecordKey)), flushes it, and then
// renames the folder to its locked name: its own name followed by one ".".
// The file manager lists such an entry but cannot open it. Unlocking checks
// the password against the record, renames the folder back and removes the
// record. Nothing else in the folder is read or changed.
//
// Each call finds the folder on disk once, whatever form the path has (an
// 8.3 alias, other letter case, a relative path, the \\?\ form, another
// drive letter for it, a path through a link): its own long name in its own
// case, its real parent path and its identity. Every check runs on what was
// found and compares folders by identity, so no path form gets around one.
// Only one lock or unlock acts on a folder at a time.
//
// Paths are UTF-16 and may be longer than MAX_PATH; passwords are kept as
// bytes in code page 936. A call either does its work, and the disk shows it,
// or raises Exception with a message for the user that says what is true
// now: the folder is then plain, or locked with its record.
#pragma once

#include <optional>
#include <string>

// What a lock or unlock did, for the window to tell the user.
enum class LockOutcome {
    Locked,               // the disk shows the locked name, with the record in it
    Unlocked,             // the disk shows the plain name; the record is gone
    UnlockedRecordLeft,   // unlocked, but the record stays: recordPath, error
    WrongPassword,        // the folder stays locked with its record
    LockedFolderMissing,  // the path ends in "." but names no locked folder; nothing touched
    UnencodablePassword,  // the password has a character outside code page 936; nothing touched
};

struct LockResult {
    LockOutcome outcome = LockOutcome::Locked;
    std::wstring folder;       // the folder's path under its new name, in the usual form
    std::wstring recordPath;   // UnlockedRecordLeft: the dat.ini that still holds the record
    unsigned long error = 0;   // UnlockedRecordLeft: the system's reason (SystemErrorText)
};

// The password as the record holds it: its bytes in code page 936. nullopt
// when a character has no form there (it would be stored changed).
std::optional<std::string> PasswordBytes(const std::wstring& password);

// Starts reading, on a thread of the system's pool, what a lock's checks
// need from the system and take long to get (the places of the user's shell
// folders), so that a lock started after it finds them ready: for the window
// that locks, while the user types the password. A lock never needs it.
void PrepareLockChecks();

// folderPath: the folder under its plain name. Locked, or raises.
LockResult LockFolder(const std::wstring& folderPath, const std::wstring& password);

// lockedPath: the folder path followed by one "." (as the file manager names
// the locked folder). Unlocked, UnlockedRecordLeft, WrongPassword,
// LockedFolderMissing, UnencodablePassword, or raises.
LockResult UnlockFolder(const std::wstring& lockedPath, const std::wstring& password);
