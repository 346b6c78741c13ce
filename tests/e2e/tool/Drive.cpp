// folderlock_drive: the end-to-end tests' driving code as a tool for the
// scripts.
//   folderlock_drive --show encrypt|decrypt|message EXE FOLDER
//       leaves folderlock.exe running with the window (and for "message" the
//       wrong-password box) on screen and prints its screen rectangle as
//       "RECT left top right bottom" (scripts/screenshots.sh);
//   folderlock_drive --bench-startup RUNS EXE...
//       times start-up until the window is visible and idle, and reads the
//       peak working set, for each program in turn (scripts/bench.sh); prints
//       each round's times ("ROUND run i ms") and for each program
//       "STARTUP i median q1 q3 min max peak-KiB paired paired-q1 paired-q3",
//       paired being the median of the ratios to the next program's time in
//       the same round (q1, q3: the quartiles).
// Their paths must lie inside the test prefix, on its drive C: ("--show"
// locks FOLDER).
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Program.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "folderlock_drive --show encrypt|decrypt|message EXE FOLDER\n"
    "folderlock_drive --bench-startup RUNS EXE...\n";

void PrintRect(RECT rect) {
    std::printf("RECT %ld %ld %ld %ld\n", static_cast<long>(rect.left), static_cast<long>(rect.top),
                static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    std::fflush(stdout);
}

// The two modes lock the folder they are given and start the programs,
// so they take only paths inside the test prefix: on its drive C: once every
// link is followed. Under Wine a Linux path is reached through Z:, the
// machine's own root, and so are links in drive_c such as the user's
// Desktop. Gives the path as the system resolves it; raises otherwise.
std::wstring PathInPrefix(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw DriveError(L"no such file or folder: " + path);
    std::wstring resolved(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    resolved.resize(length < resolved.size() ? length : 0);
    const std::wstring driveC = L"\\\\?\\C:\\";
    if (resolved.size() <= driveC.size() ||
        CompareStringOrdinal(resolved.c_str(), static_cast<int>(driveC.size()), driveC.c_str(),
                             static_cast<int>(driveC.size()), TRUE) != CSTR_EQUAL)
        throw DriveError(path + L" is not inside the test prefix's drive C: (it is " + resolved + L")");
    return resolved.substr(4);
}

int Show(const std::wstring& what, const std::wstring& exe, const std::wstring& folder) {
    FolderLockExe() = exe;
    RECT rect{};
    if (what == L"encrypt") {
        DrivenProcess app(FolderLockExe(), {folder});
        const EncryptWindow window = OpenEncryptWindow(app);
        SetText(window.first, L"secret");
        SetText(window.second, L"secret");
        PaintNow(window.form);  // drawn before the caller captures it
        GetWindowRect(window.form, &rect);
        app.Detach();
    } else if (what == L"decrypt" || what == L"message") {
        LockThroughEncryptWindow(folder, L"secret");
        DrivenProcess app(FolderLockExe(), {folder + L"."});
        HWND edit = nullptr;
        HWND form = OpenDecryptWindow(app, &edit);
        SetText(edit, L"wrong");
        PaintNow(form);
        GetWindowRect(form, &rect);
        if (what == L"message") {
            Click(ChildByText(form, L"Button", L"解密"));
            const HWND box = app.WaitForMessageBox().window;
            PaintNow(box);
            RECT boxRect{};
            GetWindowRect(box, &boxRect);
            UnionRect(&rect, &rect, &boxRect);
        }
        app.Detach();
    } else {
        std::fprintf(stderr, "--show encrypt|decrypt|message EXE FOLDER\n");
        return 2;
    }
    PrintRect(rect);
    return 0;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

constexpr DWORD kSettleMs = 300;

// Start-up as the user sees it: from CreateProcess until a window of the
// program is visible and the program waits for input. Programs take turns,
// so that a slow phase of the machine hits all of them alike.
int BenchStartup(int runs, const std::vector<std::wstring>& exes) {
    std::vector<std::vector<double>> times(exes.size());
    std::vector<SIZE_T> peak(exes.size(), 0);
    for (int run = 0; run < runs; ++run) {
        // Every other round in reverse order, so that no program always
        // starts right after the same other one has ended.
        for (size_t turn = 0; turn < exes.size(); ++turn) {
            const size_t i = run % 2 == 0 ? turn : exes.size() - 1 - turn;
            LARGE_INTEGER start, shown;
            QueryPerformanceCounter(&start);
            DrivenProcess app(exes[i], {});  // returns after WaitForInputIdle
            // Usually visible by then; else looked for every millisecond
            // (the usual wait's 50 ms steps would swamp the figure).
            HWND window = nullptr;
            const ULONGLONG giveUp = GetTickCount64() + kWaitMs;
            while (!(window = app.Window(L"", true)) && app.Running() && GetTickCount64() < giveUp) Sleep(1);
            QueryPerformanceCounter(&shown);
            if (!window) throw DriveError(L"no visible window of " + exes[i]);
            times[i].push_back(Milliseconds(start, shown));
            std::printf("ROUND %d %u %.2f\n", run, static_cast<unsigned>(i), times[i].back());
            PROCESS_MEMORY_COUNTERS memory{};
            memory.cb = sizeof(memory);
            if (GetProcessMemoryInfo(app.Handle(), &memory, sizeof(memory)))
                peak[i] = std::max(peak[i], memory.PeakWorkingSetSize);
            PostMessageW(window, WM_CLOSE, 0, 0);
            app.WaitForExit();
            // Wine goes on tidying up after a process has ended (its windows
            // on the X server, the server's records): the next start waits
            // for that, so that it does not share the processors with it.
            Sleep(kSettleMs);
        }
    }
    // The q-quantile, interpolated between the two nearest values (q = 0.5:
    // the median).
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        const double at = q * static_cast<double>(v.size() - 1);
        const size_t below = static_cast<size_t>(at);
        const size_t above = std::min(below + 1, v.size() - 1);
        return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
    };
    for (size_t i = 0; i < exes.size(); ++i) {
        const std::vector<double>& t = times[i];
        // Each program's time over the next one's in the same round: a slow
        // phase of a busy machine hits both, so this is steadier than the
        // ratio of the medians.
        std::vector<double> paired;
        for (int run = 0; run < runs && i + 1 < exes.size(); ++run) paired.push_back(t[run] / times[i + 1][run]);
        if (paired.empty()) paired.push_back(0);
        std::printf("STARTUP %u %.1f %.1f %.1f %.1f %.1f %llu %.3f %.3f %.3f\n", static_cast<unsigned>(i),
                    quantile(t, 0.5), quantile(t, 0.25), quantile(t, 0.75), *std::min_element(t.begin(), t.end()),
                    *std::max_element(t.begin(), t.end()), static_cast<unsigned long long>(peak[i] / 1024),
                    quantile(paired, 0.5), quantile(paired, 0.25), quantile(paired, 0.75));
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv, argv + argc);
    try {
        if (args.size() >= 2 && args[1] == L"--show") {
            if (args.size() != 5) {
                std::fprintf(stderr, "--show encrypt|decrypt|message EXE FOLDER\n");
                return 2;
            }
            return Show(args[2], PathInPrefix(args[3]), PathInPrefix(args[4]));
        }
        if (args.size() >= 2 && args[1] == L"--bench-startup") {
            if (args.size() < 4 || _wtoi(args[2].c_str()) < 1) {
                std::fprintf(stderr, "--bench-startup RUNS EXE...\n");
                return 2;
            }
            std::vector<std::wstring> exes;
            for (size_t i = 3; i < args.size(); ++i) exes.push_back(PathInPrefix(args[i]));
            return BenchStartup(_wtoi(args[2].c_str()), exes);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}
