// The commands that the user guide (docs/folderlock-guide.md) prints in its
// command blocks, run as the guide tells a user to type them: every block is
// known here, and the forgotten-password steps bring a folder that the
// program locked back under its name, with every file as it was.
//
// Runs in a zh_CN locale (code page 936), as a Chinese Windows' command
// prompt reads what is typed: the lines go to cmd.exe as code page 936 bytes
// on its standard input, one after the other, each ended by Enter, from the
// folder where the guide opens the command prompt.
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Program.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring FromUtf8(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string InCodePage(const std::wstring& text, UINT codePage) {
    std::string bytes(text.size() * 4, '\0');
    BOOL lost = FALSE;
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              &lost)));
    EXPECT_FALSE(lost) << "a character the code page lacks: " << Utf8(text);
    return bytes;
}

// The command blocks of the guide: the lines between two ``` lines, without
// the indentation of the opening fence.
std::vector<std::vector<std::wstring>> CommandBlocks() {
    const std::wstring guide = FromUtf8(ReadBytes(WindowsPath(FromUtf8(FOLDERLOCK_GUIDE))));
    std::vector<std::vector<std::wstring>> blocks;
    bool inside = false;
    std::size_t indent = 0;
    for (std::size_t start = 0; start < guide.size();) {
        std::size_t end = guide.find(L'\n', start);
        if (end == std::wstring::npos) end = guide.size();
        std::wstring line = guide.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const std::size_t text = line.find_first_not_of(L' ');
        if (text != std::wstring::npos && line.compare(text, 3, L"```") == 0) {
            inside = !inside;
            indent = text;
            if (inside) blocks.emplace_back();
            continue;
        }
        if (inside) blocks.back().push_back(line.substr(std::min(indent, line.size())));
    }
    EXPECT_FALSE(inside) << "a command block without its closing ```";
    return blocks;
}

// The recovery block: "set n=NAME." first, "ren" last.
bool IsRecovery(const std::vector<std::wstring>& block) {
    return !block.empty() && block.front().starts_with(L"set n=") && block.back().starts_with(L"ren ");
}

// Blocks that no test can run here, each with the reason.
struct NotRunnable {
    const wchar_t* line;
    const char* why;
};
constexpr NotRunnable kNotRunnable[] = {
    {L"certutil -hashfile folderlock-2.0.0-win64.zip SHA256",
     "Wine's certutil only takes the arguments and prints nothing; on Windows it prints the SHA-256"},
    {L"certutil -hashfile folderlock.exe SHA256", "the same"},
};

TEST(GuideCommands, EveryCommandBlockIsRunHereOrNamedAsNotRunnable) {
    const std::vector<std::vector<std::wstring>> blocks = CommandBlocks();
    EXPECT_FALSE(blocks.empty());
    for (const std::vector<std::wstring>& block : blocks) {
        if (IsRecovery(block)) continue;
        const bool named = block.size() == 1 && std::any_of(std::begin(kNotRunnable), std::end(kNotRunnable),
                                                            [&](const NotRunnable& n) { return block[0] == n.line; });
        EXPECT_TRUE(named) << "a command block no test runs:\n" << Utf8(block.empty() ? L"" : block[0]);
    }
}

// The guide's lines, typed into cmd.exe started in folder; its output (as
// the console would show it) is returned.
std::wstring TypeIntoCommandPrompt(const std::wstring& folder, const std::vector<std::wstring>& lines,
                                   const std::wstring& scratch) {
    std::wstring typed;
    for (const std::wstring& line : lines) typed += line + L"\r\n";
    const std::wstring input = scratch + L"\\typed.txt";
    const std::wstring output = scratch + L"\\shown.txt";
    WriteBytes(input, InCodePage(typed, GetOEMCP()));

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const HANDLE in = CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(system) + L"\\cmd.exe\" /d";
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        folder.c_str(), &startup, &process);
    CloseHandle(in);
    CloseHandle(out);
    if (!started) {
        ADD_FAILURE() << "cmd.exe did not start: error " << GetLastError();
        return {};
    }
    // cmd ends when its input does.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, kWaitMs)) << "cmd.exe did not end";
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The console host that Wine starts for cmd may still hold the output
    // open for writing: read it sharing that.
    std::string shown;
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) shown.append(buffer, read);
        CloseHandle(file);
    }
    std::wstring text(shown.size(), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(GetOEMCP(), 0, shown.data(), static_cast<int>(shown.size()),
                                                             text.data(), static_cast<int>(text.size()))));
    return text;
}

// Every file below a folder, dat.ini at its top left out.
std::vector<std::pair<std::wstring, std::string>> FilesBesideTheRecord(const std::wstring& folder) {
    std::vector<std::pair<std::wstring, std::string>> files = Snapshot(folder);
    std::erase_if(files, [](const auto& file) { return file.first == L"dat.ini"; });
    return files;
}

class ForgottenPassword : public TempFolderTest {};

// The steps of the guide for a forgotten password: the command prompt opened
// in the folder that holds the locked folder (as Explorer's address bar opens
// it), the first line with the locked folder's name, the other lines as
// printed. Where the folder lies deeper (a name with a blank and Chinese on
// the way) and where it lies in the root of a drive, whose path %cd% gives
// with a final "\".
//
// Under Wine, Windows' REN itself does not run: Wine's drops the final "."
// of the source before it looks (see tool/WindowsRen.cpp). There the REN
// line goes to cmd with the program that makes REN's file calls in its
// place (WINDOWS_REN), and cmd expands the rest of the line as printed. On
// Windows every line runs as printed.
TEST_F(ForgottenPassword, TheGuidesStepsBringTheLockedFolderBack) {
    ASSERT_EQ(936u, GetOEMCP()) << "run in a zh_CN locale, as a Chinese Windows' command prompt";
    std::vector<std::wstring> steps;
    for (const std::vector<std::wstring>& block : CommandBlocks())
        if (IsRecovery(block)) steps = block;
    ASSERT_FALSE(steps.empty()) << "no recovery block (set n=... / ren ...) in the guide";
    const std::wstring lockedName = steps.front().substr(std::wstring(L"set n=").size());
    ASSERT_TRUE(lockedName.ends_with(L'.')) << Utf8(lockedName);
    const std::wstring name = lockedName.substr(0, lockedName.size() - 1);
#ifdef WINDOWS_REN
    steps.back().replace(0, 3, L"\"" + WindowsPath(FromUtf8(WINDOWS_REN)) + L"\"");
#endif

    const std::wstring deeper = root_ + L"\\我的 资料";
    MakeDir(deeper);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring driveRoot = std::wstring(system).substr(0, 3);
    for (const std::wstring& parent : {deeper, driveRoot}) {
        SCOPED_TRACE(Utf8(parent));
        const std::wstring folder = (parent.ends_with(L'\\') ? parent : parent + L"\\") + name;
        ASSERT_FALSE(Exists(folder) || Exists(folder + L".")) << "in the way: " << Utf8(folder);
        MakeSampleFolder(parent.ends_with(L'\\') ? parent.substr(0, parent.size() - 1) : parent, name);
        const auto files = Snapshot(folder);
        LockThroughEncryptWindow(folder, L"忘记了的密码");
        ASSERT_TRUE(Exists(folder + L".")) << "the program did not lock the folder";

        const std::wstring shown = TypeIntoCommandPrompt(parent, steps, root_);

        EXPECT_TRUE(IsDirectory(folder) && !Exists(folder + L".")) << "the command prompt showed:\n" << Utf8(shown);
        EXPECT_EQ(files, FilesBesideTheRecord(folder));
        EXPECT_TRUE(Exists(folder + L"\\dat.ini")) << "the record stays, for the user to delete";
        RemoveTree(Exists(folder) ? folder : folder + L".");
    }
}

}  // namespace
