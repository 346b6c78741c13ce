// The names, paths and neighbours a lock meets in real use, on real folders:
// a folder reached through its 8.3 alias, in other letter case or by a
// relative path keeps its own name; paths that would reach another folder,
// a device or a link are refused before anything is touched; one lock or
// unlock acts on a folder at a time; the temporary files of a rewrite cut
// off by a crash are removed by the next operation.
#include "lock/FolderLock.h"
#include "lock/Messages.h"
#include "lock/PasswordRecord.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "win/ImportPatch.h"
#include "win/TestFolders.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[MAX_PATH] = {};
    GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return buffer;
}

using Names = std::vector<std::wstring>;

// Every entry below dir with its attributes and, for files, its bytes.
using Tree = std::map<std::wstring, std::pair<DWORD, std::string>>;

void TreeInto(Tree& tree, const std::wstring& dir, const std::wstring& prefix) {
    for (const std::wstring& name : ListNames(dir)) {
        const std::wstring path = dir + L"\\" + name;
        const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
        const bool directory = IsDirectory(path);
        tree[prefix + name] = {attributes, directory ? std::string() : ReadBytes(path)};
        if (directory) TreeInto(tree, path, prefix + name + L"\\");
    }
}

Tree TreeOf(const std::wstring& dir) {
    Tree tree;
    TreeInto(tree, dir, L"");
    return tree;
}

// The message of the Exception that call raises; "" when it raises none.
std::wstring ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return Utf8ToWide(e.what());
    }
    return {};
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The 8.3 alias of an entry, as the file system lists it ("" when it has none).
std::wstring ShortName(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Extended(path).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    return data.cAlternateFileName;
}

class FolderNamesTest : public TempFolderTest {
protected:
    std::wstring Locked(const std::wstring& folder) { return folder + L"."; }
    void LockByRename(const std::wstring& folder) {
        ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(folder + L".").c_str()));
    }
};

// ---- the folder's own name, whatever the path's form ----

struct NameCase {
    const char* what;
    std::wstring name;                                         // the folder on disk
    std::function<std::wstring(const std::wstring&)> lockArg;  // path given to LockFolder, from the folder's path
    std::function<std::wstring(const std::wstring&)> unlockArg;
};

// A path given through the 8.3 alias or in other letter case lost the
// folder's long name or its case for good.
TEST_F(FolderNamesTest, LockAndUnlockKeepTheFoldersOwnName) {
    const auto upper = [](std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
        return text;
    };
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
        return text;
    };
    const std::wstring root = root_;
    const NameCase cases[] = {
        {"8.3 alias", L"Long Folder Name Here",
         [](const std::wstring& f) { return f.substr(0, f.rfind(L'\\') + 1) + ShortName(f); },
         [](const std::wstring& f) { return f + L"."; }},
        {"upper case, unlocked in lower case", L"Photos", [&](const std::wstring&) { return root + L"\\" + upper(L"Photos"); },
         [&](const std::wstring&) { return root + L"\\" + lower(L"Photos") + L"."; }},
        {"lower case Chinese and Latin", L"我的 Photos 2024", [&](const std::wstring&) { return root + L"\\我的 photos 2024"; },
         [&](const std::wstring&) { return root + L"\\我的 PHOTOS 2024."; }},
        {"relative path in other case", L"Relative Case",
         [](const std::wstring&) { return std::wstring(L"relative CASE"); },
         [](const std::wstring&) { return std::wstring(L"RELATIVE case."); }},
    };
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring folder = MakeFolder(c.name);
        const std::wstring lockArg = c.lockArg(folder);
        ASSERT_NE(lockArg, folder) << "the case must give another form of the path";
        const auto files = Snapshot(folder);

        LockFolder(lockArg, L"abc");
        EXPECT_EQ(Names{c.name + L"."}, ListNames(root_)) << WideToUtf8(lockArg);
        EXPECT_EQ("[111]\r\nkey=84FAABF62CFF447E\r\n", ReadBytes(folder + L".\\dat.ini"));

        const LockResult unlocked = UnlockFolder(c.unlockArg(folder), L"abc");
        EXPECT_EQ(LockOutcome::Unlocked, unlocked.outcome);
        EXPECT_TRUE(unlocked.folder.ends_with(L"\\" + c.name)) << WideToUtf8(unlocked.folder);
        EXPECT_EQ(Names{c.name}, ListNames(root_));
        EXPECT_EQ(files, Snapshot(folder)) << "the folder's files as before, the record removed";
        RemoveTree(folder);
    }
    SetCurrentDirectoryW(saved);
}

// ---- refused before anything is touched ----

struct RefusalCase {
    const char* what;
    std::wstring arg;      // below root_
    const wchar_t* says;   // part of the message
    bool unlock = false;   // UnlockFolder instead of LockFolder
    bool alias = false;    // arg names the entry; its 8.3 alias is given
};

TEST_F(FolderNamesTest, PathsThatReachAnotherFolderOrADeviceAreRefused) {
    MakeFolder(L"Outer");
    MakeFolder(L"Outer\\Inner");
    MakeFolder(L"nul_");
    // Names no lock may take, reached through their 8.3 aliases: a locked
    // folder (its record of "abc" inside), a name ending in a blank, a
    // device name before the first ".".
    MakeDir(root_ + L"\\Long Locked Name.");
    WriteBytes(root_ + L"\\Long Locked Name.\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
    MakeDir(root_ + L"\\Trailing Blank ");
    MakeDir(root_ + L"\\nul.backup folder");
    MakeDir(root_ + L"\\nul.tar.gz");
    // A locked folder of another tool whose name ends in a blank before the ".".
    MakeDir(root_ + L"\\Photos .");
    WriteBytes(root_ + L"\\Photos .\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
    const wchar_t kDevice[] = L"保留的设备名";
    const RefusalCase cases[] = {
        {"nul", L"nul", kDevice},
        {"con", L"con", kDevice},
        {"aux", L"AUX", kDevice},
        {"com1", L"com1", kDevice},
        {"lpt1", L"lpt1", kDevice},
        {"nul with an extension", L"nul.txt", kDevice},
        {"nul with two extensions", L"nul.tar.gz", kDevice},
        {"unlock of nul.", L"nul.", L"保留的设备名，不能解密", true},
        {"unlock of nul.tar.gz.", L"nul.tar.gz.", L"保留的设备名，不能解密", true},
        {"a locked name through its alias", L"Long Locked Name.", L"这个文件夹已经加密了", false, true},
        {"a name ending in a blank through its alias", L"Trailing Blank ", L"文件夹名以“.”或空格结尾", false, true},
        {"a device name through its alias", L"nul.backup folder", L"保留的设备名，不能加密", false, true},
        {"parent ending in a dot", L"Outer.\\Inner", L"以“.”或空格结尾，Windows 会把它读成另一个文件夹。"},
        {"parent ending in a blank", L"Outer \\Inner", L"以“.”或空格结尾，Windows 会把它读成另一个文件夹。"},
        {"unlock through a parent ending in a dot", L"Outer.\\Inner.", L"读成另一个文件夹", true},
        {"unlock of a name with a blank before the dot", L"Photos .", L"最后的“.”之前还以空格或“.”结尾", true},
    };
    const Tree before = TreeOf(root_);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring arg = root_ + L"\\" + c.arg;
        if (c.alias) {
            const std::wstring alias = ShortName(arg);
            ASSERT_FALSE(alias.empty()) << "no 8.3 alias: the case cannot be tried";
            arg = root_ + L"\\" + alias;
        }
        const std::wstring error = c.unlock ? ErrorOf([&] { UnlockFolder(arg, L"abc"); })
                                            : ErrorOf([&] { LockFolder(arg, L"abc"); });
        EXPECT_TRUE(Contains(error, c.says)) << WideToUtf8(error);
        EXPECT_TRUE(Contains(error, L"没有做任何改动")) << WideToUtf8(error);
        EXPECT_TRUE(before == TreeOf(root_)) << "something was touched";
    }
}

// A folder inside a locked folder, named through the locked folder's 8.3
// alias or a \\?\ path: the path the system gives back for the parent may
// lack its final "." (Wine drops it), and so lead to the plain twin beside
// it, or nowhere. Neither may be locked or unlocked in its place.
TEST_F(FolderNamesTest, AFolderInsideALockedFolderIsNotTakenForItsTwin) {
    const std::wstring outer = root_ + L"\\Outer Long Name";
    for (const bool twin : {true, false}) {
        SCOPED_TRACE(twin ? "with a plain twin" : "without a twin");
        MakeDir(outer + L".");
        MakeDir(outer + L".\\Inner");
        MakeDir(outer + L".\\Locked Inner.");
        WriteBytes(outer + L".\\Locked Inner.\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
        if (twin) {
            MakeDir(outer);
            MakeDir(outer + L"\\Inner");
            MakeDir(outer + L"\\Locked Inner.");
            WriteBytes(outer + L"\\Locked Inner.\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
        }
        const std::wstring alias = ShortName(outer + L".");
        ASSERT_FALSE(alias.empty()) << "no 8.3 alias: the case cannot be tried";
        const std::wstring throughAlias = root_ + L"\\" + alias;
        const std::wstring extended = L"\\\\?\\" + outer + L".";
        const Tree before = TreeOf(root_);
        const std::pair<std::wstring, bool> cases[] = {
            {throughAlias + L"\\Inner", false},
            {extended + L"\\Inner", false},
            {throughAlias + L"\\Locked Inner.", true},
            {extended + L"\\Locked Inner.", true},
        };
        for (const auto& [path, unlock] : cases) {
            SCOPED_TRACE(WideToUtf8(path));
            const std::wstring error = unlock ? ErrorOf([&] { UnlockFolder(path, L"abc"); })
                                              : ErrorOf([&] { LockFolder(path, L"abc"); });
            EXPECT_EQ((unlock ? msg::lock::CannotUnlock(path) : msg::lock::CannotLock(path)) +
                          msg::lock::kParentDotOrBlank,
                      error);
            EXPECT_TRUE(before == TreeOf(root_)) << "something was touched";
        }
        RemoveTree(outer + L".");
        if (twin) RemoveTree(outer);
    }
}

// The folders whose rename breaks Windows or a profile, reached the way a
// user may type them: other case, the 8.3 alias, through ".." .
TEST_F(FolderNamesTest, SystemAndProfileFoldersAreRefused) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring windowsUpper = windows;
    for (wchar_t& c : windowsUpper) c = static_cast<wchar_t>(towupper(c));
    const std::wstring profile = Environment(L"USERPROFILE");
    const std::wstring users = profile.substr(0, profile.rfind(L'\\'));
    const std::wstring programFiles = Environment(L"ProgramFiles");
    const std::wstring programFilesAlias =
        ShortName(programFiles).empty() ? std::wstring()
                                        : programFiles.substr(0, programFiles.rfind(L'\\') + 1) + ShortName(programFiles);
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {windowsUpper, L"Windows 系统文件夹"},
        {programFiles, L"Program Files"},
        {programFilesAlias, L"Program Files"},
        {Environment(L"ProgramFiles(x86)"), L"Program Files"},
        {Environment(L"ProgramData"), L"ProgramData"},
        {users, L"Users 文件夹"},
        {profile, L"用户的配置文件夹"},
        {users + L"\\Public", L"用户的配置文件夹"},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(WideToUtf8(path));
        if (path.empty() || !IsDirectory(path)) {
            ADD_FAILURE() << "the folder is missing from the test prefix: the case was not tried";
            continue;
        }
        const bool recordBefore = Exists(path + L"\\dat.ini");
        const std::wstring error = ErrorOf([&] { LockFolder(path, L"abc"); });
        EXPECT_TRUE(Contains(error, says)) << WideToUtf8(error);
        EXPECT_TRUE(Contains(error, L"不能加密。没有做任何改动。")) << WideToUtf8(error);
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        EXPECT_EQ(recordBefore, Exists(path + L"\\dat.ini"));
        // Should the refusal fail, the prefix gets its folder back, so that
        // the tests after this one still find their temp folder.
        if (!IsDirectory(path) && IsDirectory(path + L".")) {
            MoveFileW(Extended(path + L".").c_str(), Extended(path).c_str());
        }
    }
    // A folder inside a profile is the user's own and locks as any other.
    const std::wstring inside = root_ + L"\\inside";
    MakeFolder(L"inside");
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(inside, L"abc"); }));
    EXPECT_EQ(Names{L"inside."}, ListNames(root_));
}

// Every folder inside the Windows folder, Program Files and ProgramData
// belongs to Windows or a program, at any depth and through any path form.
// The folders made here are the test's own; System32 is tried too, as it is
// refused before anything is written.
TEST_F(FolderNamesTest, FoldersInsideWindowsAndProgramFoldersAreRefused) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring own = L"\\folderlock test " + std::to_wstring(GetCurrentProcessId());
    const auto upper = [](std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
        return text;
    };
    namespace text = msg::lock;
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {upper(std::wstring(windows) + L"\\System32"), text::kInWindowsKind},
        {std::wstring(windows) + own, text::kInWindowsKind},
        {std::wstring(windows) + own + L"\\deeper", text::kInWindowsKind},
        {Environment(L"ProgramFiles") + L"\\Common Files", text::kInProgramFilesKind},
        {Environment(L"ProgramFiles") + own, text::kInProgramFilesKind},
        {Environment(L"ProgramFiles(x86)") + own, text::kInProgramFilesKind},
        {Environment(L"ProgramData") + own, text::kInProgramDataKind},
        {Environment(L"LOCALAPPDATA") + L"\\Programs", text::kUserProgramsKind},
        {Environment(L"LOCALAPPDATA") + L"\\Programs" + own, text::kInUserProgramsKind},
    };
    std::vector<std::wstring> made;
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(WideToUtf8(path));
        if (!IsDirectory(path)) {
            MakeDir(path);
            made.push_back(path);
        }
        const bool recordBefore = Exists(path + L"\\dat.ini");
        EXPECT_EQ(text::CannotLock(path) + text::ProtectedFolder(kind),
                  ErrorOf([&] { LockFolder(path, L"abc"); }));
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        EXPECT_EQ(recordBefore, Exists(path + L"\\dat.ini"));
        if (!IsDirectory(path) && IsDirectory(path + L".")) {
            MoveFileW(Extended(path + L".").c_str(), Extended(path).c_str());
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveTree(*it);
}

// Every folder right in the Users folder is a profile, whether or not the
// profile list names it; a folder right in one's own profile is not.
TEST_F(FolderNamesTest, EveryFolderInTheUsersFolderIsAProfileButNotOneInOwnProfile) {
    const std::wstring profile = Environment(L"USERPROFILE");
    ASSERT_FALSE(profile.empty());
    const std::wstring users = profile.substr(0, profile.rfind(L'\\'));
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
    std::vector<std::wstring> made;
    const auto ensure = [&](const std::wstring& path) {
        if (!IsDirectory(path)) {
            MakeDir(path);
            made.push_back(path);
        }
    };
    const std::wstring other = users + L"\\another-user-" + suffix;
    const std::wstring defaultProfile = users + L"\\Default";
    ensure(other);
    ensure(defaultProfile);
    for (const std::wstring& path : {other, defaultProfile}) {
        SCOPED_TRACE(WideToUtf8(path));
        const std::wstring error = ErrorOf([&] { LockFolder(path, L"abc"); });
        EXPECT_TRUE(Contains(error, L"用户的配置文件夹")) << WideToUtf8(error);
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        EXPECT_FALSE(Exists(path + L"\\dat.ini"));
        if (!IsDirectory(path) && IsDirectory(path + L".")) {
            MoveFileW(Extended(path + L".").c_str(), Extended(path).c_str());
        }
    }
    const std::wstring own = profile + L"\\own-folder-" + suffix;
    MakeDir(own);
    made.push_back(own);
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(own, L"abc"); }));
    EXPECT_TRUE(Exists(own + L"."));
    if (Exists(own + L".")) {
        EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(own + L".", L"abc").outcome);
    }
    for (const std::wstring& path : made) RemoveTree(path);
}

// The user's shell folders, where the system says they are, in every path
// form: Windows and programs would make a missing one again, and the unlock
// would then find its name taken.
TEST_F(FolderNamesTest, TheUsersShellFoldersAreRefused) {
    const std::wstring profile = Environment(L"USERPROFILE");
    const std::wstring appData = Environment(L"APPDATA");
    const std::wstring localAppData = Environment(L"LOCALAPPDATA");
    const auto upper = [](std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
        return text;
    };
    // The six that the test prefix makes real folders, and the application
    // data folders, which every profile has.
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {profile + L"\\Desktop", msg::lock::kDesktopName},
        {profile + L"\\Documents", msg::lock::kDocumentsName},
        {upper(profile + L"\\Downloads"), msg::lock::kDownloadsName},
        {profile + L"\\Music", msg::lock::kMusicName},
        {profile + L"\\Pictures", msg::lock::kPicturesName},
        {profile + L"\\Videos", msg::lock::kVideosName},
        {appData, msg::lock::kRoamingAppDataName},
        {localAppData, msg::lock::kLocalAppDataName},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(WideToUtf8(path));
        ASSERT_TRUE(IsDirectory(path)) << "missing or not a real folder in the test prefix";
        const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
        ASSERT_EQ(0u, attributes & FILE_ATTRIBUTE_REPARSE_POINT) << "still a link: the prefix was not prepared";
        const bool recordBefore = Exists(path + L"\\dat.ini");
        const std::wstring error = ErrorOf([&] { LockFolder(path, L"abc"); });
        EXPECT_EQ(msg::lock::CannotLock(path) + msg::lock::ShellFolder(name), error);
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        EXPECT_EQ(recordBefore, Exists(path + L"\\dat.ini"));
        if (!IsDirectory(path) && IsDirectory(path + L".")) {
            MoveFileW(Extended(path + L".").c_str(), Extended(path).c_str());
        }
    }
    // Documents moved elsewhere: the folder in its new place is refused, the
    // one it left is an ordinary folder again.
    {
        const std::wstring moved = root_ + L"\\我的文档";
        MakeDir(moved);
        const wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        HKEY folders = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                                 nullptr, &folders, nullptr));
        wchar_t before[MAX_PATH] = {};
        DWORD size = sizeof before;
        DWORD type = 0;
        const bool hadValue = RegQueryValueExW(folders, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(before),
                                               &size) == ERROR_SUCCESS;
        RegSetValueExW(folders, L"Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(moved.c_str()),
                       static_cast<DWORD>((moved.size() + 1) * sizeof(wchar_t)));
        const std::wstring refused = ErrorOf([&] { LockFolder(moved, L"abc"); });
        const std::wstring left = profile + L"\\Documents";
        const std::wstring accepted = ErrorOf([&] { LockFolder(left, L"abc"); });
        const bool leftLocked = IsDirectory(left + L".");
        if (leftLocked) UnlockFolder(left + L".", L"abc");
        if (hadValue) {
            RegSetValueExW(folders, L"Personal", 0, type, reinterpret_cast<const BYTE*>(before), size);
        } else {
            RegDeleteValueW(folders, L"Personal");
        }
        RegCloseKey(folders);
        EXPECT_EQ(msg::lock::CannotLock(moved) + msg::lock::ShellFolder(msg::lock::kDocumentsName), refused);
        EXPECT_EQ(L"", accepted);
        EXPECT_TRUE(leftLocked);
        EXPECT_TRUE(IsDirectory(left)) << "unlocked again";
    }
    // A folder inside one of them is the user's own.
    const std::wstring inside = profile + L"\\Documents\\inside-" + std::to_wstring(GetCurrentProcessId());
    MakeDir(inside);
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(inside, L"abc"); }));
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(inside + L".", L"abc").outcome);
    RemoveTree(inside);
}

// Every shell folder of the user and of all users that the lock must refuse,
// listed here by the system's own names (knownfolders.h), apart from the
// lock's table: a folder missing from that table fails here. Each is tried
// where the system says it is, made for the test when the prefix lacks it.
// A folder that lies in a system folder (the all-users Start Menu in
// ProgramData) may be refused as that.
TEST_F(FolderNamesTest, EveryShellFolderOfTheListIsRefused) {
    namespace text = msg::lock;
    const std::pair<const GUID*, const wchar_t*> expected[] = {
        {&FOLDERID_Desktop, text::kDesktopName},
        {&FOLDERID_Documents, text::kDocumentsName},
        {&FOLDERID_Downloads, text::kDownloadsName},
        {&FOLDERID_Pictures, text::kPicturesName},
        {&FOLDERID_Music, text::kMusicName},
        {&FOLDERID_Videos, text::kVideosName},
        {&FOLDERID_RoamingAppData, text::kRoamingAppDataName},
        {&FOLDERID_LocalAppData, text::kLocalAppDataName},
        {&FOLDERID_LocalAppDataLow, text::kLocalLowAppDataName},
        {&FOLDERID_Favorites, text::kFavoritesName},
        {&FOLDERID_Links, text::kLinksName},
        {&FOLDERID_SavedGames, text::kSavedGamesName},
        {&FOLDERID_Contacts, text::kContactsName},
        {&FOLDERID_SavedSearches, text::kSearchesName},
        {&FOLDERID_SkyDrive, text::kOneDriveName},
        {&FOLDERID_StartMenu, text::kStartMenuName},
        {&FOLDERID_Programs, text::kProgramsName},
        {&FOLDERID_Startup, text::kStartupName},
        {&FOLDERID_SendTo, text::kSendToName},
        {&FOLDERID_Recent, text::kRecentName},
        {&FOLDERID_Templates, text::kTemplatesName},
        {&FOLDERID_History, text::kHistoryName},
        {&FOLDERID_InternetCache, text::kInternetCacheName},
        {&FOLDERID_Cookies, text::kCookiesName},
        {&FOLDERID_CDBurning, text::kCDBurningName},
        {&FOLDERID_Libraries, text::kLibrariesName},
        {&FOLDERID_NetHood, text::kNetHoodName},
        {&FOLDERID_PrintHood, text::kPrintHoodName},
        {&FOLDERID_Screenshots, text::kScreenshotsName},
        {&FOLDERID_PublicDesktop, text::kPublicDesktopName},
        {&FOLDERID_PublicDocuments, text::kPublicDocumentsName},
        {&FOLDERID_PublicDownloads, text::kPublicDownloadsName},
        {&FOLDERID_PublicMusic, text::kPublicMusicName},
        {&FOLDERID_PublicPictures, text::kPublicPicturesName},
        {&FOLDERID_PublicVideos, text::kPublicVideosName},
        {&FOLDERID_CommonStartMenu, text::kCommonStartMenuName},
        {&FOLDERID_CommonPrograms, text::kCommonProgramsName},
        {&FOLDERID_CommonStartup, text::kCommonStartupName},
        {&FOLDERID_CommonTemplates, text::kCommonTemplatesName},
    };
    int tried = 0;
    for (const auto& [id, name] : expected) {
        PWSTR found = nullptr;
        const HRESULT result = SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &found);
        const std::wstring path = SUCCEEDED(result) && found ? found : L"";
        CoTaskMemFree(found);
        SCOPED_TRACE(WideToUtf8(std::wstring(name) + L" at " + path));
        if (path.empty()) continue;  // the system names none: nothing to lock
        ++tried;
        std::vector<std::wstring> made;
        for (std::size_t end = path.find(L'\\', 3); ; end = path.find(L'\\', end + 1)) {
            const std::wstring part = path.substr(0, end);
            if (!IsDirectory(part)) {
                MakeDir(part);
                made.push_back(part);
            }
            if (end == std::wstring::npos) break;
        }
        const std::wstring error = ErrorOf([&] { LockFolder(path, L"abc"); });
        const bool asShellFolder = error == text::CannotLock(path) + text::ShellFolder(name);
        const bool asSystemFolder = error.starts_with(text::CannotLock(path) + L"这是") &&
                                    Contains(error, L"改名会使 Windows、程序或用户配置出错");
        EXPECT_TRUE(asShellFolder || asSystemFolder) << WideToUtf8(error);
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        if (!IsDirectory(path) && IsDirectory(path + L".")) UnlockFolder(path + L".", L"abc");
        for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(Extended(*it).c_str());
    }
    EXPECT_GE(tried, 30) << "the system named too few of them: the test proves little";
}

// A shell folder that the test above does not try, and folders that hold
// one: renamed, the one inside is made again below the plain name (Wine
// makes AppData\Roaming and \Local again at once), and the unlock finds
// that name taken. Folders missing from the prefix are made: the system
// names them all the same.
TEST_F(FolderNamesTest, FoldersThatAreOrHoldShellFoldersAreRefused) {
    const std::wstring appData = Environment(L"APPDATA");
    const std::wstring appDataRoot = appData.substr(0, appData.rfind(L'\\'));
    const std::wstring publicFolder = Environment(L"PUBLIC");
    wchar_t tempBuffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, tempBuffer);
    std::wstring temp = tempBuffer;
    if (temp.ends_with(L'\\')) temp.pop_back();
    ASSERT_FALSE(appData.empty());
    ASSERT_FALSE(publicFolder.empty());
    namespace text = msg::lock;
    const std::wstring windowsRoaming = appData + L"\\Microsoft\\Windows";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {appDataRoot, text::HoldsShellFolder(text::kRoamingAppDataName)},
        {appDataRoot + L"\\LocalLow", text::ShellFolder(text::kLocalLowAppDataName)},
        {appData + L"\\Microsoft", text::HoldsShellFolder(text::kStartMenuName)},
        {appDataRoot + L"\\Local\\Microsoft", text::HoldsShellFolder(text::kHistoryName)},
        {windowsRoaming + L"\\Start Menu\\Programs", text::ShellFolder(text::kProgramsName)},
        {windowsRoaming + L"\\SendTo", text::ShellFolder(text::kSendToName)},
        {publicFolder + L"\\Desktop", text::ShellFolder(text::kPublicDesktopName)},
        {temp, text::ShellFolder(text::kTempName)},
    };
    std::vector<std::wstring> made;
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(WideToUtf8(path));
        if (!IsDirectory(path)) {
            MakeDir(path);
            made.push_back(path);
        }
        const bool recordBefore = Exists(path + L"\\dat.ini");
        const std::wstring error = ErrorOf([&] { LockFolder(path, L"abc"); });
        EXPECT_EQ(msg::lock::CannotLock(path) + says, error);
        EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
        EXPECT_FALSE(Exists(path + L"."));
        EXPECT_EQ(recordBefore, Exists(path + L"\\dat.ini"));
        if (!IsDirectory(path) && IsDirectory(path + L".")) {
            MoveFileW(Extended(path + L".").c_str(), Extended(path).c_str());
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(Extended(*it).c_str());
    // A folder beside them whose name only starts like one of theirs is an
    // ordinary folder.
    const std::wstring beside = appDataRoot + L"X" + std::to_wstring(GetCurrentProcessId());
    MakeDir(beside);
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(beside, L"abc"); }));
    if (IsDirectory(beside + L".")) UnlockFolder(beside + L".", L"abc");
    RemoveTree(beside);
}

// A link: its rename would leave the folder it leads to open under its own
// name. The test run makes the link beforehand where the system cannot
// (tests/e2e: a Unix symbolic link in Wine's drive C); without one the test
// fails, for it would prove nothing.
TEST_F(FolderNamesTest, ALinkIsRefusedNamingTheFolderItLeadsTo) {
    const std::wstring dir = L"C:\\folderlock links";
    const std::wstring link = dir + L"\\链接";
    const std::wstring target = dir + L"\\实际的文件夹";
    const auto isLink = [&] {
        const DWORD attributes = GetFileAttributesW(Extended(link).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    };
    if (!isLink()) {
        CreateDirectoryW(dir.c_str(), nullptr);
        CreateDirectoryW(target.c_str(), nullptr);
        CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 2 /* unprivileged */);
    }
    ASSERT_TRUE(isLink()) << "no link to a folder can be made here";
    const Tree before = TreeOf(target);
    for (const std::wstring& given : {link, dir + L"\\链接\\..\\链接"}) {
        SCOPED_TRACE(WideToUtf8(given));
        EXPECT_EQ(msg::lock::CannotLock(given) + msg::lock::Link(target),
                  ErrorOf([&] { LockFolder(given, L"abc"); }));
        EXPECT_TRUE(isLink());
        EXPECT_FALSE(Exists(link + L"."));
        EXPECT_TRUE(before == TreeOf(target)) << "the folder it leads to was touched";
    }
}

// ---- one folder under several names ----
//
// The test run makes the names (tests/win/CMakeLists.txt, name_forms): M:
// and N: both name C:\folderlock drives, as SUBST or a share mapped twice do
// on Windows; C:\folderlock links\链接 is a link to 实际的文件夹 beside it;
// C:\folderlock twins holds Photos and PHOTOS, two folders.

// Moves one of the user's shell folders (its value under User Shell
// Folders) for as long as it lives.
class MovedShellFolder {
public:
    MovedShellFolder(const wchar_t* value, const std::wstring& path) : value_(value) {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr);
        DWORD size = sizeof before_;
        had_ = RegQueryValueExW(key_, value, nullptr, &type_, reinterpret_cast<BYTE*>(before_), &size) ==
               ERROR_SUCCESS;
        size_ = size;
        RegSetValueExW(key_, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    MovedShellFolder(const MovedShellFolder&) = delete;
    MovedShellFolder& operator=(const MovedShellFolder&) = delete;
    ~MovedShellFolder() {
        if (had_) {
            RegSetValueExW(key_, value_, 0, type_, reinterpret_cast<const BYTE*>(before_), size_);
        } else {
            RegDeleteValueW(key_, value_);
        }
        RegCloseKey(key_);
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const wchar_t* value_;
    HKEY key_ = nullptr;
    wchar_t before_[MAX_PATH] = {};
    DWORD size_ = 0;
    DWORD type_ = 0;
    bool had_ = false;
};

// Fault fixed: Documents moved to N:\data\docs was locked as M:\data\docs,
// and so was the folder that holds it (the names were compared as text);
// Documents reached through a link in its path was locked under its real
// path, or the other way round. Windows then made a new, empty Documents,
// and the unlock found the name taken.
TEST_F(FolderNamesTest, AShellFolderIsRefusedUnderEveryNameOfIt) {
    ASSERT_TRUE(IsDirectory(L"M:\\") && IsDirectory(L"N:\\")) << "the test run did not make the drive letters";
    const std::wstring data = L"data-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring drives = L"C:\\folderlock drives\\" + data;
    const std::wstring docs = L"docs-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring real = L"C:\\folderlock links\\实际的文件夹\\" + docs;
    const std::wstring linked = L"C:\\folderlock links\\链接\\" + docs;
    MakeDir(drives);
    MakeDir(drives + L"\\docs");
    MakeDir(real);
    namespace text = msg::lock;
    const std::wstring is = text::ShellFolder(text::kDocumentsName);
    const std::wstring holds = text::HoldsShellFolder(text::kDocumentsName);
    struct Case {
        std::wstring registered;
        std::vector<std::pair<std::wstring, std::wstring>> attempts;  // path, reason
    };
    const Case cases[] = {
        {L"N:\\" + data + L"\\docs",
         {{L"M:\\" + data + L"\\docs", is},
          {L"N:\\" + data + L"\\docs", is},
          {drives + L"\\docs", is},
          {L"M:\\" + data, holds},
          {drives, holds}}},
        {linked, {{real, is}, {linked, is}}},
        {real, {{linked, is}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(L"Documents at " + c.registered));
        const MovedShellFolder moved(L"Personal", c.registered);
        for (const auto& [path, reason] : c.attempts) {
            SCOPED_TRACE(WideToUtf8(path));
            EXPECT_EQ(text::CannotLock(path) + reason, ErrorOf([&] { LockFolder(path, L"abc"); }));
            EXPECT_TRUE(IsDirectory(path)) << "still there under its name";
            EXPECT_FALSE(Exists(path + L"\\dat.ini"));
            if (!IsDirectory(path) && IsDirectory(path + L".")) UnlockFolder(path + L".", L"abc");
        }
    }
    RemoveTree(drives);
    RemoveTree(real);
}

// Fault fixed: in a folder where names are case-sensitive, Photos was locked,
// the check after the rename found PHOTOS under the plain name, took the
// rename for failed and "restored" dat.ini through that name: PHOTOS's
// dat.ini was overwritten (or deleted, when Photos had none), and the box
// said the folder was not locked although it was.
TEST_F(FolderNamesTest, ACaseTwinIsNeverTakenForTheFolder) {
    // A pair that no run of this test has used yet (Wine cannot make one
    // again: it takes PHOTOS for the name Photos).
    const auto unused = [] {
        for (int i = 1; i <= 6; ++i) {
            const std::wstring pair = L"C:\\folderlock twins\\" + std::to_wstring(i);
            if (ListNames(pair) == Names{L"PHOTOS", L"Photos"} && ListNames(pair + L"\\PHOTOS").empty()) return pair;
        }
        return std::wstring();
    };
    const std::string theirs = "[view]\r\nmode=thumbnails\r\n";
    const std::string own = "[111]\r\nother=1\r\n";
    for (const bool ownRecordFile : {false, true}) {
        SCOPED_TRACE(ownRecordFile ? "Photos has a dat.ini" : "Photos has none");
        const std::wstring dir = unused();
        ASSERT_FALSE(dir.empty()) << "the test run did not make enough twins";
        const std::wstring folder = dir + L"\\Photos";
        const std::wstring twin = dir + L"\\PHOTOS";
        WriteBytes(twin + L"\\dat.ini", theirs);
        if (ownRecordFile) WriteBytes(folder + L"\\dat.ini", own);
        EXPECT_EQ(L"", ErrorOf([&] { LockFolder(folder, L"abc"); }));
        EXPECT_EQ((Names{L"PHOTOS", L"Photos."}), ListNames(dir));
        EXPECT_EQ(theirs, ReadBytes(twin + L"\\dat.ini"));
        // The unlock renames the folder back where the system lets the twin
        // keep its name beside it (Windows); where it takes the name for
        // taken (Wine), the folder stays locked, and the box says so.
        const std::wstring error = ErrorOf([&] { UnlockFolder(folder + L".", L"abc"); });
        if (error.empty()) {
            EXPECT_EQ((Names{L"PHOTOS", L"Photos"}), ListNames(dir));
            EXPECT_EQ(ownRecordFile, Exists(folder + L"\\dat.ini"));
        } else {
            EXPECT_TRUE(Contains(error, msg::lock::kStillLockedUnchanged)) << WideToUtf8(error);
            EXPECT_EQ((Names{L"PHOTOS", L"Photos."}), ListNames(dir));
            EXPECT_EQ(Names{L"dat.ini"}, ListNames(folder + L"."));
        }
        EXPECT_EQ(theirs, ReadBytes(twin + L"\\dat.ini"));
    }
}

// Fault fixed: the decrypt window on a link Alias. to the locked Real. said
// 文件夹解密成功！; under Wine the real folder moved to the name Alias and
// the link dangled (on Windows the link itself would be renamed, and the
// record removed through it, leaving Real. open to the empty password).
TEST_F(FolderNamesTest, AnUnlockOfALinkIsRefused) {
    const std::wstring dir = L"C:\\folderlock links";
    const std::wstring target = dir + L"\\加密的文件夹.";
    const std::wstring link = dir + L"\\加密的链接.";
    MakeDir(target);
    WriteBytes(target + L"\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
    const DWORD attributes = GetFileAttributesW(Extended(link).c_str());
    ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        << "the test run did not make the link";
    const Names names = ListNames(dir);
    const std::wstring error = ErrorOf([&] { UnlockFolder(link, L"abc"); });
    EXPECT_TRUE(error.starts_with(msg::lock::CannotUnlock(link) + L"这是链接")) << WideToUtf8(error);
    EXPECT_TRUE(error.ends_with(L"没有做任何改动。")) << WideToUtf8(error);
    EXPECT_EQ(names, ListNames(dir));
    EXPECT_EQ("[111]\r\nkey=84FAABF62CFF447E\r\n", ReadBytes(target + L"\\dat.ini"));
    RemoveTree(target);
}

// ---- one operation at a time ----

// A stand-in for MoveFileW that holds the rename of the folder named
// heldName (the last segment of the source) until release is set, or ends
// the calling thread there (a crash of the operation, which then never
// gives its guard back); every other rename goes through at once.
struct HeldRename {
    static inline std::wstring heldName;
    static inline bool crash = false;
    static inline HANDLE holding = nullptr;
    static inline HANDLE release = nullptr;
    static inline ULONG_PTR real = 0;

    static BOOL WINAPI Move(LPCWSTR from, LPCWSTR to) {
        if (std::wstring_view(from).ends_with(L"\\" + heldName)) {
            SetEvent(holding);
            if (crash) ExitThread(0);
            WaitForSingleObject(release, 20000);
        }
        return reinterpret_cast<decltype(&MoveFileW)>(real)(from, to);
    }
};

class GuardTest : public FolderNamesTest {
protected:
    void SetUp() override {
        FolderNamesTest::SetUp();
        HeldRename::holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HeldRename::release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        patch_ = std::make_unique<ImportPatch>("MoveFileW", reinterpret_cast<ULONG_PTR>(&HeldRename::Move));
        HeldRename::real = patch_->Original();
        ASSERT_TRUE(patch_->Active());
    }
    void TearDown() override {
        SetEvent(HeldRename::release);
        if (worker_.joinable()) worker_.join();
        patch_.reset();
        CloseHandle(HeldRename::holding);
        CloseHandle(HeldRename::release);
        HeldRename::crash = false;
        FolderNamesTest::TearDown();
    }
    // Starts call on a thread of its own and waits until it holds the
    // rename of heldName.
    bool StartHeld(const std::wstring& heldName, std::function<void()> call) {
        HeldRename::heldName = heldName;
        worker_ = std::thread(std::move(call));
        return WaitForSingleObject(HeldRename::holding, 20000) == WAIT_OBJECT_0;
    }

    std::unique_ptr<ImportPatch> patch_;
    std::thread worker_;
};

// Two instances pressed 加密 within milliseconds: one succeeded, the other
// failed half-way and left a temporary copy of dat.ini in the folder. While
// one lock of a folder is under way, another operation on it is refused,
// whatever the path's form; operations on other folders go ahead at the
// same time (a guard shared by two folders would refuse them).
TEST_F(GuardTest, ASecondOperationOnTheSameFolderIsRefusedOthersGoAhead) {
    const std::wstring folder = MakeFolder(L"Busy");
    const std::wstring other = MakeFolder(L"Other");
    const std::wstring third = MakeFolder(L"Third");
    WriteBytes(third + L"\\dat.ini", "[111]\r\nkey=84FAABF62CFF447E\r\n");
    LockByRename(third);
    std::wstring firstError = L"not run";
    ASSERT_TRUE(StartHeld(L"Busy", [&] { firstError = ErrorOf([&] { LockFolder(folder, L"abc"); }); }))
        << "the first lock did not reach its rename";
    const Tree before = TreeOf(folder);
    const wchar_t kBusy[] = L"另一个加密或解密正在处理这个文件夹";
    // Through another letter case and a relative path: the folder is the same.
    EXPECT_TRUE(Contains(ErrorOf([&] { LockFolder(root_ + L"\\BUSY", L"abc"); }), kBusy));
    EXPECT_TRUE(Contains(ErrorOf([&] { LockFolder(root_ + L"\\Other\\..\\busy", L"abc"); }), kBusy));
    EXPECT_TRUE(before == TreeOf(folder)) << "the refused operations touched the folder";
    // Other folders meanwhile, a lock and an unlock.
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(other, L"abc"); }));
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(Locked(third), L"abc").outcome);
    EXPECT_EQ((Names{L"Busy", L"Other.", L"Third"}), ListNames(root_));
    SetEvent(HeldRename::release);
    worker_.join();
    EXPECT_EQ(L"", firstError);

    // Free again: the lock's own guard is taken and given back.
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(Locked(folder), L"abc").outcome);
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(folder, L"abc"); }));
    EXPECT_EQ((Names{L"Busy.", L"Other.", L"Third"}), ListNames(root_));
}

// The guard of a folder right in a drive root is keyed on the root folder:
// "\\?\C:" without its separator opens the volume, not the folder that
// holds it.
TEST_F(GuardTest, AFolderRightInADriveRootIsGuardedToo) {
    const std::wstring folder = L"C:\\folderlock guard " + std::to_wstring(GetCurrentProcessId());
    MakeDir(folder);
    std::wstring firstError = L"not run";
    ASSERT_TRUE(StartHeld(folder.substr(3), [&] { firstError = ErrorOf([&] { LockFolder(folder, L"abc"); }); }))
        << "the first lock did not reach its rename";
    EXPECT_TRUE(Contains(ErrorOf([&] { LockFolder(folder, L"abc"); }), L"另一个加密或解密正在处理这个文件夹"));
    SetEvent(HeldRename::release);
    worker_.join();
    EXPECT_EQ(L"", firstError);
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", L"abc").outcome);
    RemoveTree(folder);
}

// A process that ended while it held the guard (a crash) abandons it: the
// next operation takes it over instead of finding the folder busy for good.
TEST_F(GuardTest, AnAbandonedGuardLetsTheNextOperationProceed) {
    const std::wstring folder = MakeFolder(L"Abandoned");
    HeldRename::crash = true;
    ASSERT_TRUE(StartHeld(L"Abandoned", [&] { ErrorOf([&] { LockFolder(folder, L"abc"); }); }))
        << "the lock did not reach its rename";
    worker_.join();  // ended there, its guard still taken
    HeldRename::crash = false;
    HeldRename::heldName.clear();
    EXPECT_EQ(L"", ErrorOf([&] { LockFolder(folder, L"abc"); }));
    EXPECT_EQ(Names{L"Abandoned."}, ListNames(root_));
    EXPECT_EQ(L"", ErrorOf([&] { UnlockFolder(Locked(folder), L"abc"); }));
    EXPECT_EQ(Names{L"Abandoned"}, ListNames(root_));
}

// A crash between writing the temporary copy of dat.ini and putting it in
// place left the copy in the user's folder for good.
TEST_F(FolderNamesTest, TemporaryFilesOfACrashAreRemovedByTheNextOperation) {
    const std::string other = "[view]\r\nmode=thumbnails\r\n";
    const Names leftovers = {L"dat.ini.4242.7.tmp", L"DAT.INI.1.0.tmp"};
    // Names of the user's that only look alike stay.
    const Names users = {L"dat.ini.12.tmp", L"dat.ini.1.2.3.tmp", L"dat.ini.a.1.tmp", L"dat.ini.1.2.tmp.txt",
                         L"mydat.ini.1.2.tmp"};
    const auto prepare = [&](const std::wstring& folder) {
        WriteBytes(folder + L"\\dat.ini", other);
        for (const std::wstring& name : leftovers) WriteBytes(folder + L"\\" + name, std::string(1000, 'x'));
        for (const std::wstring& name : users) WriteBytes(folder + L"\\" + name, "user's own");
    };
    const auto remaining = [&](const std::wstring& folder) {
        Names names = ListNames(folder);
        std::erase_if(names, [](const std::wstring& n) { return !n.ends_with(L".tmp") && !n.ends_with(L".txt"); });
        return names;
    };
    Names expected = users;
    std::sort(expected.begin(), expected.end());

    // The lock.
    const std::wstring folder = MakeFolder(L"Crashed");
    prepare(folder);
    LockFolder(folder, L"abc");
    EXPECT_EQ(expected, remaining(Locked(folder)));

    // An unlock attempt, with the wrong password as with the right one.
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(Locked(folder), L"abc").outcome);
    prepare(folder);
    LockByRename(folder);
    EXPECT_EQ(LockOutcome::WrongPassword, UnlockFolder(Locked(folder), L"wrong").outcome);
    EXPECT_EQ(expected, remaining(Locked(folder)));
    EXPECT_EQ(other, ReadBytes(Locked(folder) + L"\\dat.ini"));
}

// Fault fixed: a lock of a folder without dat.ini kept the temporary file
// of a crashed rewrite.
TEST_F(FolderNamesTest, ALockRemovesTheTemporaryFileWhenThereIsNoRecordFile) {
    const std::wstring folder = MakeFolder(L"Leftover");
    WriteBytes(folder + L"\\dat.ini.555.0.tmp", "[111]\r\nkey=0011\r\n");
    EXPECT_EQ(LockOutcome::Locked, LockFolder(folder, L"abc").outcome);
    EXPECT_EQ((Names{L"dat.ini", L"photo.jpg", L"sub"}), ListNames(Locked(folder)));
}

}  // namespace
