// Every text the two windows show the user, in one place.
#pragma once

namespace msg {

constexpr wchar_t kCaption[] = L"系统";  // caption of the windows' message boxes

// Encrypt window.
constexpr wchar_t kNoFolder[] = L"没有可加密的文件夹，请从文件夹上右键启动加密程序！";
constexpr wchar_t kEmptyPassword[] = L"密码不能为空，请输入你的密码！";
constexpr wchar_t kMismatch[] = L"两次输入的密码不一致，请重新输入！";
constexpr wchar_t kLocked[] = L"文件夹添加密码成功，请牢记您的密码！";
// The link line, when the user guide is not beside the program.
constexpr wchar_t kGuideMissing[] = L"没有找到使用说明：";  // + path + hint
constexpr wchar_t kGuideMissingHint[] = L"\n使用说明随程序发布，请把压缩包中的 folderlock-guide.html 放到程序所在的文件夹。";

// Start-up: a path that arrived in pieces (typed without quotes); + each
// argument on a line of its own.
constexpr wchar_t kSplitPath[] =
    L"命令行有多个参数，最后一个不是完整路径（路径有空格时要整个放在双引号中）。收到的参数：";

// Decrypt window.
constexpr wchar_t kUnlocked[] = L"文件夹解密成功！";
constexpr wchar_t kWrongPassword[] = L"您输入的密码错误，请重新输入密码！";
constexpr wchar_t kNoLockedFolder[] = L"没有可解密的文件夹，请从加密的文件夹上右键启动解密程序！";
constexpr wchar_t kLockedFolderMissing[] = L"没有找到加密的文件夹：";  // + path
constexpr wchar_t kStillLocked[] = L"文件夹仍处于加密状态。";
// The folder is unlocked but its record stays in dat.ini: kUnlocked, then
// kRecordLeft + the file's path + kRecordLeftReason + the system's reason,
// then kRemoveRecordYourself, each on a line of its own.
constexpr wchar_t kRecordLeft[] = L"但密码记录未能删除，仍在文件“";
constexpr wchar_t kRecordLeftReason[] = L"”中：";
constexpr wchar_t kRemoveRecordYourself[] = L"请删除该文件中 [111] 段的 key 一行，以免他人从中还原密码。";

}  // namespace msg
