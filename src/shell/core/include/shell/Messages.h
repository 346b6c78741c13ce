// Every text of the context-menu entry: the menu text Explorer shows, and
// what a removal that failed raises. Portable (no <windows.h>), so that a
// native test can hold the user guide against them. The report of a removal
// that happened is the windows' (ui/Messages.h): they show it.
#pragma once

#include <string>
#include <string_view>

namespace msg::shell {

// The entry's text on every folder's context menu.
constexpr wchar_t kMenuText[] = L"加密/解密文件夹";

// A removal that failed: kNotRemoved + where the entry stays (one of the two
// places + the key's path), then the system's reason on the next line, and,
// for the all-users entry that refused the deletion, a last line that says
// who can delete it: an administrator, when the program does not run as one;
// nobody as things are, when it does (the key's permissions were changed).
constexpr wchar_t kNotRemoved[] = L"未能删除系统右键菜单，";
constexpr wchar_t kStaysForUser[] = L"当前用户的菜单项仍在：HKEY_CURRENT_USER\\";
constexpr wchar_t kStaysForAllUsers[] = L"所有用户的菜单项仍在：HKEY_CLASSES_ROOT\\";
constexpr wchar_t kNeedsAdministrator[] = L"删除所有用户的菜单项需要管理员权限。";
constexpr wchar_t kRefusesAdministrators[] =
    L"这个菜单项的权限不允许删除，以管理员身份运行也一样（它的权限可能被安全软件或其他程序改过）。";

// place: kStaysForUser or kStaysForAllUsers; keyPath: below that root;
// lastLine: kNeedsAdministrator, kRefusesAdministrators or empty (none).
inline std::wstring NotRemoved(std::wstring_view place, std::wstring_view keyPath, std::wstring_view reason,
                               std::wstring_view lastLine) {
    std::wstring text = std::wstring(kNotRemoved).append(place).append(keyPath).append(L"\n").append(reason);
    if (!lastLine.empty()) text.append(L"\n").append(lastLine);
    return text;
}

}  // namespace msg::shell
