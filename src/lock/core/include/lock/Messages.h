// Every text that locking and unlocking raise or hand to the windows, in one
// place (portable: a native test reads them). Fixed texts are constants;
// composite texts are built by the functions below from their fixed parts,
// so that a test can call them with placeholder parts.
#pragma once

#include <string>
#include <string_view>

namespace msg::lock {

constexpr wchar_t kNothingChanged[] = L"没有做任何改动。";

inline std::wstring Quoted(std::wstring_view path) {
    return std::wstring(L"“").append(path).append(L"”");
}

// The first part of every refusal: what could not be done to which path.
inline std::wstring CannotLock(std::wstring_view path) { return L"无法加密" + Quoted(path) + L"："; }
inline std::wstring CannotUnlock(std::wstring_view path) { return L"无法解密" + Quoted(path) + L"："; }
// The same for a failure after the checks, while acting on the folder.
inline std::wstring CannotLockFolder(std::wstring_view path) { return L"无法加密文件夹" + Quoted(path) + L"："; }
inline std::wstring CannotUnlockFolder(std::wstring_view path) { return L"无法解密文件夹" + Quoted(path) + L"："; }

// Paths refused before anything is touched (after CannotLock / CannotUnlock).
constexpr wchar_t kRoot[] = L"这是驱动器或共享的根目录，不能加密。没有做任何改动。";
constexpr wchar_t kEndsInSeparator[] = L"路径以“\\”结尾，请去掉末尾的分隔符后再试。没有做任何改动。";
constexpr wchar_t kNoName[] = L"路径的最后一段不是文件夹名。没有做任何改动。";
constexpr wchar_t kInvalidPath[] = L"路径无效。没有做任何改动。";
constexpr wchar_t kTrailingDotOrBlank[] = L"文件夹名以“.”或空格结尾，加密后无法恢复。没有做任何改动。";
// A folder locked already (given through its 8.3 alias, which has no ".").
constexpr wchar_t kAlreadyLocked[] =
    L"这个文件夹已经加密了（它的名字以一个“.”结尾）。需要解密时，请在它上面用右键菜单的“加密/解密文件夹”解密。"
    L"没有做任何改动。";
constexpr wchar_t kParentDotOrBlank[] =
    L"路径中有一级文件夹名以“.”或空格结尾，Windows 会把它读成另一个文件夹。没有做任何改动。";
// The folder found on disk through the path is not the one the path names
// (it was renamed or moved just now, or the system gave a path that leads
// elsewhere).
constexpr wchar_t kFoundAnotherFolder[] =
    L"按这个路径在磁盘上找到的是另一个文件夹（它可能刚被改名或移动），为免改错文件夹，没有做任何改动。";
constexpr wchar_t kReservedNameLock[] = L"这是 Windows 保留的设备名，不能加密。没有做任何改动。";
constexpr wchar_t kReservedNameUnlock[] = L"这是 Windows 保留的设备名，不能解密。没有做任何改动。";
constexpr wchar_t kNotLockedPath[] =
    L"这不是加密文件夹的路径（加密文件夹的路径以一个“.”结尾）。没有做任何改动。";
// A locked name such as "Photos ." or "Photos..", which this program never
// gives but another tool may.
constexpr wchar_t kLockedNameDotOrBlank[] =
    L"文件夹名在最后的“.”之前还以空格或“.”结尾，去掉“.”后也打不开，所以没有解密。没有做任何改动。";

// A link: + the folder it leads to, quoted ("" when unknown).
inline std::wstring Link(std::wstring_view target) {
    return L"这是链接（符号链接、目录联接或装载点），改名保护不了它指向的文件夹" +
           (target.empty() ? std::wstring() : Quoted(target)) + L"。没有做任何改动。";
}

// The unlock of a link: + the locked folder it leads to, quoted ("" when
// unknown).
inline std::wstring UnlockLink(std::wstring_view target) {
    return L"这是链接（符号链接、目录联接或装载点），解密会改动链接而不是它指向的加密文件夹" +
           (target.empty() ? std::wstring() : Quoted(target)) + L"。请直接解密那个文件夹。没有做任何改动。";
}

// Folders whose rename breaks Windows or a user's profile; kind names one.
// A kind that starts with a Latin word (Windows, Program Files) is set off
// by a blank, as in the other texts ("这是 Windows 保留的设备名").
inline std::wstring ProtectedFolder(std::wstring_view kind) {
    const bool latin = !kind.empty() && kind.front() < 0x80;
    return std::wstring(latin ? L"这是 " : L"这是") + std::wstring(kind) +
           L"，改名会使 Windows、程序或用户配置出错，不能加密。没有做任何改动。";
}
constexpr wchar_t kWindowsKind[] = L"Windows 系统文件夹";
constexpr wchar_t kProgramFilesKind[] = L"Program Files 文件夹";
constexpr wchar_t kProgramDataKind[] = L"ProgramData 文件夹";
// Every folder inside these belongs to Windows or to an installed program.
constexpr wchar_t kInWindowsKind[] = L"Windows 系统文件夹里的文件夹";
constexpr wchar_t kInProgramFilesKind[] = L"Program Files 文件夹里的文件夹";
constexpr wchar_t kInProgramDataKind[] = L"ProgramData 文件夹里的文件夹";
// AppData\Local\Programs: where programs installed for one user live.
constexpr wchar_t kUserProgramsKind[] = L"用户的程序文件夹（AppData\\Local\\Programs）";
constexpr wchar_t kInUserProgramsKind[] = L"用户的程序文件夹（AppData\\Local\\Programs）里的文件夹";
constexpr wchar_t kUsersKind[] = L"Users 文件夹";
constexpr wchar_t kProfileKind[] = L"用户的配置文件夹";

// The user's shell folders (Desktop, Documents, ...): Windows and programs
// make a missing one again, empty, and the unlock then finds its name taken.
// name: the folder's name as Windows shows it, e.g. "桌面".
inline std::wstring ShellFolder(std::wstring_view name) {
    return L"这是用户的“" + std::wstring(name) +
           L"”文件夹。加密后 Windows 和其他程序会在原处新建一个空的同名文件夹，之后就无法解密，所以不能加密。"
           L"没有做任何改动。";
}

// A folder that holds one of them somewhere below it: renamed, the one inside
// would be made again below the plain name, which the unlock then finds taken.
inline std::wstring HoldsShellFolder(std::wstring_view name) {
    return L"这个文件夹里有用户的“" + std::wstring(name) +
           L"”文件夹。加密后 Windows 和其他程序会在原处重新建立它，之后就无法解密，所以不能加密。"
           L"没有做任何改动。";
}

// The shell folders by the names Windows shows them under.
constexpr wchar_t kDesktopName[] = L"桌面";
constexpr wchar_t kDocumentsName[] = L"文档";
constexpr wchar_t kDownloadsName[] = L"下载";
constexpr wchar_t kPicturesName[] = L"图片";
constexpr wchar_t kMusicName[] = L"音乐";
constexpr wchar_t kVideosName[] = L"视频";
constexpr wchar_t kRoamingAppDataName[] = L"应用数据（AppData\\Roaming）";
constexpr wchar_t kLocalAppDataName[] = L"本地应用数据（AppData\\Local）";
constexpr wchar_t kFavoritesName[] = L"收藏夹";
constexpr wchar_t kLinksName[] = L"链接";
constexpr wchar_t kSavedGamesName[] = L"保存的游戏";
constexpr wchar_t kContactsName[] = L"联系人";
constexpr wchar_t kSearchesName[] = L"搜索";
constexpr wchar_t kOneDriveName[] = L"OneDrive";
constexpr wchar_t kStartMenuName[] = L"「开始」菜单";
constexpr wchar_t kTemplatesName[] = L"模板";
constexpr wchar_t kLocalLowAppDataName[] = L"低权限应用数据（AppData\\LocalLow）";
constexpr wchar_t kProgramsName[] = L"「开始」菜单的程序";
constexpr wchar_t kStartupName[] = L"启动";
constexpr wchar_t kSendToName[] = L"发送到（SendTo）";
constexpr wchar_t kRecentName[] = L"最近使用的项目";
constexpr wchar_t kTempName[] = L"临时文件（Temp）";
constexpr wchar_t kPublicDesktopName[] = L"公用桌面";
constexpr wchar_t kPublicDocumentsName[] = L"公用文档";
constexpr wchar_t kPublicDownloadsName[] = L"公用下载";
constexpr wchar_t kPublicMusicName[] = L"公用音乐";
constexpr wchar_t kPublicPicturesName[] = L"公用图片";
constexpr wchar_t kPublicVideosName[] = L"公用视频";
constexpr wchar_t kCommonStartMenuName[] = L"所有用户的「开始」菜单";
constexpr wchar_t kCommonProgramsName[] = L"所有用户的「开始」菜单的程序";
constexpr wchar_t kCommonStartupName[] = L"所有用户的启动";
constexpr wchar_t kCommonTemplatesName[] = L"所有用户的模板";
constexpr wchar_t kHistoryName[] = L"历史记录";
constexpr wchar_t kInternetCacheName[] = L"Internet 临时文件";
constexpr wchar_t kCookiesName[] = L"Cookie";
constexpr wchar_t kCDBurningName[] = L"临时刻录文件夹";
constexpr wchar_t kLibrariesName[] = L"库";
constexpr wchar_t kNetHoodName[] = L"网络快捷方式";
constexpr wchar_t kPrintHoodName[] = L"打印机快捷方式";
constexpr wchar_t kScreenshotsName[] = L"屏幕截图";

// The folder is or holds the folder of the running program.
constexpr wchar_t kProgramFolder[] =
    L"本程序就在这个文件夹里。加密后右键菜单无法再启动本程序，也就无法用它解密，所以不能加密。"
    L"请先把本程序移到别的文件夹并在那里运行一次。没有做任何改动。";

constexpr wchar_t kBusy[] = L"另一个加密或解密正在处理这个文件夹，请稍后再试。没有做任何改动。";

// Code page 936 (GBK) holds simplified and traditional Chinese, kana, Greek,
// Cyrillic and more; the text names some of what it does not hold and, in
// the user's words, what a password may hold.
constexpr wchar_t kUnencodablePassword[] =
    L"密码中有本程序保存不了的字符，例如表情符号、韩文、泰文或部分生僻字。"
    L"没有做任何改动，请换一个只含中文、英文字母、数字和常用符号的密码。";

// After CannotLockFolder + the system's reason, on a line of its own: what
// is true now.
constexpr wchar_t kLockedRecordMissing[] = L"文件夹已加密，但其中找不到 dat.ini。";
constexpr wchar_t kNotLockedRecordRestored[] = L"文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。";
constexpr wchar_t kNotLockedRecordLeft[] =
    L"文件夹没有加密，保持原名；但其中的 dat.ini 未能恢复原状，现在存有这次写入的密码记录。";
// After CannotUnlockFolder + the system's reason.
constexpr wchar_t kStillLockedUnchanged[] = L"文件夹仍是加密状态，没有改动。";
constexpr wchar_t kLockedFolderGone[] = L"没有找到这个加密文件夹，没有做任何改动。";

// A rename that the system reported done, but the disk does not show: the
// file system (some FAT/exFAT drivers, network shares, sync folders) keeps
// no final "." or changed the name. Follows CannotLockFolder /
// CannotUnlockFolder; then what is true, on a line of its own.
constexpr wchar_t kRenameNotOnDisk[] = L"系统报告改名成功，但磁盘上的文件夹名不是预期的名字（这个磁盘或共享可能不保留名字末尾的“.”）。";
// Neither name shows the folder any more: name is its locked name, whose
// record stays in it.
inline std::wstring FolderNameUnknown(std::wstring_view plainPath) {
    return L"磁盘上既找不到" + Quoted(plainPath) + L"，也找不到加密后的名字；请在其所在的文件夹中查看它现在的名字。";
}

// A record that cannot be read: + the reason, then this on a line of its own.
constexpr wchar_t kStillLocked[] = L"文件夹仍处于加密状态。";

// A record whose hex is not whole blocks of 16 digits.
inline std::wstring RecordDamaged(std::wstring_view recordPath, std::size_t digits) {
    return L"文件" + Quoted(recordPath) + L"中的密码记录已损坏：它有 " + std::to_wstring(digits) +
           L" 位十六进制数字，不是 16 的整数倍。任何密码都不能用这个记录解密。";
}

// A record read through a path that is no locked path.
inline std::wstring NotALockedPath(std::wstring_view path) {
    return Quoted(path) + L"不是加密文件夹的路径（加密文件夹的路径以一个“.”结尾）。";
}

}  // namespace msg::lock
