// A DLL planted beside folderlock.exe must not be loaded. The program is
// copied into a folder of drive C together with its user guide, a
// shell32.dll and a library that no system folder holds (folderlock-probe.dll).
// Each of the two protections has its own test: the program's own load of
// shell32 names the system folder (the link line is clicked, which hands the
// guide to the shell and so loads shell32: the one loaded must be the system
// folder's), and the process-wide search is restricted to the system folder
// at start-up (a load by bare name inside the running program, as a system
// DLL makes one, must not find the probe beside it). Wine is told
// to prefer DLL files to its built-in shell32 for the two programs of the test
// (the per-program DllOverrides of the prefix's registry, like
// WINEDLLOVERRIDES=shell32=n,b for them alone): it then searches the folders
// the way Windows does for a library that is not on its list of known DLLs.
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Disk.h"
#include "platform/SystemLibrary.h"
#include "platform/UniqueHandle.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <cwctype>
#include <optional>
#include <string>

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// The full path of the module named name (lower case, "shell32.dll") loaded in
// process, if one is.
std::optional<std::wstring> LoadedModule(HANDLE process, const std::wstring& name) {
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModulesEx(process, modules, sizeof(modules), &bytes, LIST_MODULES_ALL)) return std::nullopt;
    const DWORD count = std::min<DWORD>(bytes / sizeof(HMODULE), 512);
    for (DWORD i = 0; i < count; ++i) {
        wchar_t path[MAX_PATH] = {};
        if (GetModuleFileNameExW(process, modules[i], path, MAX_PATH) && Lower(FileName(path)) == name)
            return std::wstring(path);
    }
    return std::nullopt;
}

// Makes a thread of process load the library name by its bare name
// (LoadLibraryW, which kernel32 has at the same address in every process):
// the search that the process's own settings give. Whether it loaded.
bool LoadInside(HANDLE process, const std::wstring& name) {
    const SIZE_T bytes = (name.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) throw DriveError(L"VirtualAllocEx failed");
    if (!WriteProcessMemory(process, remote, name.c_str(), bytes, nullptr)) throw DriveError(L"WriteProcessMemory failed");
    const auto loadLibrary = ModuleFunction<LPTHREAD_START_ROUTINE>(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW");
    const UniqueHandle thread(CreateRemoteThread(process, nullptr, 0, loadLibrary, remote, 0, nullptr));
    if (!thread) throw DriveError(L"CreateRemoteThread failed");
    if (WaitForSingleObject(thread.get(), kWaitMs) != WAIT_OBJECT_0) throw DriveError(L"the loading thread did not end");
    DWORD loaded = 0;  // the low half of the module handle; 0: not loaded
    GetExitCodeThread(thread.get(), &loaded);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return loaded != 0;
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

class PlantedLibrary : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        folder_ = root_ + L"\\Downloads";
        MakeDir(folder_);
        const std::wstring exe = Widen(FOLDERLOCK_EXE);
        Copy(exe, L"folderlock.exe");
        // Without its guide beside it the link only says that the guide is
        // missing, and loads nothing. The build puts it beside the exe.
        Copy(exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"folderlock-guide.html", L"folderlock-guide.html");
        Copy(Widen(PLANTED_SHELL32), L"shell32.dll");
        Copy(Widen(PLAIN_LOADER), L"plain-loader.exe");
        Copy(Widen(PROBE_LIBRARY), kProbe);
        mark_ = folder_ + L"\\shell32.dll.loaded";
        for (const wchar_t* program : kPrograms) {
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (AppDefaults(program) + L"\\DllOverrides").c_str(),
                                                     0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
            const wchar_t order[] = L"native,builtin";
            const LSTATUS set = RegSetValueExW(key, L"shell32", 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof(order));
            RegCloseKey(key);
            ASSERT_EQ(ERROR_SUCCESS, set);
        }
    }
    void TearDown() override {
        for (const wchar_t* program : kPrograms) RegDeleteTreeW(HKEY_CURRENT_USER, AppDefaults(program).c_str());
        TempFolderTest::TearDown();
    }
    static constexpr const wchar_t* kPrograms[] = {L"folderlock.exe", L"plain-loader.exe"};
    static constexpr wchar_t kProbe[] = L"folderlock-probe.dll";
    static std::wstring AppDefaults(const wchar_t* program) {
        return std::wstring(L"Software\\Wine\\AppDefaults\\") + program;
    }
    void Copy(const std::wstring& from, const wchar_t* name) {
        // From the build folder through Z: (read only), into drive C.
        if (!CopyFileW(WindowsPath(from).c_str(), (folder_ + L"\\" + name).c_str(), FALSE))
            throw DriveError(L"cannot copy " + from + L" (error " + std::to_wstring(GetLastError()) + L")");
    }
    std::wstring folder_, mark_;
};

TEST_F(PlantedLibrary, TheLinkLoadsShell32FromTheSystemFolderOnly) {
    // The planted DLL is a real threat here: a plain load from that folder
    // takes it. Without this the check below could pass for another reason.
    {
        DrivenProcess loader(folder_ + L"\\plain-loader.exe", {});
        ASSERT_EQ(0u, loader.WaitForExit());
        ASSERT_TRUE(Exists(mark_)) << "a plain LoadLibraryW did not load the planted shell32.dll "
                                      "(Wine did not take the DllOverrides)";
        ASSERT_TRUE(DeleteFileW(mark_.c_str()));
    }

    DrivenProcess app(folder_ + L"\\folderlock.exe", {});
    // The link starts the browser launcher: it goes with the program at the
    // end of the test, and does not hold the test's output open after it.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(nullptr, job);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    const UniqueHandle closeJob(job);
    ASSERT_TRUE(AssignProcessToJobObject(job, app.Handle()));
    HWND form = app.WaitForWindow(L"文件夹加密-鹭汀软件2.0");
    ASSERT_FALSE(LoadedModule(app.Handle(), L"shell32.dll").has_value()) << "shell32 is loaded before the click";
    // The link is the lowest label of the window.
    const std::vector<HWND> labels = Children(form, L"Static");
    ASSERT_FALSE(labels.empty());
    ClickInto(labels.back());
    std::optional<std::wstring> shell32;
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return (shell32 = LoadedModule(app.Handle(), L"shell32.dll")).has_value(); }))
        << "the click on the link did not load shell32";
    EXPECT_EQ(Utf8(Lower(SystemFolder() + L"\\shell32.dll")), Utf8(Lower(*shell32)));
    EXPECT_FALSE(Exists(mark_)) << "the planted shell32.dll was loaded";
}

TEST_F(PlantedLibrary, TheRunningProgramSearchesTheSystemFolderOnly) {
    // The threat is real here: a program that does not restrict its search
    // finds the probe beside it.
    {
        DrivenProcess loader(folder_ + L"\\plain-loader.exe", {kProbe});
        ASSERT_EQ(0u, loader.WaitForExit()) << "a plain LoadLibraryW did not find the probe beside the program";
    }

    DrivenProcess app(folder_ + L"\\folderlock.exe", {});
    app.WaitForWindow(L"文件夹加密-鹭汀软件2.0");
    EXPECT_FALSE(LoadInside(app.Handle(), kProbe)) << "a load inside the program found the probe beside it";
    EXPECT_FALSE(LoadedModule(app.Handle(), kProbe).has_value());
}

}  // namespace
