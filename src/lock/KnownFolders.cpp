#include "KnownFolders.h"

#include <windows.h>

#include <cstring>
#include <iterator>

#include "lock/Refusals.h"
#include "platform/SystemLibrary.h"
#include "platform/UniqueHandle.h"

#ifndef REG_NOTIFY_THREAD_AGNOSTIC
#define REG_NOTIFY_THREAD_AGNOSTIC 0x10000000L
#endif

namespace {

// Where Windows records the places of the shell folders, under the user's
// key and the machine's (the folders of all users).
constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The path the system has for a known folder, without creating a missing
// one (KF_FLAG_DONT_VERIFY); "" when it names none. shell32 is loaded here,
// by the first reading, not at every start of the program; from the system
// folder only.
std::wstring KnownFolderPath(const refusal::KnownFolderId& known) {
    using GetKnownFolderPathFn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
    using FreeFn = void(WINAPI*)(void*);
    static const auto getPath =
        ModuleFunction<GetKnownFolderPathFn>(LoadSystemLibrary(L"shell32.dll"), "SHGetKnownFolderPath");
    static const auto freeMemory = ModuleFunction<FreeFn>(LoadSystemLibrary(L"ole32.dll"), "CoTaskMemFree");
    if (!getPath || !freeMemory) return {};
    GUID id{known.data1, known.data2, known.data3, {}};
    std::memcpy(id.Data4, known.data4, sizeof id.Data4);
    PWSTR path = nullptr;
    const HRESULT result = getPath(id, 0x00004000 /* KF_FLAG_DONT_VERIFY */, nullptr, &path);
    std::wstring found = SUCCEEDED(result) && path ? std::wstring(path) : std::wstring();
    freeMemory(path);
    return found;
}

std::vector<std::wstring> ReadAll() {
    std::vector<std::wstring> paths(std::size(refusal::kRows));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (refusal::kRows[i].source == refusal::Source::KnownFolder) paths[i] = KnownFolderPath(refusal::kRows[i].known);
    }
    return paths;
}

// The paths read last, and a watch on the keys that record them.
class Cache {
public:
    std::vector<std::wstring> Paths() {
        AcquireSRWLockExclusive(&lock_);
        if (!fresh_ || WaitForSingleObject(changed_.get(), 0) != WAIT_TIMEOUT) {
            // The watch first: a change made while the paths are read is
            // seen by the next call.
            fresh_ = Watch();
            paths_ = ReadAll();
        }
        std::vector<std::wstring> paths = paths_;
        ReleaseSRWLockExclusive(&lock_);
        return paths;
    }

private:
    // Arms the watch on both keys; false when one cannot be watched, and
    // then every call reads the paths again.
    bool Watch() {
        if (!changed_) changed_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!changed_) return false;
        ResetEvent(changed_.get());
        bool watched = true;
        const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
        for (std::size_t i = 0; i < std::size(roots); ++i) {
            if (!keys_[i] && RegOpenKeyExW(roots[i], kShellFoldersKey, 0, KEY_NOTIFY, &keys_[i]) != ERROR_SUCCESS) {
                keys_[i] = nullptr;
            }
            watched = keys_[i] && WatchKey(keys_[i]) && watched;
        }
        return watched;
    }

    // A change of a value or subkey of key signals changed_. Since Windows 8
    // the watch outlives the thread that set it; Windows 7 ends it with that
    // thread (a pool thread may end at any time), and ending signals the
    // event too, so that the paths are read again then.
    bool WatchKey(HKEY key) {
        constexpr DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        return RegNotifyChangeKeyValue(key, FALSE, filter | REG_NOTIFY_THREAD_AGNOSTIC, changed_.get(), TRUE) ==
                   ERROR_SUCCESS ||
               RegNotifyChangeKeyValue(key, FALSE, filter, changed_.get(), TRUE) == ERROR_SUCCESS;
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    UniqueHandle changed_;
    HKEY keys_[2] = {};
    bool fresh_ = false;
    std::vector<std::wstring> paths_;
};

// Never destroyed: a pool thread may still be reading while the process
// ends.
Cache& TheCache() {
    static Cache* const cache = new Cache;
    return *cache;
}

void CALLBACK ReadAhead(PTP_CALLBACK_INSTANCE, void*) { TheCache().Paths(); }

}  // namespace

std::vector<std::wstring> KnownFolderPaths() { return TheCache().Paths(); }

void ReadKnownFolderPathsAhead() {
    TheCache();  // made here, before any other thread can ask for it
    TrySubmitThreadpoolCallback(ReadAhead, nullptr, nullptr);
}
