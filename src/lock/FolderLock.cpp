// Locking and unlocking on the real file calls.
//
// Each call probes the folder once (ProbeFolder): its directory entry (the
// long name in its own letter case, whatever form was typed), its identity
// and its parent's real path (every segment as the disk has it). Every check
// then reads that one value, and the renames, the record and the guard use
// its path, in the extended form: there a final "." is kept as written and
// paths may be longer than MAX_PATH, where the plain forms would drop the dot
// or fail. Whether the folder shows under a name after a rename is judged by
// its identity too, so that a case twin of that name (in a case-sensitive
// folder) is never taken for it, nor its dat.ini written or removed.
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
#include "KnownFolders.h"
#include "cipher/DES.h"
#include "lock/LockPaths.h"
#include "lock/Messages.h"
#include "lock/PasswordRecord.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/LongPath.h"
#include "platform/Messages.h"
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
        return text::kInvalidPath;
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
    if (const wchar_t* problem = LockProblemText(LockPathProblem(path))) Fail(text::CannotLock(given) + problem);
}

void CheckUnlockable(const std::wstring& given, const std::wstring& lockedPath) {
    if (lockedPath.size() < 2 || lockedPath.back() != L'.') Fail(text::CannotUnlock(given) + text::kNotLockedPath);
    if (const wchar_t* problem = UnlockProblemText(LockPathProblem(PlainPath(lockedPath)))) {
        Fail(text::CannotUnlock(given) + problem);
    }
}

// Refuses a folder found on disk that is not the folder the path names (see
// FolderProbe::foundIsNamed).
void CheckFoundIsNamed(const std::wstring& refusal, const FolderProbe& folder) {
    if (folder.foundIsNamed) return;
    Fail(refusal + (folder.parentDotOrBlank ? text::kParentDotOrBlank : text::kFoundAnotherFolder));
}

// The one right to act on the folder, or a refusal when another lock or
// unlock of it is running.
std::unique_ptr<FolderGuard> TakeFolder(const FolderProbe& folder, const std::wstring& plainName,
                                        const std::wstring& what) {
    auto guard = std::make_unique<FolderGuard>(folder, plainName);
    if (guard->Busy()) Fail(what + text::kBusy);
    return guard;
}

// Deletes the temporary files that a rewrite of dat.ini cut off by a crash
// left in the folder; no other lock or unlock of it is running now.
void RemoveLeftovers(const std::wstring& folderPath) { TIniFile(RecordPath(folderPath)).RemoveLeftoverTemporaries(); }

}  // namespace

std::optional<std::string> PasswordBytes(const std::wstring& password) { return WideToCp936(password); }

void PrepareLockChecks() { ReadKnownFolderPathsAhead(); }

LockResult LockFolder(const std::wstring& folderPath, const std::wstring& passwordText) {
    const std::optional<std::string> password = PasswordBytes(passwordText);
    if (!password) return {LockOutcome::UnencodablePassword, {}, {}, 0};
    CheckLockable(folderPath, folderPath);
    const std::wstring named = ExtendedPath(folderPath);
    DWORD missing = ERROR_PATH_NOT_FOUND;
    const std::optional<FolderProbe> found = ProbeFolder(named, &missing);
    if (!found) {
        // No folder of that name: the message that a record write there
        // raises, in the words it always used ("Unable to write to ..."),
        // without writing one.
        Fail(msg::platform::UnableToWrite(RecordPath(folderPath), SystemErrorText(missing)));
    }
    const FolderProbe& folder = *found;
    // The name found on disk, not the one typed: an 8.3 alias of a locked
    // name or of a name ending in a blank gets no further than that name.
    CheckFoundIsNamed(text::CannotLock(folderPath), folder);
    // A locked folder reached through its 8.3 alias: the user needs to know
    // that it is locked already, not only that its name ends in ".".
    if (IsLockedPath(folder.usual)) Fail(text::CannotLock(folderPath) + text::kAlreadyLocked);
    CheckLockable(folderPath, folder.usual);
    // A link's rename would not protect the folder it leads to; and some
    // folders must not vanish under their names (lock/Refusals.h).
    if (folder.entry.IsLink()) Fail(text::CannotLock(folderPath) + text::Link(folder.real));
    if (const std::optional<std::wstring> reason = RefusalOf(folder)) Fail(text::CannotLock(folderPath) + *reason);
    const std::wstring what = text::CannotLockFolder(folderPath);
    const std::unique_ptr<FolderGuard> guard = TakeFolder(folder, folder.entry.name, what);

    const std::wstring plain = folder.extended;
    const std::wstring locked = LockedPath(plain);
    // The record is complete on disk before the rename: afterwards the plain
    // record path no longer reaches it.
    const IniFileState before = WritePasswordRecord(folder.usual, DesEncryptHex(*password, RecordKey));
    RemoveLeftovers(plain);
    const bool renamed = MoveFileW(plain.c_str(), locked.c_str()) != 0;
    const DWORD error = renamed ? ERROR_SUCCESS : GetLastError();

    // The disk says what is true: a rename can report an error and still
    // have happened (seen under Wine, possible on network shares), and a file
    // system that keeps no final "." reports success for a folder that stays
    // open under its plain name. One folder shows under one name at a time.
    const bool lockedShows = ShowsAt(folder, locked, plain, renamed);
    const bool plainShows = !lockedShows && ShowsAt(folder, plain, locked, true);
    if (lockedShows) {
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
    // The plain name reaches the folder itself (ShowsAt), not a twin.
    const bool restored = RestorePasswordRecord(folder.usual, before);
    Fail(what + reason + L"\n" + (restored ? text::kNotLockedRecordRestored : text::kNotLockedRecordLeft));
}

LockResult UnlockFolder(const std::wstring& lockedPath, const std::wstring& passwordText) {
    const std::optional<std::string> password = PasswordBytes(passwordText);
    if (!password) return {LockOutcome::UnencodablePassword, {}, {}, 0};
    CheckUnlockable(lockedPath, lockedPath);
    // The extended form of the typed plain path, then the final "." that
    // making a path full would drop.
    const std::wstring named = ExtendedPath(PlainPath(lockedPath)) + L".";
    const std::optional<FolderProbe> found = ProbeFolder(named);
    if (!found || !found->entry.name.ends_with(L'.')) {
        return {LockOutcome::LockedFolderMissing, lockedPath, {}, 0};
    }
    const FolderProbe& folder = *found;
    CheckFoundIsNamed(text::CannotUnlock(lockedPath), folder);
    CheckUnlockable(lockedPath, folder.usual);
    // A link's rename would rename the link, not the locked folder it leads
    // to, and its record would be removed through it.
    if (folder.entry.IsLink()) Fail(text::CannotUnlock(lockedPath) + text::UnlockLink(folder.real));
    const std::wstring what = text::CannotUnlockFolder(lockedPath);
    const std::unique_ptr<FolderGuard> guard = TakeFolder(folder, PlainPath(folder.entry.name), what);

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
    if (*password != stored) return {LockOutcome::WrongPassword, folder.usual, {}, 0};

    const bool renamed = MoveFileW(locked.c_str(), plain.c_str()) != 0;
    const DWORD error = renamed ? ERROR_SUCCESS : GetLastError();
    const bool plainShows = ShowsAt(folder, plain, locked, renamed);
    const bool lockedShows = !plainShows && ShowsAt(folder, locked, plain, true);
    if (!plainShows) {
        const std::wstring reason = renamed ? std::wstring(text::kRenameNotOnDisk) : SystemErrorText(error);
        if (lockedShows) Fail(what + reason + L"\n" + text::kStillLockedUnchanged);
        // Under neither name: gone before the rename (which then failed), or
        // gone elsewhere through it.
        if (!renamed) Fail(what + reason + L"\n" + text::kLockedFolderGone);
        Fail(what + reason + L"\n" + text::FolderNameUnknown(PlainPath(folder.usual)));
    }

    // The folder is unlocked now, whatever follows. A record left behind
    // would let anyone recover the password from it: the user must learn
    // that it stayed, where and why. The plain name reaches the folder
    // itself (ShowsAt), not a twin.
    const std::wstring usualPlain = PlainPath(folder.usual);
    const IniResult removed = RemovePasswordRecord(usualPlain);
    if (!removed) return {LockOutcome::UnlockedRecordLeft, usualPlain, RecordPath(usualPlain), removed.error};
    return {LockOutcome::Unlocked, usualPlain, {}, 0};
}
