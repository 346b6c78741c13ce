// Locking and unlocking on the real file calls.
//
// Each call finds the folder once: its directory entry (FindEntry: the long
// name in its own letter case, whatever form was typed) in its parent's real
// path (FinalPathOf: every segment as the disk has it). Every check then runs
// on that path, and the renames, the record and the guard use it, in its
// extended form: there a final "." is kept as written and paths may be longer
// than MAX_PATH, where the plain forms would drop the dot or fail.
//
// Every step is checked, the renames on disk too: a rename that reports an
// error may have happened, and one that reports success may not have (a
// file system that keeps no final "."). A lock that does not end locked takes
// its record write back, so that a failed call leaves the folder as it found
// it. Only one lock or unlock acts on a folder at a time (FolderGuard).
#include "lock/FolderLock.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "DiskFolder.h"
#include "cipher/DES.h"
#include "lock/LockPaths.h"
#include "lock/Messages.h"
#include "lock/PasswordRecord.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/LongPath.h"
#include "platform/Text.h"
#include "platform/WinError.h"

namespace {

namespace text = msg::lock;

[[noreturn]] void Fail(const std::wstring& message) { throw Exception(WideToUtf8(message)); }

// The refusal of a path whose locked name would not be the folder's name
// followed by one ".", or that the system would read as another folder or a
// device; nullptr when there is none. Run on the typed path and again on the
// path found on disk.
const wchar_t* LockProblemText(PathProblem problem) {
    switch (problem) {
    case PathProblem::None:
        return nullptr;
    case PathProblem::Empty:
        return text::kNoFolderGiven;
    case PathProblem::Root:
        return text::kRoot;
    case PathProblem::EndsInSeparator:
        return text::kEndsInSeparator;
    case PathProblem::NoName:
        return text::kNoName;
    case PathProblem::TrailingDotOrBlank:
        return text::kTrailingDotOrBlank;
    case PathProblem::ParentDotOrBlank:
        return text::kParentDotOrBlank;
    case PathProblem::ReservedName:
        return text::kReservedNameLock;
    }
    return text::kInvalidPath;
}

// The same for the plain path of a locked path, as the unlock sees it.
const wchar_t* UnlockProblemText(PathProblem problem) {
    switch (problem) {
    case PathProblem::None:
        return nullptr;
    case PathProblem::TrailingDotOrBlank:
        // A name such as "Photos ." or "Photos..": without its last "." the
        // name would still end in a blank or ".", which Windows cannot open.
        return text::kLockedNameDotOrBlank;
    case PathProblem::ParentDotOrBlank:
        return text::kParentDotOrBlank;
    case PathProblem::ReservedName:
        return text::kReservedNameUnlock;
    default:
        return text::kNotLockedPath;
    }
}

void CheckLockable(const std::wstring& given, const std::wstring& path) {
    if (const wchar_t* problem = LockProblemText(LockPathProblem(path))) {
        if (given.empty()) Fail(problem);
        Fail(text::CannotLock(given) + problem);
    }
}

void CheckUnlockable(const std::wstring& given, const std::wstring& lockedPath) {
    if (lockedPath.size() < 2 || lockedPath.back() != L'.') Fail(text::CannotUnlock(given) + text::kNotLockedPath);
    if (const wchar_t* problem = UnlockProblemText(LockPathProblem(PlainPath(lockedPath)))) {
        Fail(text::CannotUnlock(given) + problem);
    }
}

// A folder as the disk has it: the entry found, and its path through the
// parent's real path, in both forms.
struct FoundFolder {
    FolderEntry entry;
    std::wstring extended;  // \\?\C:\Data\Photos: for every file call
    std::wstring usual;     // C:\Data\Photos: for the checks and the messages
};

std::wstring Join(const std::wstring& parent, const std::wstring& name) {
    return parent.ends_with(L'\\') ? parent + name : parent + L"\\" + name;
}

// The entry that extendedPath names, under its parent's real path (links in
// the parent chain followed: a rename through them renames the real entry).
std::optional<FoundFolder> Find(const std::wstring& extendedPath) {
    std::optional<FolderEntry> entry = FindEntry(extendedPath);
    if (!entry || !entry->IsDirectory()) return std::nullopt;
    std::wstring parent = FinalPathOf(entry->parent);
    if (parent.empty()) parent = entry->parent;
    FoundFolder found{*entry, Join(parent, entry->name), {}};
    found.usual = UsualPath(found.extended);
    return found;
}

// Whether one of the folders above the entry that extendedPath names has a
// name ending in "." or a blank, as the disk lists it (an 8.3 alias or a
// \\?\ path can reach such a folder, whose name the usual path forms drop).
bool ParentEndsInDotOrBlank(const std::wstring& extendedPath) {
    // The segments after the prefix and the drive or share (\\?\C:\,
    // \\?\UNC\server\share\): each name a folder.
    std::size_t start = extendedPath.find(L'\\', 4);
    if (extendedPath.starts_with(L"\\\\?\\UNC\\")) {
        start = extendedPath.find(L'\\', 8);
        if (start != std::wstring::npos) start = extendedPath.find(L'\\', start + 1);
    }
    const std::size_t last = extendedPath.rfind(L'\\');
    for (std::size_t end = start == std::wstring::npos ? last : extendedPath.find(L'\\', start + 1);
         end != std::wstring::npos && end <= last && start != std::wstring::npos;
         end = extendedPath.find(L'\\', end + 1)) {
        const std::optional<FolderEntry> entry = FindEntry(extendedPath.substr(0, end));
        if (entry && (entry->name.ends_with(L'.') || entry->name.ends_with(L' '))) return true;
        if (end == last) break;
    }
    return false;
}

// Refuses a folder found on disk that is not the folder the path names. The
// path found is its parent's final path joined with the entry's name, and
// some systems (Wine among them) drop a final "." from a segment of a final
// path: through an 8.3 alias or a \\?\ path of a locked parent, the path
// found leads to its plain twin, or nowhere. Both are opened and compared
// by identity; found is the identity of the folder found, at foundExtended.
// Only proof refuses: two folders that open and differ, or a path found that
// does not exist while the path named opens. An open that fails for another
// reason (the folder in use, the disk gone) proves nothing, and the steps
// that follow report their own failures.
void CheckFoundIsNamed(const std::wstring& refusal, const std::wstring& namedExtended,
                       const std::wstring& foundExtended, const std::optional<FolderId>& found) {
    const std::optional<FolderId> named = IdOf(namedExtended);
    if (!named || named == found) return;
    if (!found) {
        if (GetFileAttributesW(foundExtended.c_str()) != INVALID_FILE_ATTRIBUTES) return;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return;
    }
    Fail(refusal + (ParentEndsInDotOrBlank(namedExtended) ? text::kParentDotOrBlank : text::kFoundAnotherFolder));
}

// The one right to act on the folder, or a refusal when another lock or
// unlock of it is running.
std::unique_ptr<FolderGuard> TakeFolder(const std::optional<FolderId>& id, const std::wstring& what) {
    auto guard = std::make_unique<FolderGuard>(id);
    if (guard->Busy()) Fail(what + text::kBusy);
    return guard;
}

// Refuses, before anything is written, a folder whose rename would not
// protect it (a link) or would break Windows, a user's profile or one of
// the shell folders (being one or holding one), or would lock the program
// away from its own menu entry. The checks go by the disk, so that no path
// form gets around them.
void CheckFolderOnDisk(const std::wstring& given, const FoundFolder& folder) {
    const std::wstring real = RealPathOf(folder.extended);
    if (folder.entry.IsLink()) Fail(text::CannotLock(given) + text::Link(real));
    if (const std::optional<std::wstring> kind = ProtectedFolderKind(real.empty() ? folder.usual : real)) {
        Fail(text::CannotLock(given) + text::ProtectedFolder(*kind));
    }
    if (HoldsProgram(real.empty() ? folder.usual : real)) Fail(text::CannotLock(given) + text::kProgramFolder);
    if (const std::optional<ShellFolderHit> shell = ShellFolderOf(real.empty() ? folder.usual : real)) {
        Fail(text::CannotLock(given) +
             (shell->holds ? text::HoldsShellFolder(shell->name) : text::ShellFolder(shell->name)));
    }
}

// Whether the disk lists a directory under the last segment of path, as
// written (letter case aside): a file system that drops a final "." lists
// "Photos" for "Photos.", which does not count.
bool Lists(const std::wstring& path) {
    const std::optional<FolderEntry> entry = FindEntry(path);
    if (!entry || !entry->IsDirectory()) return false;
    const std::wstring_view name = std::wstring_view(path).substr(path.rfind(L'\\') + 1);
    return CompareStringOrdinal(entry->name.data(), static_cast<int>(entry->name.size()), name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// Deletes the temporary files that a rewrite of dat.ini cut off by a crash
// left in the folder; no other lock or unlock of it is running now.
void RemoveLeftovers(const std::wstring& folderPath) { TIniFile(RecordPath(folderPath)).RemoveLeftoverTemporaries(); }

}  // namespace

std::optional<std::string> PasswordBytes(const std::wstring& password) { return WideToCp936(password); }

LockResult LockFolder(const std::wstring& folderPath, const std::wstring& password) {
    const std::optional<std::string> bytes = PasswordBytes(password);
    if (!bytes) return {LockOutcome::UnencodablePassword, {}, {}, 0};
    return LockFolder(folderPath, *bytes);
}

LockResult LockFolder(const std::wstring& folderPath, const std::string& password) {
    CheckLockable(folderPath, folderPath);
    const std::string value = DesEncryptHex(password, RecordKey);
    const std::wstring named = ExtendedPath(folderPath);
    const std::optional<FoundFolder> found = Find(named);
    if (!found) {
        // No folder of that name: the record write says what is wrong, in
        // the words it always used ("Unable to write to ..."). A folder
        // that appeared just now is left as it was.
        const IniFileState before = WritePasswordRecord(folderPath, value);
        RestorePasswordRecord(folderPath, before);
        Fail(text::CannotLock(folderPath) + text::kInvalidPath);
    }
    const FoundFolder& folder = *found;
    // The name found on disk, not the one typed: an 8.3 alias of a locked
    // name or of a name ending in a blank gets no further than that name.
    const std::optional<FolderId> id = IdOf(folder.extended);
    CheckFoundIsNamed(text::CannotLock(folderPath), named, folder.extended, id);
    // A locked folder reached through its 8.3 alias: the user needs to know
    // that it is locked already, not only that its name ends in ".".
    if (IsLockedPath(folder.usual)) Fail(text::CannotLock(folderPath) + text::kAlreadyLocked);
    CheckLockable(folderPath, folder.usual);
    CheckFolderOnDisk(folderPath, folder);
    const std::wstring what = text::CannotLockFolder(folderPath);
    const std::unique_ptr<FolderGuard> guard = TakeFolder(id, what);

    const std::wstring plain = folder.extended;
    const std::wstring locked = LockedPath(plain);
    // The record is complete on disk before the rename: afterwards the plain
    // record path no longer reaches it.
    const IniFileState before = WritePasswordRecord(folder.usual, value);
    RemoveLeftovers(plain);
    const bool renamed = MoveFileW(plain.c_str(), locked.c_str()) != 0;
    const DWORD error = renamed ? ERROR_SUCCESS : GetLastError();

    // The disk says what is true: a rename can report an error and still
    // have happened (seen under Wine, possible on network shares), and a file
    // system that keeps no final "." reports success for a folder that stays
    // open under its plain name.
    const bool lockedShows = Lists(locked);
    const bool plainShows = Lists(plain);
    if (lockedShows && !plainShows) {
        if (renamed) return {LockOutcome::Locked, LockedPath(folder.usual), {}, 0};
        // The record was written and flushed before the rename, under the
        // same directory: it is there unless something removed it since.
        if (GetFileAttributesW(RecordPath(locked).c_str()) != INVALID_FILE_ATTRIBUTES) {
            return {LockOutcome::Locked, LockedPath(folder.usual), {}, 0};
        }
        Fail(what + SystemErrorText(error) + L"\n" + text::kLockedRecordMissing);
    }
    const std::wstring reason = renamed ? std::wstring(text::kRenameNotOnDisk) : SystemErrorText(error);
    if (!plainShows) {
        // Under neither name: the folder went elsewhere, with its record.
        Fail(what + reason + L"\n" + text::FolderNameUnknown(folder.usual));
    }
    const bool restored = RestorePasswordRecord(folder.usual, before);
    Fail(what + reason + L"\n" + (restored ? text::kNotLockedRecordRestored : text::kNotLockedRecordLeft));
}

LockResult UnlockFolder(const std::wstring& lockedPath, const std::wstring& password) {
    const std::optional<std::string> bytes = PasswordBytes(password);
    if (!bytes) return {LockOutcome::UnencodablePassword, {}, {}, 0};
    return UnlockFolder(lockedPath, *bytes);
}

LockResult UnlockFolder(const std::wstring& lockedPath, const std::string& password) {
    CheckUnlockable(lockedPath, lockedPath);
    // The extended form of the typed plain path, then the final "." that
    // making a path full would drop.
    const std::wstring named = ExtendedPath(PlainPath(lockedPath)) + L".";
    const std::optional<FoundFolder> found = Find(named);
    if (!found || !found->entry.name.ends_with(L'.')) {
        return {LockOutcome::LockedFolderMissing, lockedPath, {}, 0};
    }
    const FoundFolder& folder = *found;
    const std::optional<FolderId> id = IdOf(folder.extended);
    CheckFoundIsNamed(text::CannotUnlock(lockedPath), named, folder.extended, id);
    CheckUnlockable(lockedPath, folder.usual);
    const std::wstring what = text::CannotUnlockFolder(lockedPath);
    const std::unique_ptr<FolderGuard> guard = TakeFolder(id, what);

    const std::wstring locked = folder.extended;
    const std::wstring plain = PlainPath(locked);
    RemoveLeftovers(locked);  // left by an instance that crashed

    // The stored password is read through the locked name, so a wrong
    // password or a record that cannot be read leaves the folder locked and
    // untouched; only the right password renames it.
    std::string stored;
    try {
        stored = StoredPassword(TIniFile(RecordPath(locked)), RecordPath(folder.usual));
    } catch (const std::exception& error) {
        throw Exception(std::string(error.what()) + "\n" + WideToUtf8(text::kStillLocked));
    }
    if (password != stored) return {LockOutcome::WrongPassword, folder.usual, {}, 0};

    const bool renamed = MoveFileW(locked.c_str(), plain.c_str()) != 0;
    const DWORD error = renamed ? ERROR_SUCCESS : GetLastError();
    const bool plainShows = Lists(plain);
    const bool lockedShows = Lists(locked);
    if (!plainShows || lockedShows) {
        const std::wstring reason = renamed ? std::wstring(text::kRenameNotOnDisk) : SystemErrorText(error);
        if (lockedShows) Fail(what + reason + L"\n" + text::kStillLockedUnchanged);
        // Under neither name: gone before the rename (which then failed), or
        // gone elsewhere through it.
        if (!renamed && !plainShows) Fail(what + reason + L"\n" + text::kLockedFolderGone);
        Fail(what + reason + L"\n" + text::FolderNameUnknown(PlainPath(folder.usual)));
    }

    // The folder is unlocked now, whatever follows. A record left behind
    // would let anyone recover the password from it: the user must learn
    // that it stayed, where and why.
    const std::wstring usualPlain = PlainPath(folder.usual);
    const IniResult removed = RemovePasswordRecord(usualPlain);
    if (!removed) return {LockOutcome::UnlockedRecordLeft, usualPlain, RecordPath(usualPlain), removed.error};
    return {LockOutcome::Unlocked, usualPlain, {}, 0};
}

FolderHold::FolderHold(const std::wstring& path) {
    std::wstring extended = ExtendedPath(path);
    if (path.ends_with(L'.')) extended += L'.';
    guard_ = TakeFolder(IdOf(extended), text::CannotUnlock(path));
}

FolderHold::~FolderHold() = default;
