// The folder on disk through the W file calls. Identities come from
// GetFileInformationByHandle on a directory handle (FILE_FLAG_BACKUP_SEMANTICS),
// which every file system and Wine fill in, so that the one-at-a-time guard
// holds for every name and path form of a folder, across its renames.
#include "DiskFolder.h"

#include <string_view>
#include <utility>

#include "lock/Messages.h"
#include "platform/LongPath.h"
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

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

using msg::lock::kProfileKind;
using msg::lock::kUsersKind;

// Where the system says its folders are: an environment variable (with a
// folder below it, for the programs installed for one user), or (for the
// Windows folder and the Users folder) "" and a call of its own.
// insideKind: what a folder anywhere below it is, for the folders whose
// every folder belongs to Windows or to installed programs (they break
// when one vanishes); nullptr where a folder below is the user's own.
struct ProtectedSource {
    const wchar_t* variable;
    const wchar_t* kind;
    const wchar_t* insideKind;
    const wchar_t* below = L"";
};

constexpr ProtectedSource kProtectedSources[] = {
    {L"", msg::lock::kWindowsKind, msg::lock::kInWindowsKind},
    {L"ProgramFiles", msg::lock::kProgramFilesKind, msg::lock::kInProgramFilesKind},
    {L"ProgramFiles(x86)", msg::lock::kProgramFilesKind, msg::lock::kInProgramFilesKind},
    {L"ProgramData", msg::lock::kProgramDataKind, msg::lock::kInProgramDataKind},
    {L"LOCALAPPDATA", msg::lock::kUserProgramsKind, msg::lock::kInUserProgramsKind, L"\\Programs"},
    {L"USERPROFILE", kProfileKind, nullptr},
    {L"PUBLIC", kProfileKind, nullptr},
    {L"", kUsersKind, nullptr},
};

// The folder of one source, "" when the system names none.
std::wstring ProtectedPath(const ProtectedSource& source) {
    if (*source.variable) {
        const std::wstring folder = Environment(source.variable);
        return folder.empty() ? folder : folder + source.below;
    }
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

// Whether inner lies below outer, on whole segments (C:\Data\Photos lies
// below C:\Data, C:\DataX does not), letter case aside.
bool Below(std::wstring_view inner, std::wstring_view outer) {
    while (!outer.empty() && (outer.back() == L'\\' || outer.back() == L'/')) outer.remove_suffix(1);
    return !outer.empty() && inner.size() > outer.size() + 1 && inner[outer.size()] == L'\\' &&
           SamePath(inner.substr(0, outer.size()), outer);
}

// The real path of a folder the system names, in the plain form, to compare
// with the final path of the folder being checked (letter case aside): a
// link is followed, an 8.3 alias made long; the name as given otherwise, or
// when it does not exist. The folder is opened only when it is a link, so
// that the dozens of folders checked cost a lookup each, not an open.
std::wstring RealOrGiven(const std::wstring& path) {
    if (path.empty()) return path;
    const std::wstring extended = ExtendedPath(path);
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return path;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        const std::wstring real = RealPathOf(extended);
        return real.empty() ? path : real;
    }
    if (path.find(L'~') == std::wstring::npos) return path;
    std::wstring longPath(extended.size() + MAX_PATH, L'\0');
    const DWORD n = GetLongPathNameW(extended.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (n == 0 || n >= longPath.size()) return path;
    longPath.resize(n);
    return UsualPath(longPath);
}

// The user's shell folders and those that Windows keeps for every user: a
// missing one is made again, empty, by Windows and programs, so its locked
// name could never be unlocked; and a folder holding one would find the
// missing one made again below its plain name.
struct KnownFolder {
    GUID id;  // KNOWNFOLDERID
    const wchar_t* name;
};

constexpr KnownFolder kKnownFolders[] = {
    {{0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}, msg::lock::kDesktopName},
    {{0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}}, msg::lock::kDocumentsName},
    {{0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}, msg::lock::kDownloadsName},
    {{0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}}, msg::lock::kPicturesName},
    {{0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}, msg::lock::kMusicName},
    {{0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}}, msg::lock::kVideosName},
    {{0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}}, msg::lock::kRoamingAppDataName},
    {{0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}}, msg::lock::kLocalAppDataName},
    {{0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}}, msg::lock::kFavoritesName},
    {{0xBFB9D5E0, 0xC6A9, 0x404C, {0xB2, 0xB2, 0xAE, 0x6D, 0xB6, 0xAF, 0x49, 0x68}}, msg::lock::kLinksName},
    {{0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}}, msg::lock::kSavedGamesName},
    {{0x56784854, 0xC6CB, 0x462B, {0x81, 0x69, 0x88, 0xE3, 0x50, 0xAC, 0xB8, 0x82}}, msg::lock::kContactsName},
    {{0x7D1D3A04, 0xDEBB, 0x4115, {0x95, 0xCF, 0x2F, 0x29, 0xDA, 0x29, 0x20, 0xDA}}, msg::lock::kSearchesName},
    {{0xA52BBA46, 0xE9E1, 0x435F, {0xB3, 0xD9, 0x28, 0xDA, 0xA6, 0x48, 0xC0, 0xF6}}, msg::lock::kOneDriveName},
    {{0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}}, msg::lock::kStartMenuName},
    {{0xA63293E8, 0x664E, 0x48DB, {0xA0, 0x79, 0xDF, 0x75, 0x9E, 0x05, 0x09, 0xF7}}, msg::lock::kTemplatesName},
    {{0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}}, msg::lock::kLocalLowAppDataName},
    {{0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}}, msg::lock::kProgramsName},
    {{0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}}, msg::lock::kStartupName},
    {{0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}}, msg::lock::kSendToName},
    {{0xAE50C081, 0xEBD2, 0x438A, {0x86, 0x55, 0x8A, 0x09, 0x2E, 0x34, 0x98, 0x7A}}, msg::lock::kRecentName},
    {{0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}}, msg::lock::kPublicDesktopName},
    {{0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}}, msg::lock::kPublicDocumentsName},
    {{0x3D644C9B, 0x1FB8, 0x4F30, {0x9B, 0x45, 0xF6, 0x70, 0x23, 0x5F, 0x79, 0xC0}}, msg::lock::kPublicDownloadsName},
    {{0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}}, msg::lock::kPublicMusicName},
    {{0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}}, msg::lock::kPublicPicturesName},
    {{0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}}, msg::lock::kPublicVideosName},
    {{0xA4115719, 0xD62E, 0x491D, {0xAA, 0x7C, 0xE7, 0x4B, 0x8B, 0xE3, 0xB0, 0x67}}, msg::lock::kCommonStartMenuName},
    {{0x0139D44E, 0x6AFE, 0x49F2, {0x86, 0x90, 0x3D, 0xAF, 0xCA, 0xE6, 0xFF, 0xB8}}, msg::lock::kCommonProgramsName},
    {{0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}}, msg::lock::kCommonStartupName},
    {{0xB94237E7, 0x57AC, 0x4347, {0x91, 0x51, 0xB0, 0x8C, 0x6C, 0x32, 0xD1, 0xF7}}, msg::lock::kCommonTemplatesName},
    {{0xD9DC8A3B, 0xB784, 0x432E, {0xA7, 0x81, 0x5A, 0x11, 0x30, 0xA7, 0x59, 0x63}}, msg::lock::kHistoryName},
    {{0x352481E8, 0x33BE, 0x4251, {0xBA, 0x85, 0x60, 0x07, 0xCA, 0xED, 0xCF, 0x9D}}, msg::lock::kInternetCacheName},
    {{0x2B0F765D, 0xC0E9, 0x4171, {0x90, 0x8E, 0x08, 0xA6, 0x11, 0xB8, 0x4F, 0xF6}}, msg::lock::kCookiesName},
    {{0x9E52AB10, 0xF80D, 0x49DF, {0xAC, 0xB8, 0x43, 0x30, 0xF5, 0x68, 0x78, 0x55}}, msg::lock::kCDBurningName},
    {{0x1B3EA5DC, 0xB587, 0x4786, {0xB4, 0xEF, 0xBD, 0x1D, 0xC3, 0x32, 0xAE, 0xAE}}, msg::lock::kLibrariesName},
    {{0xC5ABBF53, 0xE17F, 0x4121, {0x89, 0x00, 0x86, 0x62, 0x6F, 0xC2, 0xC9, 0x73}}, msg::lock::kNetHoodName},
    {{0x9274BD8D, 0xCFD1, 0x41C3, {0xB3, 0x5E, 0xB1, 0x3F, 0x55, 0xA7, 0x58, 0xF4}}, msg::lock::kPrintHoodName},
    {{0xB7BEDE81, 0xDF94, 0x4682, {0xA7, 0xD8, 0x57, 0xA5, 0x26, 0x20, 0xB8, 0x6F}}, msg::lock::kScreenshotsName},
};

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

std::wstring FinalPathOf(const std::wstring& path) {
    UniqueHandle folder(OpenDirectory(path));
    if (!folder.valid()) return {};
    std::wstring text(4096, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(folder.get(), text.data(), static_cast<DWORD>(text.size()), 0);
    if (n == 0 || n >= text.size()) return {};  // a longer path is left unnamed
    text.resize(n);
    return text;
}

std::wstring RealPathOf(const std::wstring& path) {
    const std::wstring final = FinalPathOf(path);
    return final.empty() ? final : UsualPath(final);
}

std::optional<ShellFolderHit> ShellFolderOf(const std::wstring& realPath) {
    // shell32 is loaded here, by the first lock that needs it, not at every
    // start of the program; from the system folder only.
    static const HMODULE shell = LoadSystemLibrary(L"shell32.dll");
    static const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
    std::optional<ShellFolderHit> holds;
    const auto check = [&](const std::wstring& knownPath, const wchar_t* name) {
        const std::wstring known = RealOrGiven(knownPath);
        if (known.empty()) return false;
        if (SamePath(realPath, known)) return true;
        if (!holds && Below(known, realPath)) holds = ShellFolderHit{name, true};
        return false;
    };
    // The temporary folder: programs make it again at once when it is gone.
    // Checked last, so that a folder holding it and a shell folder (Local
    // holds Temp) is named after the shell folder.
    const auto checkTemp = [&]() -> std::optional<ShellFolderHit> {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        if (n > 0 && n <= MAX_PATH && check(temp, msg::lock::kTempName)) {
            return ShellFolderHit{msg::lock::kTempName, false};
        }
        return holds;
    };
    if (!shell || !ole) return checkTemp();
    using GetKnownFolderPathFn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
    using FreeFn = void(WINAPI*)(void*);
    const auto getPath = reinterpret_cast<GetKnownFolderPathFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    const auto freeMemory =
        reinterpret_cast<FreeFn>(reinterpret_cast<void (*)()>(GetProcAddress(ole, "CoTaskMemFree")));
    if (!getPath || !freeMemory) return checkTemp();
    for (const KnownFolder& known : kKnownFolders) {
        PWSTR path = nullptr;
        // KF_FLAG_DONT_VERIFY: the path the system has for it, without
        // creating a missing folder.
        const HRESULT result = getPath(known.id, 0x00004000 /* KF_FLAG_DONT_VERIFY */, nullptr, &path);
        const std::wstring knownPath = SUCCEEDED(result) && path ? std::wstring(path) : std::wstring();
        freeMemory(path);
        if (check(knownPath, known.name)) return ShellFolderHit{known.name, false};
    }
    return checkTemp();
}

bool HoldsProgram(const std::wstring& realPath) {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return false;
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        if (exe.size() >= 32768) return false;
        exe.resize(exe.size() * 2);
    }
    const std::size_t slash = exe.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring folder = RealOrGiven(exe.substr(0, slash));
    return SamePath(realPath, folder) || Below(folder, realPath);
}

std::optional<std::wstring> ProtectedFolderKind(const std::wstring& realPath) {
    const std::wstring_view parent = std::wstring_view(realPath).substr(0, realPath.find_last_of(L'\\'));
    std::optional<std::wstring> kind;
    for (const ProtectedSource& source : kProtectedSources) {
        const std::wstring path = RealOrGiven(ProtectedPath(source));
        if (SamePath(realPath, path)) return std::wstring(source.kind);
        if (source.insideKind && Below(realPath, path)) kind = source.insideKind;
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
