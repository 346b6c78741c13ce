// The password record dat.ini of a folder: section 111, key "key", value
// DesEncryptHex(password, RecordKey). LockFolder and UnlockFolder write, read
// and remove it through the calls below; they are open to tests and tools
// that look at a record without locking or unlocking.
#pragma once

#include <string>

#include "platform/IniFile.h"

// Key text of the password record's cipher, the same for every folder.
extern const char RecordKey[];
extern const char RecordSection[];  // "111"
extern const char RecordEntry[];    // "key"

// Writes value into the record of the folder under its plain name, flushed
// to disk. Returns what dat.ini held before. Raises Exception "Unable to
// write to <folderPath>\dat.ini" when the record cannot be written.
IniFileState WritePasswordRecord(const std::wstring& folderPath, const std::string& value);

// Puts dat.ini back as before describes it (its old bytes, or no file).
// False when that could not be done.
bool RestorePasswordRecord(const std::wstring& folderPath, const IniFileState& before);

// The record's raw value (any length), "" when the file, section or key is
// missing. Reads only. Raises Exception when dat.ini is there but cannot be
// read (a record that exists never reads as empty).
std::string ReadPasswordRecord(const std::wstring& folderPath);

// DesDecryptHex of the record's value: the stored password's bytes. Raises
// Exception for a damaged record: one whose value is not whole 8-byte
// blocks (16 hex digits each), which no password may open.
std::string ReadStoredPassword(const std::wstring& folderPath);

// DesDecryptHex of the value in record, as ReadStoredPassword; shownPath
// names the file in the message of a damaged record.
std::string StoredPassword(const TIniFile& record, const std::wstring& shownPath);

// The same two reads for a folder that is locked, through its locked path,
// without renaming anything: the record can be checked while the folder
// stays locked.
std::string ReadLockedPasswordRecord(const std::wstring& lockedPath);
std::string ReadLockedStoredPassword(const std::wstring& lockedPath);

// Removes the record's entry, and its section when the record added it:
// deletes dat.ini when the record's write made it (it holds the two lines of
// a new record and nothing else), and otherwise leaves dat.ini as it was
// before the record was written, byte for byte, even when that was an empty
// file (TIniFile::DeleteKey). Returns false, with the system's error code,
// when that could not be done: dat.ini is then unchanged and still holds the
// record.
IniResult RemovePasswordRecord(const std::wstring& folderPath);
