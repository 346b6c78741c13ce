// LoadSystemLibrary loads from the system folder only: a library of that
// name in the current folder is not taken, even where nothing else restricts
// the search (this test program never restricts it). Also on a Windows 7
// without its update KB2533623, which does not know the LOAD_LIBRARY_SEARCH_*
// flags: LoadLibraryExW is replaced by a stand-in that refuses them as that
// system does, and the library must still come from the system folder,
// loaded by its full path.
#include <windows.h>

#include "platform/SystemLibrary.h"
#include "platform/Text.h"
#include "win/ImportPatch.h"
#include "win/TestFolders.h"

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

// The build's probe library as a Windows path (under Wine the build folder
// is on drive Z:).
std::wstring ProbeLibrary() {
    std::wstring path = Utf8ToWide(PROBE_LIBRARY);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path.rfind(L"\\", 0) == 0 && path.rfind(L"\\\\", 0) != 0 ? L"Z:" + path : path;
}

class SystemLibraryTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previous_));
        ASSERT_TRUE(CopyFileW(ProbeLibrary().c_str(), (root_ + L"\\" + kProbe).c_str(), FALSE)) << GetLastError();
        ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryW(previous_);
        TempFolderTest::TearDown();
    }
    static constexpr wchar_t kProbe[] = L"folderlock-probe.dll";
    wchar_t previous_[MAX_PATH] = {};
};

TEST_F(SystemLibraryTest, ALibraryOnlyInTheCurrentFolderIsNotLoaded) {
    // The threat is real here: a plain load searches the current folder.
    const HMODULE plain = LoadLibraryW(kProbe);
    ASSERT_NE(nullptr, plain) << "a plain load did not find the probe in the current folder";
    FreeLibrary(plain);

    const HMODULE module = LoadSystemLibrary(kProbe);
    if (module) FreeLibrary(module);
    EXPECT_EQ(nullptr, module) << "LoadSystemLibrary took the library from the current folder";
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

// A function looked up by name is the system's own (called, it answers as
// the linked one does); a name the system lacks, as an older Windows lacks
// GetDpiForWindow, and a library that did not load give nullptr, which every
// caller takes as "not on this system".
TEST(SystemLibrary, ModuleFunctionFindsTheSystemsFunctionOrGivesNullptr) {
    using GetCurrentProcessIdFn = DWORD(WINAPI*)();
    const auto getProcessId = ModuleFunction<GetCurrentProcessIdFn>(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId");
    ASSERT_NE(nullptr, getProcessId);
    EXPECT_EQ(GetCurrentProcessId(), getProcessId());
    EXPECT_EQ(nullptr, ModuleFunction<GetCurrentProcessIdFn>(GetModuleHandleW(L"kernel32.dll"), "NoSuchFunctionAnywhere"));
    EXPECT_EQ(nullptr, ModuleFunction<GetCurrentProcessIdFn>(nullptr, "GetCurrentProcessId"));
}

}  // namespace
