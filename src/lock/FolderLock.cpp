// Locking and unlocking on the real file calls. Both renames use the
// extended forms of the two names (\\?\C:\Data\Photos and \\?\C:\Data\Photos.):
// there a final "." is kept as written and paths may be longer than MAX_PATH,
// where the plain forms would drop the dot or fail.
//
// Both renames use the folder's own name as the disk has it (its long name
// in its own letter case), so that a path given through an 8.3 alias or in
// other case locks and unlocks under the folder's real name.
//
// Every step is checked. A lock whose rename fails takes its record write
// back, so that a failed call leaves the folder as it found it; a rename
// that reports an error is checked on disk, which may show it happened.
// Only one lock or unlock acts on a folder at a time (lock/DiskFolder.h,
// FolderGuard).
#include "lock/FolderLock.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>

#include "cipher/DES.h"
#include "DiskFolder.h"
#include "lock/LockPaths.h"
#include "lock/PasswordRecord.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/LongPath.h"
#include "platform/Text.h"
#include "platform/WinError.h"

namespace {

[[noreturn]] void Fail(const std::wstring& message) { throw Exception(WideToUtf8(message)); }

constexpr wchar_t kParentDotOrBlank[] =
    L"路径中有一级文件夹名以“.”或空格结尾，Windows 会把它读成另一个文件夹。没有做任何改动。";
constexpr wchar_t kReservedName[] =
    L"这是 Windows 保留的设备名，不能加密。没有做任何改动。";

std::wstring Quoted(const std::wstring& path) { return L"“" + path + L"”"; }

// Refuses, before anything is written, a path whose locked name would not be
// the folder's name followed by one ".".
void CheckLockable(const std::wstring& folderPath) {
    const std::wstring what = L"无法加密" + Quoted(folderPath) + L"：";
    switch (LockPathProblem(folderPath)) {
    case PathProblem::None:
        return;
    case PathProblem::Empty:
        Fail(L"没有指定要加密的文件夹，没有做任何改动。");
    case PathProblem::Root:
        Fail(what + L"这是驱动器或共享的根目录，不能加密。没有做任何改动。");
    case PathProblem::EndsInSeparator:
        Fail(what + L"路径以“\\”结尾，请去掉末尾的分隔符后再试。没有做任何改动。");
    case PathProblem::NoName:
        Fail(what + L"路径的最后一段不是文件夹名。没有做任何改动。");
    case PathProblem::TrailingDotOrBlank:
        Fail(what + L"文件夹名以“.”或空格结尾，加密后无法恢复。没有做任何改动。");
    case PathProblem::ParentDotOrBlank:
        Fail(what + kParentDotOrBlank);
    case PathProblem::ReservedName:
        Fail(what + kReservedName);
    }
    Fail(what + L"路径无效。没有做任何改动。");
}

// The folder's directory entry under its plain and under its locked name.
struct FolderNames {
    std::wstring plain;
    std::wstring locked;
};

// The names of the folder as the disk has them (entry, found at plain): the
// entry's own long name in its own letter case, whatever form the path used
// (an 8.3 alias, other case); the names as given when there is no entry.
FolderNames NamesOf(const std::optional<FolderEntry>& entry, std::wstring plain) {
    if (entry) plain = entry->Path();
    std::wstring locked = plain + L".";
    return {std::move(plain), std::move(locked)};
}

// The same from the locked side: the locked entry's own name, and the plain
// name it came from (its own name without the last ".").
FolderNames LockedNamesOf(const std::wstring& lockedPath) {
    std::wstring locked = ExtendedPath(PlainPath(lockedPath)) + L".";
    if (const std::optional<FolderEntry> entry = FindEntry(locked); entry && entry->name.ends_with(L'.')) {
        locked = entry->Path();
    }
    std::wstring plain = locked.substr(0, locked.size() - 1);
    return {std::move(plain), std::move(locked)};
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsMissing(const std::wstring& path) { return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; }

// Refuses, before anything is written, a folder whose rename would not
// protect it (a link) or would break Windows or a user's profile. The
// checks go by the disk, so that no path form gets around them.
void CheckFolderOnDisk(const std::wstring& folderPath, const std::optional<FolderEntry>& entry,
                       const FolderNames& names) {
    const std::wstring what = L"无法加密" + Quoted(folderPath) + L"：";
    if (!entry || !entry->IsDirectory()) return;  // the record write says what is wrong
    const std::wstring real = RealPathOf(names.plain);
    if (entry->IsLink()) {
        Fail(what + L"这是链接（符号链接、目录联接或装载点），改名保护不了它指向的文件夹" +
             (real.empty() ? std::wstring() : Quoted(real)) + L"。没有做任何改动。");
    }
    if (const std::optional<std::wstring> kind = ProtectedFolderKind(real.empty() ? UsualPath(names.plain) : real)) {
        Fail(what + L"这是" + *kind + L"，改名会使 Windows 或用户配置出错，不能加密。没有做任何改动。");
    }
}

// The one right to act on the folder, or a refusal when another lock or
// unlock of it is running.
std::unique_ptr<FolderGuard> TakeFolder(const std::wstring& existingName, const std::wstring& what) {
    auto guard = std::make_unique<FolderGuard>(IdOf(existingName));
    if (guard->Busy()) {
        Fail(what + L"另一个加密或解密正在处理这个文件夹，请稍后再试。没有做任何改动。");
    }
    return guard;
}

}  // namespace

// Refuses a path that is not the locked path of a folder this program can
// give its name back, saying what is wrong with it.
void CheckUnlockable(const std::wstring& lockedPath) {
    const std::wstring what = L"无法解密" + Quoted(lockedPath) + L"：";
    if (lockedPath.size() < 2 || lockedPath.back() != L'.') {
        Fail(what + L"这不是加密文件夹的路径（加密文件夹的路径以一个“.”结尾）。没有做任何改动。");
    }
    switch (LockPathProblem(PlainPath(lockedPath))) {
    case PathProblem::None:
        return;
    case PathProblem::TrailingDotOrBlank:
        // A name such as "Photos ." or "Photos..", which this program never
        // gives but another tool may: without its last "." the name would
        // still end in a blank or ".", which Windows cannot open either.
        Fail(what + L"文件夹名在最后的“.”之前还以空格或“.”结尾，去掉“.”后也打不开，所以没有解密。没有做任何改动。");
    case PathProblem::ParentDotOrBlank:
        Fail(what + kParentDotOrBlank);
    case PathProblem::ReservedName:
        Fail(what + kReservedName);
    default:
        Fail(what + L"这不是加密文件夹的路径（加密文件夹的路径以一个“.”结尾）。没有做任何改动。");
    }
}

// Code page 936 (GBK) holds simplified and traditional Chinese, kana, Greek,
// Cyrillic and more; the text names some of what it does not hold.
const wchar_t kUnencodablePassword[] =
    L"密码中有 GBK 编码（代码页 936）里没有的字符，例如表情符号、韩文、泰文或部分生僻字；"
    L"密码记录只能保存 GBK 中的字符。没有做任何改动，请重新输入。";

std::optional<std::string> PasswordBytes(const std::wstring& password) { return WideToCp936(password); }

std::string EncodePassword(const std::wstring& password) {
    std::optional<std::string> bytes = PasswordBytes(password);
    if (!bytes) Fail(kUnencodablePassword);
    return *bytes;
}

void LockFolder(const std::wstring& folderPath, const std::string& password) {
    CheckLockable(folderPath);
    const std::string value = DesEncryptHex(password, RecordKey);
    const std::wstring given = ExtendedPath(folderPath);
    const std::optional<FolderEntry> entry = FindEntry(given);
    const FolderNames names = NamesOf(entry, given);
    CheckFolderOnDisk(folderPath, entry, names);
    const std::wstring what = L"无法加密文件夹" + Quoted(folderPath) + L"：";
    const std::unique_ptr<FolderGuard> guard = TakeFolder(names.plain, what);

    // The record is complete on disk before the rename: afterwards the plain
    // record path no longer reaches it.
    const IniFileState before = WritePasswordRecord(folderPath, value);
    // A temporary file beside an existing dat.ini is what a rewrite cut off
    // by a crash leaves; no other lock or unlock is running now.
    if (before.existed) TIniFile(RecordPath(folderPath)).RemoveLeftoverTemporaries();
    if (MoveFileW(names.plain.c_str(), names.locked.c_str())) return;

    const DWORD error = GetLastError();
    // A rename can report an error and still have happened (seen under Wine,
    // and possible on network shares): the disk says what is true.
    if (IsDirectory(names.locked) && IsMissing(names.plain)) {
        // The record was written and flushed before the rename, under the
        // same directory: it is there unless something removed it since.
        if (GetFileAttributesW((names.locked + L"\\dat.ini").c_str()) != INVALID_FILE_ATTRIBUTES) return;
        Fail(what + SystemErrorText(error) + L"\n文件夹已加密，但其中找不到 dat.ini。");
    }
    const bool restored = RestorePasswordRecord(folderPath, before);
    Fail(what + SystemErrorText(error) + L"\n" +
         (restored ? L"文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。"
                   : L"文件夹没有加密，保持原名；但其中的 dat.ini 未能恢复原状，现在存有这次写入的密码记录。"));
}

void LockFolder(const std::wstring& folderPath, const std::wstring& password) {
    LockFolder(folderPath, EncodePassword(password));
}

std::wstring UnlockFolder(const std::wstring& lockedPath) {
    CheckUnlockable(lockedPath);
    const FolderNames names = LockedNamesOf(lockedPath);
    const std::wstring what = L"无法解密文件夹" + Quoted(lockedPath) + L"：";
    const std::unique_ptr<FolderGuard> guard = TakeFolder(names.locked, what);
    if (MoveFileW(names.locked.c_str(), names.plain.c_str())) return names.plain;

    const DWORD error = GetLastError();
    // As for the lock: a rename that reported an error may have happened.
    if (IsDirectory(names.plain) && IsMissing(names.locked)) return names.plain;
    Fail(what + SystemErrorText(error) + L"\n" +
         (IsDirectory(names.locked) ? L"文件夹仍是加密状态，没有改动。" : L"没有找到这个加密文件夹，没有做任何改动。"));
}

FolderOperation::FolderOperation(const std::wstring& lockedPath) {
    CheckUnlockable(lockedPath);
    guard_ = TakeFolder(LockedNamesOf(lockedPath).locked, L"无法解密" + Quoted(lockedPath) + L"：");
}

FolderOperation::~FolderOperation() = default;

bool RemoveLeftoverTemporaries(const std::wstring& lockedPath) {
    return TIniFile(LockedNamesOf(lockedPath).locked + L"\\dat.ini").RemoveLeftoverTemporaries();
}

bool LockedFolderExists(const std::wstring& lockedPath) {
    return IsLockedPath(lockedPath) && IsDirectory(LockedNamesOf(lockedPath).locked);
}
