// What the disk says about a folder the lock is asked to act on, read once
// into one value (FolderProbe) that every check reads: its entry under its
// own name (long form, own letter case), whether it is a link, which folder
// it really is (its file index and its final path), the refusals that apply
// to it (lock/Refusals.h), and a guard that keeps a second lock or unlock of
// the same folder out.
//
// Folders are compared by identity, never by name: two drive letters for
// one folder (SUBST, a share mapped twice), links anywhere in a path, 8.3
// aliases and case-sensitive folders (where "Photos" and "PHOTOS" are two
// folders) all give a folder several names, but one identity.
//
// Paths in are extended-length paths (platform/LongPath.h); the names found
// on disk replace the names as typed, so that a lock started through an 8.3
// alias or in other letter case keeps the folder's real name.
#pragma once

#include "platform/UniqueHandle.h"

#include <windows.h>

#include <optional>
#include <string>

// The identity of a directory: the volume serial with the 128-bit file id
// (FILE_ID_INFO) where the system gives it, else the 32-bit serial with the
// 64-bit file index (BY_HANDLE_FILE_INFORMATION); the same through every
// name and path form. On FAT and exFAT the id comes from the place of the
// directory entry, so it can change when the folder is renamed: no check
// compares ids taken on both sides of a rename there.
//
// Reading the volume serial asks the volume itself (under Wine, a round
// trip to its mount manager of about half a millisecond), so the checks
// compare the file index first (FolderProbe::index), which the file system
// answers at once, and read whole identities only where two indexes agree.
struct FolderId {
    bool wide = false;  // from FILE_ID_INFO
    unsigned long long volume = 0;
    unsigned char file[16] = {};
    bool operator==(const FolderId&) const = default;
};

// The identity of the directory that path leads to (links followed);
// nullopt when it cannot be opened.
std::optional<FolderId> IdOf(const std::wstring& path);

// One directory entry as the disk lists it.
struct FolderEntry {
    std::wstring parent;  // the extended path of its parent, as given
    std::wstring name;    // its own name: the long name in its own letter case
    DWORD attributes = 0;

    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A symbolic link, junction or mount point: renaming it leaves the
    // folder it leads to as it was.
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// The entry that extendedPath names, found by its name (any letter case, or
// the 8.3 alias); nullopt when there is none or the last segment holds a
// wildcard character (it could only match other entries). error: why not
// (ERROR_PATH_NOT_FOUND when there is no such entry, ERROR_INVALID_NAME for
// a wildcard).
std::optional<FolderEntry> FindEntry(const std::wstring& extendedPath, DWORD* error = nullptr);

// Everything the checks need about the folder that a path names.
struct FolderProbe {
    FolderEntry entry;            // as listed: its own name, and whether it is a link
    std::wstring extended;        // \\?\C:\Data\Photos: its parent's real path and its own name
    std::wstring usual;           // C:\Data\Photos: the same for the checks and the messages
    std::wstring named;           // the path as given, in the extended form
    // The file index of the folder that the named path opens (a link
    // followed): the same through every name of the folder. Two entries of
    // one directory with different indexes are different folders; across
    // directories and volumes equal indexes are confirmed by identity
    // (FolderId). nullopt when the folder cannot be opened.
    std::optional<unsigned long long> index;
    // The file index of the directory that lists the entry (the guard's
    // key).
    std::optional<unsigned long long> parentIndex;
    std::wstring finalPath;       // that folder's final path, extended form ("" when unknown)
    std::wstring real;            // the same in the plain form
    // Whether extended reaches the folder that the path as given names. A
    // final path may lack a parent's final "." (Wine drops it), and so lead
    // to the plain twin beside it, or nowhere; only proof counts (two
    // folders that open and differ, or extended missing while the named
    // path opens).
    bool foundIsNamed = true;
    // Whether a folder above the entry, as the disk lists it, has a name
    // ending in "." or a blank; read only when foundIsNamed is false.
    bool parentDotOrBlank = false;
};

// The folder that namedExtended names, probed once, through one open of its
// parent (where that fails, through FindEntry and an open of the folder);
// nullopt when there is no directory of that name (error as FindEntry's; a
// file gives ERROR_PATH_NOT_FOUND, as a record written into it would).
std::optional<FolderProbe> ProbeFolder(const std::wstring& namedExtended, DWORD* error = nullptr);

// Whether the folder probed shows under path (extended) after a rename,
// where otherPath is its name on the other side of the rename: its entry is
// listed under that very name (letter case aside; a file system that drops
// a final "." lists "Photos" for "Photos.", which does not count), is no
// link, and is the folder itself, not a case twin of that name nor another
// folder that held it. exactNameIsIt trusts an entry listed under the very
// name, letter case and all: the name the folder had, or the one a rename
// that reported success gave it, which no other folder can hold beside it.
// Else the file indexes decide; where they differ on a file system whose
// ids move with a rename (FAT, exFAT, which have no case twins), the entry
// is the folder when otherPath no longer lists one.
bool ShowsAt(const FolderProbe& folder, const std::wstring& path, const std::wstring& otherPath, bool exactNameIsIt);

// Why the folder cannot be locked because of what it is (a row of
// lock/Refusals.h: a system, program or profile folder, the program's own
// folder, one of the user's shell folders or one that holds one): the text
// after CannotLock; nullopt when none applies. Each folder the system names
// is compared with the probed folder by identity, along its path, so that a
// second drive letter, a link anywhere in either path or an 8.3 alias does
// not get around a row.
std::optional<std::wstring> RefusalOf(const FolderProbe& folder);

// Holds, for as long as it lives, the one right of this session's
// processes to lock or unlock the folder probed: a named mutex keyed on the
// identity of the folder's parent and the folder's plain name in upper case,
// which a lock and an unlock of one folder share whatever path reached it,
// and which its rename in place keeps on every file system (FAT's ids move
// with a rename, its parent's do not). Taken again by the same thread it is
// granted at once. Busy() when another process or thread holds it.
class FolderGuard {
public:
    FolderGuard(const FolderProbe& folder, const std::wstring& plainName);
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    ~FolderGuard();

    bool Busy() const { return busy_; }

private:
    UniqueHandle mutex_;
    bool owned_ = false;
    bool busy_ = false;
};
