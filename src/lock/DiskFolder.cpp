// The folder on disk through the W file calls. Identities come from
// GetFileInformationByHandle on a directory handle (FILE_FLAG_BACKUP_SEMANTICS),
// which every file system and Wine fill in, so that the one-at-a-time guard
// holds for every name and path form of a folder, across its renames.
#include "DiskFolder.h"

#include <string_view>
#include <utility>

#include "platform/LongPath.h"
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

constexpr wchar_t kUsersKind[] = L"Users 文件夹";
constexpr wchar_t kProfileKind[] = L"用户的配置文件夹";

// Where the system says its folders are: an environment variable, or (for
// the Windows folder and the Users folder) "" and a call of its own.
struct ProtectedSource {
    const wchar_t* variable;
    const wchar_t* kind;
};

constexpr ProtectedSource kProtectedSources[] = {
    {L"", L"Windows 系统文件夹"},
    {L"ProgramFiles", L"Program Files 文件夹"},
    {L"ProgramFiles(x86)", L"Program Files 文件夹"},
    {L"ProgramData", L"ProgramData 文件夹"},
    {L"USERPROFILE", kProfileKind},
    {L"PUBLIC", kProfileKind},
    {L"", kUsersKind},
};

// The folder of one source, "" when the system names none.
std::wstring ProtectedPath(const ProtectedSource& source) {
    if (*source.variable) return Environment(source.variable);
    if (source.kind == kUsersKind) {
        // The Users folder as the profile list names it (a REG_EXPAND_SZ
        // value, which RRF_RT_REG_SZ takes expanded); else the folder that
        // holds the user's own profile. The profiles in it are found as its
        // children.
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
    wchar_t windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(windows) : std::wstring();
}

// Whether a and b are the same path, letter case and a final separator aside.
bool SamePath(std::wstring_view a, std::wstring_view b) {
    while (!a.empty() && (a.back() == L'\\' || a.back() == L'/')) a.remove_suffix(1);
    while (!b.empty() && (b.back() == L'\\' || b.back() == L'/')) b.remove_suffix(1);
    return !a.empty() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<FolderEntry> FindEntry(const std::wstring& extendedPath) {
    const std::size_t slash = extendedPath.rfind(L'\\');
    if (slash == std::wstring::npos || HasWildcard(extendedPath.substr(slash + 1))) return std::nullopt;
    WIN32_FIND_DATAW data;
    if (!UniqueFind(FindFirstFileW(extendedPath.c_str(), &data))) return std::nullopt;
    return FolderEntry{extendedPath.substr(0, slash), data.cFileName, data.dwFileAttributes};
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
    std::wstring text(4096, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(folder.get(), text.data(), static_cast<DWORD>(text.size()), 0);
    if (n == 0 || n >= text.size()) return {};  // a longer path is left unnamed
    text.resize(n);
    return UsualPath(text);
}

std::optional<std::wstring> ProtectedFolderKind(const std::wstring& realPath) {
    const std::wstring_view parent = std::wstring_view(realPath).substr(0, realPath.find_last_of(L'\\'));
    std::optional<std::wstring> kind;
    for (const ProtectedSource& source : kProtectedSources) {
        const std::wstring path = ProtectedPath(source);
        if (SamePath(realPath, path)) return std::wstring(source.kind);
        // Every folder right in the Users folder is a profile (Public and
        // Default included), whether or not the profile list names it.
        if (source.kind == kUsersKind && SamePath(parent, path)) kind = kProfileKind;
    }
    return kind;
}

FolderGuard::FolderGuard(const std::optional<FolderId>& id) {
    if (!id) return;  // a folder that cannot be opened: the operation fails on its own
    // "Local\folderlock <volume>-<file index>", in hexadecimal.
    std::wstring name = L"Local\\folderlock ";
    const DWORD parts[] = {id->volume, id->high, id->low};
    for (int i = 0; i < 3; ++i) {
        for (int shift = 28; shift >= 0; shift -= 4) name += L"0123456789ABCDEF"[(parts[i] >> shift) & 0xF];
        if (i == 0) name += L'-';
    }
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
