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
// for the all-users entry that only an administrator may delete, a last line
// that says so.
constexpr wchar_t kNotRemoved[] = L"未能删除系统右键菜单，";
constexpr wchar_t kStaysForUser[] = L"当前用户的菜单项仍在：HKEY_CURRENT_USER\\";
constexpr wchar_t kStaysForAllUsers[] = L"所有用户的菜单项仍在：HKEY_CLASSES_ROOT\\";
constexpr wchar_t kNeedsAdministrator[] = L"删除所有用户的菜单项需要管理员权限。";

// place: kStaysForUser or kStaysForAllUsers; keyPath: below that root.
inline std::wstring NotRemoved(std::wstring_view place, std::wstring_view keyPath, std::wstring_view reason,
                               bool needsAdministrator) {
    std::wstring text = std::wstring(kNotRemoved).append(place).append(keyPath).append(L"\n").append(reason);
    if (needsAdministrator) text.append(L"\n").append(kNeedsAdministrator);
    return text;
}

}  // namespace msg::shell
