// What the disk says about a folder the lock is asked to act on: its entry
// under its own name (long form, own letter case), whether it is a link,
// which folder it really is (its identity and its final path), whether it is
// one of the folders whose rename breaks Windows or a user's profile, and a
// guard that keeps a second lock or unlock of the same folder out.
//
// Paths in are extended-length paths (platform/LongPath.h); the names found
// on disk replace the names as typed, so that a lock started through an 8.3
// alias or in other letter case keeps the folder's real name.
#pragma once

#include "platform/UniqueHandle.h"

#include <windows.h>

#include <optional>
#include <string>

// One directory entry as the disk has it.
struct FolderEntry {
    std::wstring parent;  // the extended path of its parent, as given
    std::wstring name;    // its own name: the long name in its own letter case
    DWORD attributes = 0;

    std::wstring Path() const { return parent + L"\\" + name; }
    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A symbolic link, junction or mount point: renaming it leaves the
    // folder it leads to as it was.
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// The entry that extendedPath names, found by its name (any letter case, or
// the 8.3 alias); nullopt when there is none or the last segment holds a
// wildcard character (it could only match other entries).
std::optional<FolderEntry> FindEntry(const std::wstring& extendedPath);

// The identity of a directory on its volume: the same through every name and
// every path form, and across the renames of a lock.
struct FolderId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FolderId&) const = default;
};

// The identity of the directory that path leads to (links followed);
// nullopt when it cannot be opened.
std::optional<FolderId> IdOf(const std::wstring& path);

// The full path of the folder that path leads to, links followed, in the
// plain form a user reads (C:\Data\Real, \\server\share\x); "" when unknown.
std::wstring RealPathOf(const std::wstring& path);

// The same in the extended form (\\?\C:\Data\Real), every segment as the disk
// has it; "" when unknown.
std::wstring FinalPathOf(const std::wstring& path);

// When the folder at realPath (its final path, RealPathOf) is one whose
// rename would break Windows or a user's profile (the Windows folder, the
// Program Files folders, ProgramData, the Users folder or a profile folder
// in it), a description of it for the user, such as "Windows 系统文件夹";
// nullopt otherwise. The folders are found through the system (the Windows
// directory, the environment, the profile list in the registry), not by
// fixed names; comparing the final path, with links, 8.3 aliases and
// letter case resolved, keeps every path form from getting around the check.
std::optional<std::wstring> ProtectedFolderKind(const std::wstring& realPath);

// One of the shell folders that the folder at a real path is (holds false)
// or holds somewhere below it (holds true); name: the shell folder's name as
// Windows shows it.
struct ShellFolderHit {
    std::wstring name;
    bool holds = false;
};

// When the folder at realPath (its final path, RealPathOf) is, or holds, one
// of the user's shell folders (Desktop, Documents, Downloads, AppData, Start
// Menu, SendTo, ...), those Windows keeps for every user (the Public ones,
// the common Start Menu) or the temporary folder. The folders are found
// where the system says they are (SHGetKnownFolderPath, GetTempPathW), so a
// moved folder is found in its new place, and compared on their real paths,
// on whole segments.
std::optional<ShellFolderHit> ShellFolderOf(const std::wstring& realPath);

// Whether the folder at realPath (its final path) is or holds the folder of
// the running program: locked, it would take the program out of reach of
// the menu entry that starts it, and with it the way to unlock.
bool HoldsProgram(const std::wstring& realPath);

// Holds, for as long as it lives, the one right of this session's
// processes to lock or unlock the folder with this identity (a named mutex).
// Taken again by the same thread it is granted at once. Busy() when another
// process holds it.
class FolderGuard {
public:
    explicit FolderGuard(const std::optional<FolderId>& id);
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    ~FolderGuard();

    bool Busy() const { return busy_; }

private:
    UniqueHandle mutex_;
    bool owned_ = false;
    bool busy_ = false;
};
