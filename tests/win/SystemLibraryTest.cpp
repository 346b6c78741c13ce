// LoadSystemLibrary on a Windows 7 without its update KB2533623, which does
// not know the LOAD_LIBRARY_SEARCH_* flags: LoadLibraryExW is replaced by a
// stand-in that refuses them as that system does. The library must still come
// from the system folder, loaded by its full path.
#include <windows.h>

#include "platform/SystemLibrary.h"
#include "platform/Text.h"
#include "win/ImportPatch.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSearchFlags = 0x00001F00;  // every LOAD_LIBRARY_SEARCH_* flag

struct Call {
    std::wstring name;
    DWORD flags;
};
std::vector<Call> calls;
ULONG_PTR realLoadLibraryExW = 0;

HMODULE WINAPI LoadLibraryExWithoutSearchFlags(LPCWSTR name, HANDLE file, DWORD flags) {
    calls.push_back({name, flags});
    if (flags & kSearchFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<decltype(&LoadLibraryExW)>(realLoadLibraryExW)(name, file, flags);
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return Lower(path);
}

std::wstring SystemShell32() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return Lower(std::wstring(folder) + L"\\shell32.dll");
}

TEST(SystemLibrary, WithoutTheSearchFlagsLoadsByTheSystemFolderPath) {
    ImportPatch patch("LoadLibraryExW", reinterpret_cast<ULONG_PTR>(&LoadLibraryExWithoutSearchFlags));
    ASSERT_TRUE(patch.Active());
    realLoadLibraryExW = patch.Original();
    calls.clear();

    const HMODULE shell32 = LoadSystemLibrary(L"shell32.dll");

    ASSERT_NE(nullptr, shell32);
    EXPECT_EQ(WideToUtf8(SystemShell32()), WideToUtf8(ModulePath(shell32)));
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(WideToUtf8(SystemShell32()), WideToUtf8(Lower(calls[1].name)));
    EXPECT_EQ(static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH), calls[1].flags);
}

}  // namespace
