// windows-ren SOURCE NAME: the file calls that the REN command of Windows'
// cmd.exe makes for one source and a new name, for the test that runs the
// guide's recovery commands. Windows' REN looks the source up as given
// (FindFirstFileW, which takes a \\?\ path as it is, final "." included) and
// renames each entry found within its own folder (MoveFileW). Wine's cmd
// makes the source a full path first, which drops the final ".", so under
// Wine the guide's command line runs through cmd with this program in the
// place of REN: cmd still expands every variable of the line, and this
// program gets the arguments exactly as REN would.
// A \\?\ path reaches the file system as it is: where two separators follow
// each other (%cd% of a drive's root, "C:\", ends in one), Windows' file system
// finds an empty name and refuses the path (ERROR_INVALID_NAME); Wine's file
// calls skip the empty name. This program refuses it as Windows does.
// Exit code 0 when the entry was renamed, 1 otherwise (with the system's
// error code on standard error).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: windows-ren SOURCE NAME\n", stderr);
        return 1;
    }
    const std::wstring source = argv[1];
    if (source.starts_with(L"\\\\?\\") && source.find(L"\\\\", 4) != std::wstring::npos) {
        std::fprintf(stderr, "not found: error %ld (an empty name in a \\\\?\\ path)\n",
                     static_cast<long>(ERROR_INVALID_NAME));
        return 1;
    }
    const std::wstring folder = source.substr(0, source.find_last_of(L'\\') + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(source.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "not found: error %lu\n", GetLastError());
        return 1;
    }
    FindClose(search);
    if (!MoveFileW((folder + found.cFileName).c_str(), (folder + argv[2]).c_str())) {
        std::fprintf(stderr, "not renamed: error %lu\n", GetLastError());
        return 1;
    }
    return 0;
}
