// The timing build's marks (StartupTiming.h). Kept in a fixed array, so that
// a mark costs one counter read; written to the file once, after the last.
#include "platform/StartupTiming.h"

#include "platform/UniqueHandle.h"

#include <windows.h>

#include <cstdio>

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
    line[used++] = '\n';
    // Appended with one write: a file that several runs share keeps whole lines.
    const UniqueHandle file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD done = 0;
    WriteFile(file.get(), line, static_cast<DWORD>(used), &done, nullptr);
}
