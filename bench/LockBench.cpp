// Times locking and unlocking of folders with the lock library itself, without
// windows: LockFolder, then UnlockFolder (which removes the record), repeated.
//   lock_bench RUNS FOLDER...
// prints, per folder, "LOCK <index> <lock ms> <unlock ms> <total ms>", each the
// median over RUNS runs, and fails when a run does not leave the folder plain
// and without its record again. It also prints "FLOOR <index> <ms>": creating
// and deleting one new file in the folder, the least that writing a record
// there can cost (under Wine, looking up a name that does not exist reads the
// whole directory, so this grows with the number of entries), and
// "PAIR <index> <ms>": creating one new file, renaming the folder to its
// locked name and back, deleting the file: the least that a lock and an
// unlock can cost together. "FIRST <ms>": the first lock of the process (of
// the first folder), which loads what the checks need once, as every start
// of folderlock.exe does. "MIN <index> <lock> <unlock> <total> <floor>
// <pair>": the least of the runs of each.
//   lock_bench --prepared FOLDER
// prints "PREPARED <ms>": the first lock of a fresh process that first did
// what the encrypt window does when it opens (PrepareLockChecks) and then
// waited one second, less than typing a password twice takes.
//   lock_bench --once lock|unlock|floor|none FOLDER
// does one of those steps once (none: nothing), for scripts/bench.sh to count under strace how many times
// the step reads the folder's whole listing.
#include "lock/FolderLock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

bool IsPlainFolderWithoutRecord(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW((L"\\\\?\\" + folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           GetFileAttributesW((L"\\\\?\\" + folder + L"\\dat.ini").c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int Once(const std::wstring& step, const std::wstring& folder) {
    try {
        if (step == L"lock") {
            LockFolder(folder, std::wstring(L"bench-password"));
        } else if (step == L"unlock") {
            UnlockFolder(folder + L".", std::wstring(L"bench-password"));
        } else if (step == L"floor") {
            const std::wstring probe = L"\\\\?\\" + folder + L"\\bench-probe.tmp";
            HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            DeleteFileW(probe.c_str());
        } else if (step != L"none") {
            std::fprintf(stderr, "unknown step\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}

int Prepared(const std::wstring& folder) {
    try {
        PrepareLockChecks();
        Sleep(1000);
        const double start = Now();
        LockFolder(folder, std::wstring(L"bench-password"));
        std::printf("PREPARED %.2f\n", Now() - start);
        UnlockFolder(folder + L".", std::wstring(L"bench-password"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return IsPlainFolderWithoutRecord(folder) ? 0 : 1;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"--once") return Once(argv[2], argv[3]);
    if (argc == 3 && std::wstring(argv[1]) == L"--prepared") return Prepared(argv[2]);
    const int runs = argc >= 3 ? _wtoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: lock_bench RUNS FOLDER...\n");
        return 2;
    }
    try {
        for (int f = 2; f < argc; ++f) {
            const std::wstring folder = argv[f];
            if (f == 2) {
                const double start = Now();
                LockFolder(folder, std::wstring(L"bench-password"));
                std::printf("FIRST %.2f\n", Now() - start);
                UnlockFolder(folder + L".", std::wstring(L"bench-password"));
            }
            std::vector<double> lock, unlock, total;
            for (int run = 0; run < runs; ++run) {
                const double start = Now();
                LockFolder(folder, std::wstring(L"bench-password"));
                const double locked = Now();
                UnlockFolder(folder + L".", std::wstring(L"bench-password"));
                const double unlocked = Now();
                if (!IsPlainFolderWithoutRecord(folder)) {
                    std::fprintf(stderr, "run %d on folder %d did not leave it plain without dat.ini\n", run, f - 2);
                    return 1;
                }
                lock.push_back(locked - start);
                unlock.push_back(unlocked - locked);
                total.push_back(unlocked - start);
            }
            std::vector<double> floor;
            const std::wstring probe = L"\\\\?\\" + folder + L"\\bench-probe.tmp";
            for (int run = 0; run < runs; ++run) {
                const double start = Now();
                HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
                DeleteFileW(probe.c_str());
                floor.push_back(Now() - start);
            }
            std::vector<double> pair;
            const std::wstring plainName = L"\\\\?\\" + folder;
            const std::wstring lockedName = plainName + L".";
            for (int run = 0; run < runs; ++run) {
                const double start = Now();
                HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
                MoveFileW(plainName.c_str(), lockedName.c_str());
                MoveFileW(lockedName.c_str(), plainName.c_str());
                DeleteFileW(probe.c_str());
                pair.push_back(Now() - start);
            }
            std::printf("LOCK %d %.2f %.2f %.2f\n", f - 2, Median(lock), Median(unlock), Median(total));
            std::printf("FLOOR %d %.2f\n", f - 2, Median(floor));
            std::printf("PAIR %d %.2f\n", f - 2, Median(pair));
            // The least of the runs, steadier than the median on a busy machine.
            std::printf("MIN %d %.2f %.2f %.2f %.2f %.2f\n", f - 2, Min(lock), Min(unlock), Min(total), Min(floor),
                        Min(pair));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
