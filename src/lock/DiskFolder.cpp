// The folder on disk through the W file calls. Identities come from
// GetFileInformationByHandle on a directory handle (FILE_FLAG_BACKUP_SEMANTICS),
// which every file system and Wine fill in; comparing identities instead of
// path texts makes the checks hold for 8.3 aliases, other letter case, links
// in the parents and \\?\ or UNC forms alike.
#include "lock/DiskFolder.h"

#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "platform/UniqueHandle.h"

namespace {

// FindFirstFileW takes these as wildcards ("<", ">" and the quote are the
// system's DOS wildcards).
bool HasWildcard(std::wstring_view name) { return name.find_first_of(L"*?<>\"") != std::wstring_view::npos; }

HANDLE OpenDirectory(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

std::wstring Expanded(const std::wstring& text) {
    wchar_t buffer[1024];
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), buffer, 1024);
    return n > 0 && n <= 1024 ? std::wstring(buffer) : text;
}

// A string value of key; "" when missing.
std::wstring RegistryString(HKEY key, const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    return Expanded(buffer);
}

struct Protected {
    std::wstring path;
    const wchar_t* kind;
};

constexpr wchar_t kUsersKind[] = L"存放所有用户配置文件的 Users 文件夹";
constexpr wchar_t kProfileKind[] = L"用户的配置文件夹";

// The folders whose rename breaks Windows or a user's profile, as this
// system names them.
std::vector<Protected> ProtectedFolders() {
    std::vector<Protected> folders;
    wchar_t windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) folders.push_back({windows, L"Windows 系统文件夹"});
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        folders.push_back({Environment(name), L"安装程序的 Program Files 文件夹"});
    }
    folders.push_back({Environment(L"ProgramData"), L"存放程序数据的 ProgramData 文件夹"});
    folders.push_back({Environment(L"USERPROFILE"), kProfileKind});
    folders.push_back({Environment(L"PUBLIC"), kProfileKind});

    UniqueHKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                      KEY_READ, list.put()) == ERROR_SUCCESS) {
        folders.push_back({RegistryString(list.get(), L"ProfilesDirectory"), kUsersKind});
        for (DWORD i = 0;; ++i) {
            wchar_t sid[256];
            DWORD length = 256;
            if (RegEnumKeyExW(list.get(), i, sid, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            UniqueHKey profile;
            if (RegOpenKeyExW(list.get(), sid, 0, KEY_READ, profile.put()) == ERROR_SUCCESS) {
                folders.push_back({RegistryString(profile.get(), L"ProfileImagePath"), kProfileKind});
            }
        }
    }
    return folders;
}

// Whether name (the last segment of a path) may be the entry's: its own name
// or its 8.3 alias, in any letter case.
bool NamesAgree(std::wstring_view name, const FolderEntry& entry) {
    const auto same = [name](const std::wstring& other) {
        return !other.empty() && CompareStringOrdinal(name.data(), static_cast<int>(name.size()), other.data(),
                                                      static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
    };
    return same(entry.name) || same(entry.alias);
}

}  // namespace

std::optional<FolderEntry> FindEntry(const std::wstring& extendedPath) {
    const std::size_t slash = extendedPath.rfind(L'\\');
    if (slash == std::wstring::npos || HasWildcard(extendedPath.substr(slash + 1))) return std::nullopt;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(extendedPath.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(find);
    return FolderEntry{extendedPath.substr(0, slash), data.cFileName, data.cAlternateFileName, data.dwFileAttributes};
}

std::optional<FolderId> IdOf(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    if (!folder.valid()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder.get(), &info)) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring RealPathOf(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    if (!folder.valid()) return {};
    std::wstring text(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(folder.get(), text.data(), static_cast<DWORD>(text.size()), 0);
    if (n >= text.size()) {
        text.assign(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(folder.get(), text.data(), static_cast<DWORD>(text.size()), 0);
    }
    if (n == 0 || n >= text.size()) return {};
    text.resize(n);
    if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + text.substr(8);
    if (text.rfind(L"\\\\?\\", 0) == 0) return text.substr(4);
    return text;
}

std::optional<std::wstring> ProtectedFolderKind(const FolderEntry& entry) {
    const std::optional<FolderEntry> parent = FindEntry(entry.parent);
    std::optional<FolderId> id, parentId;
    std::optional<std::wstring> kind;
    for (const Protected& folder : ProtectedFolders()) {
        if (folder.path.empty()) continue;
        std::wstring_view name = folder.path;
        while (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.remove_suffix(1);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        if (NamesAgree(name, entry)) {
            if (!id) id = IdOf(entry.Path());
            if (id && IdOf(folder.path) == id) return std::wstring(folder.kind);
        }
        // Every folder right in the Users folder is a profile (Public and
        // Default included), whether or not the profile list names it.
        if (folder.kind == kUsersKind && parent && NamesAgree(name, *parent)) {
            if (!parentId) parentId = IdOf(entry.parent);
            if (parentId && IdOf(folder.path) == parentId) kind = kProfileKind;
        }
    }
    return kind;
}

FolderGuard::FolderGuard(const std::optional<FolderId>& id) {
    if (!id) return;  // a folder that cannot be opened: the operation fails on its own
    wchar_t name[96];
    swprintf(name, 96, L"Local\\folderlock %08lX-%08lX%08lX", id->volume, id->high, id->low);
    mutex_ = CreateMutexW(nullptr, FALSE, name);
    if (!mutex_) return;
    const DWORD wait = WaitForSingleObject(mutex_, 0);
    // WAIT_ABANDONED: a process that held it ended without releasing it
    // (a crash); the right passes on, and the leftovers of that process are
    // tidied by the operation.
    owned_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    busy_ = wait == WAIT_TIMEOUT;
}

FolderGuard::~FolderGuard() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
}
