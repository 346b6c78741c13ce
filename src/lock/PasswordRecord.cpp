// The password record: dat.ini in the folder, section 111, key "key". All
// file work goes through TIniFile, which reads values whole (no length cut)
// and never writes when reading.
#include "lock/PasswordRecord.h"

#include "cipher/DES.h"
#include "lock/LockPaths.h"
#include "lock/Messages.h"
#include "platform/Exception.h"
#include "platform/LongPath.h"
#include "platform/Text.h"

const char RecordKey[] = "TORVAN";
const char RecordSection[] = "111";
const char RecordEntry[] = "key";

namespace {

// dat.ini inside the locked folder, reached through the extended form of the
// locked name: the plain forms "...\Photos.\dat.ini" and "...\Photos..\dat.ini"
// lose the dot and miss the folder.
TIniFile LockedRecordFile(const std::wstring& lockedPath) {
    if (!IsLockedPath(lockedPath)) throw Exception(WideToUtf8(msg::lock::NotALockedPath(lockedPath)));
    return TIniFile(RecordPath(LockedPath(ExtendedPath(PlainPath(lockedPath)))));
}

}  // namespace

// Every record this program writes is whole 8-byte blocks, 16 hex digits
// each (none for the empty password). DesDecryptHex silently drops a last
// odd digit and a last partial block, so a cut or padded record would open
// with another password than its own, or with the empty one; such a record
// is damaged, and no password opens the folder through it.
std::string StoredPassword(const TIniFile& record, const std::wstring& shownPath) {
    const std::string value = record.ReadString(RecordSection, RecordEntry, "");
    if (value.size() % 16 != 0) throw Exception(WideToUtf8(msg::lock::RecordDamaged(shownPath, value.size())));
    return DesDecryptHex(value, RecordKey);
}

IniFileState WritePasswordRecord(const std::wstring& folderPath, const std::string& value) {
    TIniFile ini(RecordPath(folderPath));
    return ini.WriteString(RecordSection, RecordEntry, value);
}

bool RestorePasswordRecord(const std::wstring& folderPath, const IniFileState& before) {
    TIniFile ini(RecordPath(folderPath));
    return ini.Restore(before);
}

std::string ReadPasswordRecord(const std::wstring& folderPath) {
    return TIniFile(RecordPath(folderPath)).ReadString(RecordSection, RecordEntry, "");
}

std::string ReadStoredPassword(const std::wstring& folderPath) {
    return StoredPassword(TIniFile(RecordPath(folderPath)), RecordPath(folderPath));
}

std::string ReadLockedPasswordRecord(const std::wstring& lockedPath) {
    return LockedRecordFile(lockedPath).ReadString(RecordSection, RecordEntry, "");
}

std::string ReadLockedStoredPassword(const std::wstring& lockedPath) {
    return StoredPassword(LockedRecordFile(lockedPath), RecordPath(lockedPath));
}

IniResult RemovePasswordRecord(const std::wstring& folderPath) {
    TIniFile ini(RecordPath(folderPath));
    return ini.DeleteKey(RecordSection, RecordEntry);
}
