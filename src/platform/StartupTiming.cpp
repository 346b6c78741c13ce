// The timing build's marks (StartupTiming.h). Kept in a fixed array, so that
// a mark costs one counter read; written to the file once, after the last.
#include "platform/StartupTiming.h"

#include "platform/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

struct Mark {
    const char* step;
    LARGE_INTEGER at;
};

Mark marks[64];
int markCount = 0;
bool written = false;

// The process's creation time as a performance-counter value: the creation
// time is wall-clock time, so both clocks are read at one moment to relate
// them.
LONGLONG CreationCounter(LONGLONG frequency) {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    FILETIME now{};
    LARGE_INTEGER counter;
    GetSystemTimeAsFileTime(&now);
    QueryPerformanceCounter(&counter);
    const auto ticks = [](FILETIME t) {  // 100-ns units
        return static_cast<LONGLONG>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return counter.QuadPart - (ticks(now) - ticks(created)) * frequency / 10'000'000;
}

// The whole text of a small file (a few hundred bytes at most), or "".
std::string SmallFileText(const std::wstring& path) {
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    char text[512];
    DWORD read = 0;
    if (!file || !ReadFile(file.get(), text, sizeof(text) - 1, &read, nullptr)) return {};
    return std::string(text, read);
}

// Under Wine, whose drive Z: is the Linux root: the time this process's main
// thread (which makes and draws the windows) has run on a processor so far,
// and the time it waited for one (Linux's schedstat), in milliseconds. Unlike
// the clock, the first hardly depends on what else the machine runs. The
// process is found by its name among Linux's processes (Wine names it after
// the program file; a file of Linux's /proc/self would be wineserver's, which
// opens the files); the newest of that name is this one. False elsewhere.
bool ProcessorTimes(const wchar_t* programName, double& ran, double& waited) {
    char name[16] = {};  // Linux keeps 15 characters of a name
    std::snprintf(name, sizeof(name), "%ls", programName);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    unsigned long newest = 0;
    do {
        if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9') continue;
        const unsigned long pid = std::wcstoul(found.cFileName, nullptr, 10);
        if (pid <= newest) continue;
        std::string comm = SmallFileText(std::wstring(L"Z:\\proc\\") + found.cFileName + L"\\comm");
        while (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm == name) newest = pid;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (!newest) return false;
    const std::string stat = SmallFileText(L"Z:\\proc\\" + std::to_wstring(newest) + L"\\schedstat");
    char* end = nullptr;
    const unsigned long long run = std::strtoull(stat.c_str(), &end, 10);
    const char* rest = end;
    const unsigned long long wait = std::strtoull(rest, &end, 10);
    if (end == rest) return false;
    ran = static_cast<double>(run) / 1e6;
    waited = static_cast<double>(wait) / 1e6;
    return true;
}

}  // namespace

// When the C++ run-time initializes this file's statics: the end of the
// loader's work (the DLLs and their start-up code) and of the run-time's own
// start.
static const struct RuntimeStarted {
    RuntimeStarted() noexcept { StartupMark("runtime"); }
} runtimeStarted;

void StartupMark(const char* step) noexcept {
    if (written || markCount == static_cast<int>(sizeof(marks) / sizeof(marks[0]))) return;
    marks[markCount].step = step;
    QueryPerformanceCounter(&marks[markCount].at);
    ++markCount;
}

void StartupMarksWrite() noexcept {
    if (written) return;
    written = true;
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"FOLDERLOCK_STARTUP_TIMES", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    LONGLONG previous = CreationCounter(frequency.QuadPart);
    // The line starts with the program's file name: several programs may
    // share the file.
    char line[4096];
    wchar_t program[MAX_PATH];
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const wchar_t* name = program;
    for (DWORD i = 0; i < programLength && i < MAX_PATH; ++i)
        if (program[i] == L'\\' || program[i] == L'/') name = program + i + 1;
    int used = std::snprintf(line, sizeof(line), "%ls", programLength ? name : L"?");
    for (int i = 0; i < markCount && used < static_cast<int>(sizeof(line)) - 64; ++i) {
        const double ms = 1000.0 * static_cast<double>(marks[i].at.QuadPart - previous) /
                          static_cast<double>(frequency.QuadPart);
        const int n = std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), " %s=%.3f",
                                    marks[i].step, ms);
        if (n < 0 || n >= static_cast<int>(sizeof(line)) - used) break;
        used += n;
        previous = marks[i].at.QuadPart;
    }
    double ran = 0, waited = 0;
    if (ProcessorTimes(programLength ? name : L"?", ran, waited)) {
        const int n = std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), " cpu:ran=%.3f cpu:waited=%.3f",
                                    ran, waited);
        if (n > 0 && n < static_cast<int>(sizeof(line)) - used) used += n;
    }
    line[used++] = '\n';
    // Appended with one write: a file that several runs share keeps whole lines.
    const UniqueHandle file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD done = 0;
    WriteFile(file.get(), line, static_cast<DWORD>(used), &done, nullptr);
}
