// Every text the two windows show: the application's title, the windows'
// captions and controls, the link line and the messages. Portable (no
// <windows.h>), so that a native test can hold the user guide against them;
// composite texts are built here from their fixed parts, and a caller gives
// only the parts that vary (a path, the system's reason).
#pragma once

#include "lock/Messages.h"

#include <string>
#include <string_view>
#include <vector>

namespace msg {

// The application's title: the caption of the error boxes, which show the
// reason of any operation that failed.
constexpr wchar_t kTitle[] = L"鹭汀软件之文件加密";
constexpr wchar_t kCaption[] = L"系统";  // caption of the windows' message boxes

// Encrypt window: caption, controls, link line.
constexpr wchar_t kForm1Caption[] = L"文件夹加密-鹭汀软件2.0";
constexpr wchar_t kForm1Group[] = L" 加密文件夹 ";
constexpr wchar_t kPasswordPrompt[] = L"输入密码：";
constexpr wchar_t kConfirmPrompt[] = L"确认密码：";
constexpr wchar_t kExitButton[] = L"退出";
constexpr wchar_t kRemoveMenuButton[] = L"删除右键";
constexpr wchar_t kLockButton[] = L"加密";
constexpr wchar_t kGuideLink[] = L"点击打开使用说明（程序旁的网页文件）";  // the guide beside the program
constexpr wchar_t kHomePageLink[] = L"点击在浏览器中打开鹭汀软件主页";   // a build with a home page

// Decrypt window: caption and controls (its 退出 is kExitButton).
constexpr wchar_t kForm2Caption[] = L"解密窗口";
constexpr wchar_t kForm2Group[] = L" 解密密码 ";
constexpr wchar_t kUnlockButton[] = L"解密";

// Encrypt window's messages.
constexpr wchar_t kNoFolder[] = L"没有可加密的文件夹，请从文件夹上右键启动加密程序！";
constexpr wchar_t kEmptyPassword[] = L"密码不能为空，请输入你的密码！";
constexpr wchar_t kMismatch[] = L"两次输入的密码不一致，请重新输入！";
constexpr wchar_t kLocked[] = L"文件夹添加密码成功，请牢记您的密码！";
// The link line, when the user guide is not beside the program.
constexpr wchar_t kGuideMissing[] = L"没有找到使用说明：";  // + path + hint
constexpr wchar_t kGuideMissingHint[] = L"\n使用说明随程序发布，请把压缩包中的 folderlock-guide.html 放到程序所在的文件夹。";

inline std::wstring GuideMissing(std::wstring_view guidePath) {
    return std::wstring(kGuideMissing).append(guidePath).append(kGuideMissingHint);
}

// Start-up: a path that arrived in pieces (typed without quotes); + each
// argument on a line of its own, then the lock's "nothing changed" on the
// last line.
constexpr wchar_t kSplitPath[] =
    L"命令行有多个参数，最后一个不是完整路径（路径有空格时要整个放在双引号中）。收到的参数：";

// arguments: those after the program's own name.
inline std::wstring SplitPath(const std::vector<std::wstring>& arguments) {
    std::wstring text = kSplitPath;
    for (const std::wstring& argument : arguments) text.append(L"\n").append(argument);
    return text.append(L"\n").append(lock::kNothingChanged);
}

// Both windows: the context-menu entry removed (删除右键, a double click on
// the decrypt window).
constexpr wchar_t kMenuRemoved[] = L"成功删除系统右键菜单！";
constexpr wchar_t kMenuRemovedCaption[] = L"成功";

// Decrypt window's messages.
constexpr wchar_t kUnlocked[] = L"文件夹解密成功！";
constexpr wchar_t kWrongPassword[] = L"您输入的密码错误，请重新输入密码！";
constexpr wchar_t kNoLockedFolder[] = L"没有可解密的文件夹，请从加密的文件夹上右键启动解密程序！";
constexpr wchar_t kLockedFolderMissing[] = L"没有找到加密的文件夹：";  // + path
// The folder is unlocked but its record stays in dat.ini: kUnlocked, then
// kRecordLeft + the file's path + kRecordLeftReason + the system's reason,
// then kRemoveRecordYourself, each on a line of its own.
constexpr wchar_t kRecordLeft[] = L"但密码记录未能删除，仍在文件“";
constexpr wchar_t kRecordLeftReason[] = L"”中：";
constexpr wchar_t kRemoveRecordYourself[] = L"请删除该文件中 [111] 段的 key 一行，以免他人从中还原密码。";

inline std::wstring LockedFolderMissing(std::wstring_view path) {
    return std::wstring(kLockedFolderMissing).append(path);
}

inline std::wstring UnlockedRecordLeft(std::wstring_view recordPath, std::wstring_view reason) {
    return std::wstring(kUnlocked)
        .append(L"\n")
        .append(kRecordLeft)
        .append(recordPath)
        .append(kRecordLeftReason)
        .append(reason)
        .append(L"\n")
        .append(kRemoveRecordYourself);
}

}  // namespace msg
