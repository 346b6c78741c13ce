#include "platform/SystemLibrary.h"

#include <string>

// Older SDK headers lack the flag (it came with an update of Windows 7); its
// value is the system's.
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {

// Where the update is missing, the LOAD_LIBRARY_SEARCH_* flags are unknown and
// LoadLibraryExW refuses them with ERROR_INVALID_PARAMETER.
HMODULE LoadFromSystemFolderByPath(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L'\\' + fileName;
    // With a full path and this flag the DLL's own dependencies are searched
    // in its folder (the system folder) first, not in the program's.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictLibrarySearchToSystemFolder() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // Looked up by name: linking it would stop the program from starting on
    // a Windows 7 without the update.
    const auto setDefaultDllDirectories =
        ModuleFunction<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefaultDllDirectories) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
    HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadFromSystemFolderByPath(fileName);
    return module;
}
