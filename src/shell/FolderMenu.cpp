// The folder context-menu entry: its two registry keys, written at every
// start and deleted on request. The registry work itself is TRegistry's;
// what the user is told of it is the windows' business.
#include "shell/FolderMenu.h"

#include "platform/Exception.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/Messages.h"
#include "platform/WinError.h"
#include "shell/Messages.h"

#include <string>

namespace {

const std::wstring kMenuKey = L"Folder\\Shell\\devadu";
const std::wstring kCommandKey = kMenuKey + L"\\command";

// The per-user part of HKEY_CLASSES_ROOT, below HKEY_CURRENT_USER: Windows
// merges its keys into HKEY_CLASSES_ROOT (for this user, ahead of the
// machine's), and a user without administrator rights may write there.
const std::wstring kUserClasses = L"Software\\Classes\\";

// Writes value as the default value of the key path below
// HKEY_CLASSES_ROOT, creating it as needed. Where that key cannot be opened
// for writing (the machine part of HKEY_CLASSES_ROOT needs administrator
// rights), the same key below the per-user classes gets it instead; where
// neither opens, nothing is written and nothing said. A value write that
// fails raises Exception.
void WriteDefaultValue(const std::wstring& path, const std::wstring& value) {
    TRegistry classes(HKEY_CLASSES_ROOT);
    if (classes.OpenKey(path, true)) {
        classes.WriteString(L"", value);
        return;
    }
    TRegistry userClasses(HKEY_CURRENT_USER);
    if (userClasses.OpenKey(kUserClasses + path, true)) userClasses.WriteString(L"", value);
}

// Whether this process runs with an administrator's full rights (elevated:
// started with 以管理员身份运行, or by an administrator where Windows splits
// no rights off). A token that cannot be read counts as not elevated.
bool RunsAsAdministrator() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

// Deletes the entry's key tree at path below root. When the key is still
// there afterwards, raises Exception with where it stays (place, followed by
// path) and the system's reason: the removal is reported as done only when
// it is.
void DeleteEntry(HKEY root, const std::wstring& path, const wchar_t* place) {
    TRegistry registry(root);
    const LSTATUS status = registry.DeleteKey(path);
    if (!registry.KeyExists(path)) return;
    // The machine's copy, below HKEY_LOCAL_MACHINE, is the administrators':
    // refused to a program that runs as one, its permissions were changed.
    std::wstring_view lastLine;
    if (root == HKEY_CLASSES_ROOT && status == ERROR_ACCESS_DENIED)
        lastLine = RunsAsAdministrator() ? msg::shell::kRefusesAdministrators : msg::shell::kNeedsAdministrator;
    throw Exception(WideToUtf8(msg::shell::NotRemoved(
        place, path, status != ERROR_SUCCESS ? SystemErrorText(status) : msg::platform::kNoReasonGiven, lastLine)));
}

// The entry's command for program. The shell fills in the command before it
// starts it, reading "%" as the start of a placeholder (%1 the folder, %L,
// an environment variable between two "%"): a "%" in the program's path
// would swallow the text up to the next "%", and the menu would start
// nothing. "%%" stands for one "%".
std::wstring MenuCommand(const std::wstring& program) {
    std::wstring path;
    for (const wchar_t c : program) {
        path += c;
        if (c == L'%') path += L'%';
    }
    return L"\"" + path + L"\" \"%1\"";
}

}  // namespace

void RegisterFolderMenu() {
    WriteDefaultValue(kMenuKey, msg::shell::kMenuText);
    // Without the program's path the command would start nothing: leave
    // whatever command an earlier start wrote.
    const std::wstring program = ProgramPath();
    if (program.empty()) return;
    WriteDefaultValue(kCommandKey, MenuCommand(program));
}

void RemoveFolderMenu() {
    // The per-user copy goes first: while it exists, HKEY_CLASSES_ROOT shows
    // it in place of the machine's, and the deletion through
    // HKEY_CLASSES_ROOT would reach it rather than the machine's copy (so
    // while it stays, there is no use trying that one).
    DeleteEntry(HKEY_CURRENT_USER, kUserClasses + kMenuKey, msg::shell::kStaysForUser);
    DeleteEntry(HKEY_CLASSES_ROOT, kMenuKey, msg::shell::kStaysForAllUsers);
}
