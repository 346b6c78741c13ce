// The folder on disk through the W file calls. A probe opens the folder's
// parent once (FILE_FLAG_BACKUP_SEMANTICS, shared for everything): its
// listing gives the folder's entry with its file index, its handle the
// parent's index and real path; the folder itself is opened only when it is
// a link. Whole identities (with the volume serial, which the volume itself
// must be asked for) and the file system are read only where a check needs
// them.
#include "DiskFolder.h"

#include <winternl.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "KnownFolders.h"
#include "lock/Messages.h"
#include "lock/Refusals.h"
#include "platform/LongPath.h"
#include "platform/ProgramPath.h"
#include "platform/SystemLibrary.h"
#include "platform/UniqueHandle.h"

namespace {

// FindFirstFileW takes these as wildcards ("<", ">" and the quote are the
// system's DOS wildcards).
bool HasWildcard(std::wstring_view name) { return name.find_first_of(L"*?<>\"") != std::wstring_view::npos; }

HANDLE OpenDirectory(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// FILE_ID_INFO and its class, which the headers declare for Windows 8 and
// later only (the program runs on 7, which answers the call with an error).
struct FileIdInfoData {
    ULONGLONG VolumeSerialNumber;
    struct {
        BYTE Identifier[16];
    } FileId;
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

std::optional<FolderId> IdOfHandle(HANDLE folder) {
    FolderId id;
    FileIdInfoData wide;
    if (GetFileInformationByHandleEx(folder, kFileIdInfo, &wide, sizeof wide)) {
        id.wide = true;
        id.volume = wide.VolumeSerialNumber;
        static_assert(sizeof wide.FileId.Identifier == sizeof id.file);
        std::memcpy(id.file, wide.FileId.Identifier, sizeof id.file);
        return id;
    }
    // Windows 7 knows no FileIdInfo.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder, &info)) return std::nullopt;
    id.volume = info.dwVolumeSerialNumber;
    const DWORD parts[] = {info.nFileIndexLow, info.nFileIndexHigh};
    std::memcpy(id.file, parts, sizeof parts);
    return id;
}

// The file index of an open folder (FileInternalInformation): answered by
// the file system from the open file, without asking the volume for its
// serial as FILE_ID_INFO does.
std::optional<unsigned long long> FileIndexOfHandle(HANDLE folder) {
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    static const auto query = ModuleFunction<QueryFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile");
    constexpr int kFileInternalInformation = 6;
    if (query) {
        IO_STATUS_BLOCK status{};
        unsigned long long index = 0;
        if (query(folder, &status, &index, sizeof index, kFileInternalInformation) >= 0) return index;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder, &info)) return std::nullopt;
    return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

std::optional<unsigned long long> FileIndexOf(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    return folder.valid() ? FileIndexOfHandle(folder.get()) : std::nullopt;
}

// The final path of an open folder in the extended form (\\?\C:\Data\Real,
// \\?\UNC\server\share\x): links followed, every segment as the disk has it;
// "" when unknown (a longer path is left unnamed).
std::wstring FinalPathOfHandle(HANDLE folder) {
    std::wstring text(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(folder, text.data(), static_cast<DWORD>(text.size()), 0);
    if (n >= text.size()) {
        text.resize(n + 1);
        n = GetFinalPathNameByHandleW(folder, text.data(), static_cast<DWORD>(text.size()), 0);
    }
    if (n == 0 || n >= text.size()) return {};
    text.resize(n);
    return text;
}

// Whether the folder's volume keeps ids across a rename: not FAT, FAT32 or
// exFAT, whose ids come from the directory entry's place.
bool IdsSurviveRename(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    if (!folder.valid()) return true;
    wchar_t system[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(folder.get(), nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1)) {
        return true;  // unknown: the name checks still hold the rename
    }
    const std::wstring_view name = system;
    return name.find(L"FAT") == std::wstring_view::npos;
}

// A folder opened for listing its entries (and for its index and final
// path).
HANDLE OpenListable(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// One entry as its directory lists it, with the file id that the listing
// gives (the same as the file index of the entry opened).
struct ListedEntry {
    std::wstring name;
    DWORD attributes = 0;
    std::optional<unsigned long long> index;
};

// The entry of directory whose name is name (any letter case, or the 8.3
// alias), asked of the directory as FindFirstFileW asks it, in the listing
// form that carries the file id (FileIdFullDirectoryInformation); nullopt
// when there is none or the file system cannot answer so.
std::optional<ListedEntry> ListEntry(HANDLE directory, const std::wstring& name) {
    using QueryDirectoryFn = NTSTATUS(NTAPI*)(HANDLE, HANDLE, void*, void*, IO_STATUS_BLOCK*, void*, ULONG, int,
                                             BOOLEAN, UNICODE_STRING*, BOOLEAN);
    static const auto query =
        ModuleFunction<QueryDirectoryFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryDirectoryFile");
    constexpr int kFileIdFullDirectoryInformation = 38;
    struct IdFullDirectoryInformation {  // FILE_ID_FULL_DIR_INFORMATION
        ULONG NextEntryOffset;
        ULONG FileIndex;
        LARGE_INTEGER CreationTime, LastAccessTime, LastWriteTime, ChangeTime, EndOfFile, AllocationSize;
        ULONG FileAttributes;
        ULONG FileNameLength;
        ULONG EaSize;
        LARGE_INTEGER FileId;
        WCHAR FileName[1];
    };
    if (!query || name.size() > 255) return std::nullopt;
    // Room for the longest name a component can have.
    alignas(IdFullDirectoryInformation) unsigned char buffer[sizeof(IdFullDirectoryInformation) + 512 * sizeof(WCHAR)];
    UNICODE_STRING mask{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(name.size() * sizeof(wchar_t)), const_cast<wchar_t*>(name.data())};
    IO_STATUS_BLOCK status{};
    const NTSTATUS result = query(directory, nullptr, nullptr, nullptr, &status, buffer, sizeof buffer,
                                  kFileIdFullDirectoryInformation, TRUE, &mask, TRUE);
    if (result < 0) return std::nullopt;
    const auto* info = reinterpret_cast<const IdFullDirectoryInformation*>(buffer);
    ListedEntry entry;
    entry.name.assign(info->FileName, info->FileNameLength / sizeof(WCHAR));
    entry.attributes = info->FileAttributes;
    if (info->FileId.QuadPart != 0) entry.index = static_cast<unsigned long long>(info->FileId.QuadPart);
    return entry;
}

std::wstring Join(const std::wstring& parent, const std::wstring& name) {
    return parent.ends_with(L'\\') ? parent + name : parent + L"\\" + name;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether the extended path inner is outer or lies below it, on whole
// segments (C:\Data\Photos lies below C:\Data, C:\DataX does not), letter
// case aside: for two final paths, which went through the same resolution.
bool SameOrBelow(std::wstring_view inner, std::wstring_view outer) {
    while (!outer.empty() && outer.back() == L'\\') outer.remove_suffix(1);
    if (outer.empty() || inner.size() < outer.size() || !EqualNoCase(inner.substr(0, outer.size()), outer)) {
        return false;
    }
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

// Where the segments of an extended path start: after \\?\C:\ or
// \\?\UNC\server\share\ (the root); npos when it has none.
std::size_t FirstSegment(const std::wstring& extended) {
    std::size_t start = extended.find(L'\\', 4);
    if (extended.starts_with(L"\\\\?\\UNC\\")) {
        start = extended.find(L'\\', 8);
        if (start != std::wstring::npos) start = extended.find(L'\\', start + 1);
    }
    return start == std::wstring::npos || start + 1 >= extended.size() ? std::wstring::npos : start + 1;
}

// A path as a folder to open: a root gets its separator (\\?\C: opens the
// volume, \\?\C:\ the folder at its root).
std::wstring RootFolderForm(const std::wstring& extended) {
    return FirstSegment(extended) == std::wstring::npos && !extended.ends_with(L'\\') ? extended + L'\\' : extended;
}

// Whether one of the folders above the entry that extendedPath names has a
// name ending in "." or a blank, as the disk lists it (an 8.3 alias or a
// \\?\ path can reach such a folder, whose name the usual path forms drop).
bool ParentEndsInDotOrBlank(const std::wstring& extendedPath) {
    const std::size_t last = extendedPath.rfind(L'\\');
    for (std::size_t start = FirstSegment(extendedPath); start != std::wstring::npos && start <= last;) {
        const std::size_t end = extendedPath.find(L'\\', start);
        if (end == std::wstring::npos || end > last) break;
        const std::optional<FolderEntry> entry = FindEntry(extendedPath.substr(0, end));
        if (entry && (entry->name.ends_with(L'.') || entry->name.ends_with(L' '))) return true;
        start = end + 1;
    }
    return false;
}

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

// The Users folder as the profile list names it (a REG_EXPAND_SZ value, which
// RRF_RT_REG_SZ takes expanded); else the folder that holds the user's own
// profile.
std::wstring UsersFolder() {
    wchar_t users[MAX_PATH] = {};
    DWORD size = sizeof users;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                     L"ProfilesDirectory", RRF_RT_REG_SZ, nullptr, users, &size) == ERROR_SUCCESS) {
        return users;
    }
    const std::wstring profile = Environment(L"USERPROFILE");
    const std::size_t slash = profile.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : profile.substr(0, slash);
}

// The folder of a row, as the system names it ("" when it names none);
// known: the known folders' paths (KnownFolderPaths), index: the row's place.
std::wstring RowPath(const refusal::Row& row, const std::vector<std::wstring>& known, std::size_t index) {
    using refusal::Source;
    switch (row.source) {
    case Source::KnownFolder:
        return index < known.size() ? known[index] : std::wstring();
    case Source::Variable: {
        const std::wstring folder = Environment(row.variable);
        return folder.empty() ? folder : folder + row.below;
    }
    case Source::WindowsFolder: {
        wchar_t windows[MAX_PATH] = {};
        const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::wstring(windows) : std::wstring();
    }
    case Source::UsersFolder:
        return UsersFolder();
    case Source::TempFolder: {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        return n > 0 && n <= MAX_PATH ? std::wstring(temp) : std::wstring();
    }
    case Source::ProgramFolder: {
        const std::wstring program = ProgramPath();
        const std::size_t slash = program.find_last_of(L'\\');
        return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
    }
    }
    return {};
}

enum class Relation { None, Is, Holds, Inside, Child };

// Compares the folders the system names with one probed folder. What it
// learns of a path on the way (its attributes, identity, final path) is
// kept for the other rows, which share most of their paths.
class Comparer {
public:
    explicit Comparer(const FolderProbe& folder) : folder_(folder) {}

    // Whether the probed folder is the folder at path (as the system gives
    // it), or holds it. The path is walked from its root: the probed folder
    // is one of the folders the walk passes through when a segment opens to
    // its identity, and only a segment that can be it is opened: one of its
    // own name (letter case aside), an 8.3 alias, the root, or a link. The
    // root and the links are where the walk may jump elsewhere (SUBST, a
    // second letter, a junction): there, the probed folder also holds the
    // path when the final path of the jump's target lies below its own.
    Relation IsOrHolds(const std::wstring& path) {
        std::wstring extended = ExtendedOrEmpty(path);
        if (extended.empty()) return Relation::None;
        while (extended.ends_with(L'\\') && FirstSegment(extended) != std::wstring::npos) extended.pop_back();
        if (!folder_.index) {
            // A folder that cannot be opened has no identity to compare:
            // its path is compared as text, the best left.
            if (!SameOrBelow(extended, Mine())) return Relation::None;
            return EqualNoCase(extended, Mine()) ? Relation::Is : Relation::Holds;
        }
        const std::size_t first = FirstSegment(extended);
        // The root (\\?\C:\), then every segment's prefix in turn.
        std::size_t end = first == std::wstring::npos ? extended.size() : first;
        for (;;) {
            const std::wstring prefix = extended.substr(0, end);
            const bool root = end == first || first == std::wstring::npos;
            const bool whole = end >= extended.size();
            const DWORD attributes = Attributes(prefix);
            if (attributes == INVALID_FILE_ATTRIBUTES) return Relation::None;  // nothing deeper exists
            const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            const std::wstring_view name =
                root ? std::wstring_view() : std::wstring_view(prefix).substr(prefix.rfind(L'\\') + 1);
            if (root || link || name.find(L'~') != std::wstring_view::npos ||
                EqualNoCase(name, folder_.entry.name)) {
                if (IsProbed(prefix)) return whole ? Relation::Is : Relation::Holds;
            }
            if ((root || link) && !folder_.finalPath.empty()) {
                const std::wstring target = Final(prefix);
                if (!target.empty() && SameOrBelow(target, folder_.finalPath)) {
                    return whole && EqualNoCase(target, folder_.finalPath) ? Relation::Is : Relation::Holds;
                }
            }
            if (whole) return Relation::None;
            end = extended.find(L'\\', end + 1);
            if (end == std::wstring::npos) end = extended.size();
        }
    }

    // Whether the probed folder lies inside the folder at path, at any
    // depth, or right in it: both final paths, resolved alike.
    Relation InsideOrChild(const std::wstring& path) {
        std::wstring extended = ExtendedOrEmpty(path);
        if (extended.empty()) return Relation::None;
        while (extended.ends_with(L'\\') && FirstSegment(extended) != std::wstring::npos) extended.pop_back();
        if (!CanBeAbove(extended)) return Relation::None;
        std::wstring outer = Final(extended);
        if (outer.empty()) outer = extended;
        const std::wstring inner = Mine();
        if (outer.empty() || inner.size() <= outer.size() || !SameOrBelow(inner, outer)) return Relation::None;
        const std::size_t parentEnd = inner.rfind(L'\\');
        return EqualNoCase(std::wstring_view(inner).substr(0, parentEnd), outer) ? Relation::Child : Relation::Inside;
    }

private:
    // Whether the folder at extended can be one of the folders that hold
    // the probed one. Each of those is named in the probed folder's final
    // path by its own name; the folder's own name is the last segment of
    // its path unless that is a root, a link or an 8.3 alias. For any
    // other, a name that the final path lacks rules it out without opening
    // it.
    bool CanBeAbove(const std::wstring& extended) {
        const std::size_t first = FirstSegment(extended);
        if (first == std::wstring::npos) return true;
        const DWORD attributes = Attributes(extended);
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        const std::wstring_view name = std::wstring_view(extended).substr(extended.rfind(L'\\') + 1);
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || name.find(L'~') != std::wstring_view::npos) {
            return true;
        }
        const std::wstring& mine = Mine();
        for (std::size_t start = FirstSegment(mine); start != std::wstring::npos && start < mine.size();) {
            std::size_t end = mine.find(L'\\', start);
            if (end == std::wstring::npos) end = mine.size();
            if (EqualNoCase(std::wstring_view(mine).substr(start, end - start), name)) return true;
            start = end + 1;
        }
        return false;
    }

    // The \\?\ form of a path the system gave, "" for none or for one that
    // has no such form: such a row matches nothing.
    static std::wstring ExtendedOrEmpty(const std::wstring& path) {
        if (path.empty()) return {};
        try {
            return ExtendedPath(path);
        } catch (const std::exception&) {
            return {};
        }
    }

    struct Looked {
        std::wstring path;
        DWORD attributes;
    };
    struct Opened {
        std::wstring path;
        std::optional<unsigned long long> index;
        std::wstring finalPath;
    };

    // The probed folder's final path, or the path found when it has none.
    const std::wstring& Mine() const { return folder_.finalPath.empty() ? folder_.extended : folder_.finalPath; }

    DWORD Attributes(const std::wstring& path) {
        for (const Looked& looked : looked_) {
            if (looked.path == path) return looked.attributes;
        }
        const DWORD attributes = GetFileAttributesW(RootFolderForm(path).c_str());
        looked_.push_back({path, attributes});
        return attributes;
    }

    // Whether path opens to the probed folder: the same file index, and,
    // as an index is unique on its volume only, the same identity (read
    // for both only then).
    bool IsProbed(const std::wstring& path) {
        if (Open(path).index != folder_.index) return false;
        if (!probedId_) probedId_ = IdOf(folder_.named);
        const std::optional<FolderId> id = IdOf(RootFolderForm(path));
        return id && id == *probedId_;
    }

    std::wstring Final(const std::wstring& path) { return Open(path).finalPath; }

    // The entry of path, opened once; the reference lasts until the next
    // Open, so callers copy what they need at once.
    const Opened& Open(const std::wstring& path) {
        for (const Opened& opened : opened_) {
            if (opened.path == path) return opened;
        }
        Opened opened{path, std::nullopt, {}};
        UniqueHandle folder(OpenDirectory(RootFolderForm(path)));
        if (folder.valid()) {
            opened.index = FileIndexOfHandle(folder.get());
            opened.finalPath = FinalPathOfHandle(folder.get());
        }
        opened_.push_back(std::move(opened));
        return opened_.back();
    }

    const FolderProbe& folder_;
    std::optional<std::optional<FolderId>> probedId_;  // read on the first agreeing index
    // What the walks learnt of each path, in the order they asked: a few
    // dozen paths at most, so a plain list is searched.
    std::vector<Looked> looked_;
    std::vector<Opened> opened_;
};

}  // namespace

std::optional<FolderId> IdOf(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    return folder.valid() ? IdOfHandle(folder.get()) : std::nullopt;
}

std::optional<FolderEntry> FindEntry(const std::wstring& extendedPath, DWORD* error) {
    const std::size_t slash = extendedPath.rfind(L'\\');
    if (slash == std::wstring::npos || HasWildcard(extendedPath.substr(slash + 1))) {
        if (error) *error = ERROR_INVALID_NAME;
        return std::nullopt;
    }
    WIN32_FIND_DATAW data;
    if (!UniqueFind(FindFirstFileW(extendedPath.c_str(), &data))) {
        if (error) {
            const DWORD why = GetLastError();
            *error = why == ERROR_FILE_NOT_FOUND || why == ERROR_NO_MORE_FILES ? ERROR_PATH_NOT_FOUND : why;
        }
        return std::nullopt;
    }
    return FolderEntry{extendedPath.substr(0, slash), data.cFileName, data.dwFileAttributes};
}

std::optional<FolderProbe> ProbeFolder(const std::wstring& named, DWORD* error) {
    const std::size_t slash = named.rfind(L'\\');
    if (slash == std::wstring::npos || HasWildcard(named.substr(slash + 1))) {
        if (error) *error = ERROR_INVALID_NAME;
        return std::nullopt;
    }
    // The parent is opened once: its listing gives the folder's entry with
    // its file id, its handle the parent's own index (for the guard) and
    // real path. A parent that cannot be opened so (its permissions, a
    // sharing rule) or a file system without that listing form does not
    // prove the folder missing: the entry is then looked up as
    // FindFirstFileW does, which also gives the error of a missing one.
    const UniqueHandle parent(OpenListable(RootFolderForm(named.substr(0, slash))));
    std::optional<ListedEntry> listed;
    if (parent.valid()) listed = ListEntry(parent.get(), named.substr(slash + 1));
    if (!listed) {
        std::optional<FolderEntry> found = FindEntry(named, error);
        if (!found) return std::nullopt;
        listed = ListedEntry{std::move(found->name), found->attributes, std::nullopt};
    }
    if ((listed->attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (error) *error = ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    FolderProbe probe;
    probe.entry = FolderEntry{named.substr(0, slash), std::move(listed->name), listed->attributes};
    probe.named = named;
    std::wstring parentFinal;
    if (parent.valid()) {
        probe.parentIndex = FileIndexOfHandle(parent.get());
        parentFinal = FinalPathOfHandle(parent.get());
    }
    // The folder itself is opened only where the listing does not tell: for
    // a link, whose final path is its target's, or without the parent's.
    if (!probe.entry.IsLink()) probe.index = listed->index;
    if (probe.entry.IsLink() || !probe.index || parentFinal.empty()) {
        const UniqueHandle folder(OpenDirectory(named));
        if (folder.valid()) {
            if (!probe.index) probe.index = FileIndexOfHandle(folder.get());
            probe.finalPath = FinalPathOfHandle(folder.get());
        }
    }
    // The parent's real path: its final path; else the folder's own final
    // path without its last segment, unless the entry is a link or that is
    // a root (a drive letter that maps the folder itself); else as given.
    std::wstring parentPath = parentFinal;
    if (parentPath.empty() && !probe.entry.IsLink() && !probe.finalPath.empty() &&
        FirstSegment(probe.finalPath) != std::wstring::npos) {
        parentPath = probe.finalPath.substr(0, probe.finalPath.rfind(L'\\'));
    }
    if (parentPath.empty()) parentPath = probe.entry.parent;
    probe.extended = Join(parentPath, probe.entry.name);
    probe.usual = UsualPath(probe.extended);
    if (!probe.entry.IsLink() && !parentFinal.empty()) probe.finalPath = probe.extended;
    probe.real = probe.finalPath.empty() ? probe.finalPath : UsualPath(probe.finalPath);
    // The same text reaches the same folder; another one is opened and
    // compared. Both are entries of one directory, which their indexes
    // tell apart.
    if (probe.extended != named && probe.index) {
        const std::optional<unsigned long long> found = FileIndexOf(probe.extended);
        if (found != probe.index) {
            bool proof = found.has_value();
            if (!found && GetFileAttributesW(probe.extended.c_str()) == INVALID_FILE_ATTRIBUTES) {
                const DWORD why = GetLastError();
                proof = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
            }
            if (proof) {
                probe.foundIsNamed = false;
                probe.parentDotOrBlank = ParentEndsInDotOrBlank(named);
            }
        }
    }
    return probe;
}

bool ShowsAt(const FolderProbe& folder, const std::wstring& path, const std::wstring& otherPath, bool exactNameIsIt) {
    const std::optional<FolderEntry> entry = FindEntry(path);
    if (!entry || !entry->IsDirectory()) return false;
    const std::wstring_view name = std::wstring_view(path).substr(path.rfind(L'\\') + 1);
    if (!EqualNoCase(entry->name, name)) return false;
    // The folder itself is no link (a lock and an unlock refuse links); a
    // link listed under the name is another entry.
    if (entry->IsLink()) return false;
    // The very name, letter case and all, where no other folder can hold
    // it. Else the name may be another folder's (a case twin's, or one that
    // held the name before a rename that failed): the index decides.
    if ((exactNameIsIt && entry->name == name) || !folder.index) return true;
    const std::optional<unsigned long long> index = FileIndexOf(path);
    if (!index || index == folder.index) return true;  // an open that fails proves nothing
    // Another index: another folder, unless the rename moved the id (FAT),
    // where the name is the folder's when the other side lists none.
    return !IdsSurviveRename(path) && !FindEntry(otherPath);
}

std::optional<std::wstring> RefusalOf(const FolderProbe& folder) {
    namespace text = msg::lock;
    using refusal::Group;
    Comparer comparer(folder);
    const std::vector<std::wstring> known = KnownFolderPaths();
    std::optional<std::wstring> groupHit;
    Group group = refusal::kRows[0].group;
    for (std::size_t index = 0; index < std::size(refusal::kRows); ++index) {
        const refusal::Row& row = refusal::kRows[index];
        if (row.group != group) {
            if (groupHit) return groupHit;
            group = row.group;
        }
        const std::wstring path = RowPath(row, known, index);
        Relation relation = comparer.IsOrHolds(path);
        if (relation == Relation::Holds && !row.holdsRefused) relation = Relation::None;
        if (relation == Relation::None && (row.insideName || row.childrenAreProfiles)) {
            relation = comparer.InsideOrChild(path);
            if (relation == Relation::Inside && !row.insideName) relation = Relation::None;
            if (relation == Relation::Child && !row.childrenAreProfiles) {
                relation = row.insideName ? Relation::Inside : Relation::None;
            }
        }
        if (relation == Relation::None) continue;
        std::wstring reason;
        switch (row.group) {
        case Group::System:
            reason = text::ProtectedFolder(relation == Relation::Is       ? row.name
                                           : relation == Relation::Inside ? row.insideName
                                                                          : text::kProfileKind);
            break;
        case Group::Program:
            reason = text::kProgramFolder;
            break;
        case Group::Shell:
            reason = relation == Relation::Is ? text::ShellFolder(row.name) : text::HoldsShellFolder(row.name);
            break;
        }
        if (relation == Relation::Is) return reason;
        if (!groupHit) groupHit = reason;
    }
    return groupHit;
}

FolderGuard::FolderGuard(const FolderProbe& folder, const std::wstring& plainName) {
    // "Local\folderlock <parent's file index>-<hash of the plain name in
    // upper case>", in hexadecimal. One folder gives one name by every path
    // (its one parent has one index), which is what keeps a second
    // operation out. Two folders give one name only when their names' hashes
    // and their parents' indexes agree (parents on two volumes); that only
    // makes one of them wait, so the volume, which is slow to ask, is not.
    if (!folder.parentIndex) return;  // no parent to key on: the operation goes on without a guard
    const unsigned long long index = *folder.parentIndex;
    std::wstring upper = plainName;
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, plainName.c_str(), static_cast<int>(plainName.size()),
                  upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    unsigned long long hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : upper) hash = (hash ^ static_cast<unsigned long long>(c)) * 1099511628211ull;
    const auto hex = [](std::wstring& out, unsigned long long value) {
        for (int shift = 60; shift >= 0; shift -= 4) out += L"0123456789ABCDEF"[(value >> shift) & 0xF];
    };
    std::wstring name = L"Local\\folderlock ";
    hex(name, index);
    name += L'-';
    hex(name, hash);
    mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_) return;
    const DWORD wait = WaitForSingleObject(mutex_.get(), 0);
    // WAIT_ABANDONED: a process that held it ended without releasing it
    // (a crash); the right passes on, and the leftovers of that process are
    // tidied by the operation.
    owned_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    busy_ = wait == WAIT_TIMEOUT;
}

FolderGuard::~FolderGuard() {
    if (owned_) ReleaseMutex(mutex_.get());
}
