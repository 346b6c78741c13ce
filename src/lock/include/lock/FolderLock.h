// Locking and unlocking a folder on disk.
//
// Locking writes the password record dat.ini inside the folder (section 111,
// key "key", value DesEncryptHex(password, RecordKey)), flushes it, and then
// renames the folder to its locked name: its own name followed by one ".".
// The file manager lists such an entry but cannot open it. Unlocking renames
// it back. Nothing else in the folder is read or changed.
//
// Paths are UTF-16 and may be longer than MAX_PATH; passwords are bytes in
// code page 936. Every failure raises Exception with a message for the user
// and leaves the folder as it was before the call.
#pragma once

#include <memory>
#include <optional>
#include <string>

// The password as the record holds it: its bytes in code page 936. nullopt
// when a character has no form there (it would be stored changed): the one
// check of every password, before anything is written or compared.
std::optional<std::string> PasswordBytes(const std::wstring& password);

// What the user is told about a password that PasswordBytes refuses.
extern const wchar_t kUnencodablePassword[];

// PasswordBytes, raising Exception (kUnencodablePassword) instead of nullopt.
std::string EncodePassword(const std::wstring& password);

// folderPath: the folder under its plain name.
void LockFolder(const std::wstring& folderPath, const std::string& password);
void LockFolder(const std::wstring& folderPath, const std::wstring& password);

// lockedPath: the folder path followed by one "." (as the file manager names
// the locked folder). Returns the folder's path under its plain name (its
// own name as the disk has it, whatever the letter case of lockedPath).
std::wstring UnlockFolder(const std::wstring& lockedPath);

// Raises Exception, saying what is wrong, when lockedPath is not the locked
// path of a folder that can be unlocked (no final ".", a name that still ends
// in a blank or "." before it, a device name, a parent ending in "." or a
// blank). Touches nothing.
void CheckUnlockable(const std::wstring& lockedPath);

class FolderGuard;

// One unlock attempt on the locked folder at lockedPath, from reading its
// record to removing it: while the object lives no other instance of the
// program locks or unlocks the folder. Raises Exception when another one is
// at work on it, or when CheckUnlockable refuses the path.
class FolderOperation {
public:
    explicit FolderOperation(const std::wstring& lockedPath);
    FolderOperation(const FolderOperation&) = delete;
    FolderOperation& operator=(const FolderOperation&) = delete;
    ~FolderOperation();

private:
    std::unique_ptr<FolderGuard> guard_;
};

// Deletes the temporary files that an interrupted rewrite of dat.ini left in
// the locked folder. Only under a FolderOperation. False when one of them
// could not be deleted.
bool RemoveLeftoverTemporaries(const std::wstring& lockedPath);

// Whether lockedPath names an existing locked folder (a directory whose name
// ends in "."), without changing anything.
bool LockedFolderExists(const std::wstring& lockedPath);
