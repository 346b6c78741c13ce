// The start-up steps of a program, timed from outside its code, for
// scripts/startup-steps.sh. Linked into a copy of folderlock.exe built from
// the program's own sources (folderlock_steps, bench/CMakeLists.txt) and into
// the plain Win32 baseline (bench/PlainWindows.cpp): the program itself holds
// no timing code. Before the program's entry runs, this file's static object
// points the program's imports of the system calls that end each step at
// stand-ins (tests/win/ImportPatch.h: a statically linked program calls
// Windows through its own import table, its libraries included); a stand-in
// notes the performance counter when its call returns (the top-level window's
// creation also when it begins: what lies before it is the layout).
//
// Each step's name and what ends it; a step that ends again right after itself
// (the next control, the second window, the second registry value) is
// stretched to its last end, and a step that comes back later (a window of a
// message box) is not counted again:
//   runtime      this file's statics initialized: the loader, the DLLs and
//                their start-up code, the C++ run-time's start
//   window_class RegisterClassExW returned
//   font         CreateFontIndirectW returned (the DPI and the message font)
//   layout       the top-level window's CreateWindowExW called
//   window       ... returned (the baseline: both windows)
//   controls     a child window's CreateWindowExW returned
//   menu_entry   RegSetValueExW returned (the context-menu entry)
//   show_window  ShowWindow returned
//   activate     SetForegroundWindow returned, and SetActiveWindow or SetFocus
//                right after it
//   paint        UpdateWindow returned
//   idle         GetMessageW called with nothing in the queue: the program
//                first waits for input
// At idle one line is appended to the file named by the environment variable
// FOLDERLOCK_STARTUP_TIMES: the program's file name, then each step's name
// and its milliseconds since the previous mark, the first since the process
// was created ("folderlock.exe runtime=ms window_class=ms ..."); under Wine,
// then the processor time the main thread has had so far and the time it
// waited for a processor ("cpu:ran=ms cpu:waited=ms").
#include <windows.h>

#include "platform/ProgramPath.h"
#include "platform/UniqueHandle.h"
#include "win/ImportPatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

namespace {

struct Mark {
    const char* step;
    LARGE_INTEGER at;
};

Mark marks[32];
int markCount = 0;
bool written = false;

bool LastIs(const char* step) { return markCount > 0 && std::strcmp(marks[markCount - 1].step, step) == 0; }

void Note(const char* step) noexcept {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (written) return;
    if (LastIs(step)) {
        marks[markCount - 1].at = now;  // the same step once more: it ends later
        return;
    }
    for (int i = 0; i < markCount; ++i) {
        if (std::strcmp(marks[i].step, step) == 0) return;  // counted already
    }
    if (markCount == static_cast<int>(sizeof(marks) / sizeof(marks[0]))) return;
    marks[markCount++] = {step, now};
}

// A call that only belongs to the step when it follows it: the program may
// make it earlier for another purpose (a form that sets its focus before it
// is shown).
void NoteIfLast(const char* step) noexcept {
    if (LastIs(step)) Note(step);
}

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
bool ProcessorTimes(const std::wstring& programName, double& ran, double& waited) {
    char name[16] = {};  // Linux keeps 15 characters of a name
    std::snprintf(name, sizeof(name), "%ls", programName.c_str());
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

void WriteMarks() noexcept {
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
    const std::wstring program = ProgramPath();
    const std::wstring name = program.empty() ? L"?" : program.substr(program.find_last_of(L"\\/") + 1);
    char line[4096];
    int used = std::snprintf(line, sizeof(line), "%ls", name.c_str());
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
    if (ProcessorTimes(name, ran, waited)) {
        const int n = std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used),
                                    " cpu:ran=%.3f cpu:waited=%.3f", ran, waited);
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

// The real functions, as the program's imports held them before the patches.
decltype(&RegisterClassExW) realRegisterClassExW;
decltype(&CreateFontIndirectW) realCreateFontIndirectW;
decltype(&CreateWindowExW) realCreateWindowExW;
decltype(&RegSetValueExW) realRegSetValueExW;
decltype(&ShowWindow) realShowWindow;
decltype(&SetForegroundWindow) realSetForegroundWindow;
decltype(&SetActiveWindow) realSetActiveWindow;
decltype(&SetFocus) realSetFocus;
decltype(&UpdateWindow) realUpdateWindow;
decltype(&GetMessageW) realGetMessageW;

ATOM WINAPI TimedRegisterClassExW(const WNDCLASSEXW* windowClass) {
    const ATOM atom = realRegisterClassExW(windowClass);
    Note("window_class");
    return atom;
}

HFONT WINAPI TimedCreateFontIndirectW(const LOGFONTW* font) {
    const HFONT made = realCreateFontIndirectW(font);
    Note("font");
    return made;
}

HWND WINAPI TimedCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR caption, DWORD style, int x, int y,
                                 int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const bool child = (style & WS_CHILD) != 0;
    if (!child) Note("layout");
    const HWND window =
        realCreateWindowExW(exStyle, className, caption, style, x, y, width, height, parent, menu, instance, param);
    Note(child ? "controls" : "window");
    return window;
}

LSTATUS WINAPI TimedRegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    const LSTATUS status = realRegSetValueExW(key, name, reserved, type, data, size);
    Note("menu_entry");
    return status;
}

BOOL WINAPI TimedShowWindow(HWND window, int show) {
    const BOOL shown = realShowWindow(window, show);
    Note("show_window");
    return shown;
}

BOOL WINAPI TimedSetForegroundWindow(HWND window) {
    const BOOL done = realSetForegroundWindow(window);
    Note("activate");
    return done;
}

HWND WINAPI TimedSetActiveWindow(HWND window) {
    const HWND previous = realSetActiveWindow(window);
    NoteIfLast("activate");
    return previous;
}

HWND WINAPI TimedSetFocus(HWND window) {
    const HWND previous = realSetFocus(window);
    NoteIfLast("activate");
    return previous;
}

BOOL WINAPI TimedUpdateWindow(HWND window) {
    const BOOL done = realUpdateWindow(window);
    Note("paint");
    return done;
}

BOOL WINAPI TimedGetMessageW(LPMSG message, HWND window, UINT first, UINT last) {
    if (!written && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) {
        Note("idle");
        WriteMarks();
    }
    return realGetMessageW(message, window, first, last);
}

// Points one import at its stand-in for the life of the process; the real
// function stays in real (a program that does not import it keeps nullptr
// there, and never calls the stand-in).
template <class Function>
void Patch(const char* name, Function standIn, Function& real) {
    static std::unique_ptr<ImportPatch> patches[16];
    static int count = 0;
    auto patch = std::make_unique<ImportPatch>(name, reinterpret_cast<ULONG_PTR>(standIn));
    if (!patch->Active()) return;
    real = reinterpret_cast<Function>(patch->Original());
    patches[count++] = std::move(patch);
}

// When the C++ run-time initializes this file's statics: the end of the
// loader's work and of the run-time's own start. The imports are patched
// here, before the program's entry.
const struct Observer {
    Observer() noexcept {
        Note("runtime");
        Patch("RegisterClassExW", &TimedRegisterClassExW, realRegisterClassExW);
        Patch("CreateFontIndirectW", &TimedCreateFontIndirectW, realCreateFontIndirectW);
        Patch("CreateWindowExW", &TimedCreateWindowExW, realCreateWindowExW);
        Patch("RegSetValueExW", &TimedRegSetValueExW, realRegSetValueExW);
        Patch("ShowWindow", &TimedShowWindow, realShowWindow);
        Patch("SetForegroundWindow", &TimedSetForegroundWindow, realSetForegroundWindow);
        Patch("SetActiveWindow", &TimedSetActiveWindow, realSetActiveWindow);
        Patch("SetFocus", &TimedSetFocus, realSetFocus);
        Patch("UpdateWindow", &TimedUpdateWindow, realUpdateWindow);
        Patch("GetMessageW", &TimedGetMessageW, realGetMessageW);
    }
} observer;

}  // namespace
