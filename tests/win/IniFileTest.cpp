// TIniFile and the extended-length paths it works on, on real files.
#include "platform/IniFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/LongPath.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "win/TestFolders.h"

namespace {

TEST(ExtendedPath, Forms) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"C:\\Data\\Photos", L"\\\\?\\C:\\Data\\Photos"},
        {L"C:/Data/Photos", L"\\\\?\\C:\\Data\\Photos"},
        {L"C:\\Data\\x\\..\\Photos", L"\\\\?\\C:\\Data\\Photos"},
        {L"\\\\server\\share\\Photos", L"\\\\?\\UNC\\server\\share\\Photos"},
        {L"\\\\?\\C:\\Data\\Photos.", L"\\\\?\\C:\\Data\\Photos."},  // already extended: kept as written
        {L"C:\\Data\\Photos.", L"\\\\?\\C:\\Data\\Photos"},          // the path rules drop a final "."
    };
    for (const auto& [path, extended] : cases) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(extended, ExtendedPath(path));
    }
    std::wstring longPath = L"C:\\";
    while (longPath.size() < 400) longPath += L"长路径 segment\\";
    longPath += L"end";
    EXPECT_EQ(L"\\\\?\\" + longPath, ExtendedPath(longPath));
}

class IniFileTest : public TempFolderTest {};

TEST_F(IniFileTest, RelativeName) {
    MakeDir(root_ + L"\\sub");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    const std::wstring extended = ExtendedPath(L"sub\\x.ini");
    TIniFile ini(L"sub\\x.ini");
    ini.WriteString("111", "key", "V");
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(L"\\\\?\\" + root_ + L"\\sub\\x.ini", extended);
    EXPECT_EQ("[111]\r\nkey=V\r\n", ReadBytes(root_ + L"\\sub\\x.ini"));
}

// The forms a record takes in a file that was there before (an empty file:
// no final line end; after a lone header at the end: a blank before "=")
// are read as the plain form by the system's own profile call too, as other
// programs read a dat.ini; and a delete gives each file back as it was.
TEST_F(IniFileTest, RecordFormsReadTheSameBySystemProfileCalls) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"", "[111]\r\nkey=84FAABF62CFF447E"},
        {"[111]\r\n", "[111]\r\nkey =84FAABF62CFF447E\r\n"},
        {"[a]\r\nx=1\r\n[111]", "[a]\r\nx=1\r\n[111]\r\nkey =84FAABF62CFF447E"},
    };
    const std::wstring path = root_ + L"\\dat.ini";
    for (const auto& [before, written] : files) {
        SCOPED_TRACE(before);
        WriteBytes(path, before);
        TIniFile ini(path);
        ini.WriteString("111", "key", "84FAABF62CFF447E");
        EXPECT_EQ(written, ReadBytes(path));
        wchar_t value[64] = {};
        GetPrivateProfileStringW(L"111", L"key", L"(none)", value, 64, path.c_str());
        EXPECT_EQ(std::wstring(L"84FAABF62CFF447E"), value);
        EXPECT_TRUE(ini.DeleteKey("111", "key"));
        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(before, ReadBytes(path));
    }
}

// A write that changes no byte does not touch the file at all.
TEST_F(IniFileTest, UnchangedWriteLeavesFileAlone) {
    const std::wstring path = root_ + L"\\dat.ini";
    WriteBytes(path, "[111]\r\nkey=V\r\n");
    FILETIME old{};
    old.dwHighDateTime = 0x01C00000;  // 1990s: surely not "now"
    HANDLE file = CreateFileW(Extended(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
    CloseHandle(file);

    TIniFile ini(path);
    const IniFileState before = ini.WriteString("111", "KEY", "V");
    EXPECT_TRUE(before.existed);
    EXPECT_EQ("[111]\r\nkey=V\r\n", before.bytes);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(Extended(path).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(old.dwHighDateTime, data.ftLastWriteTime.dwHighDateTime);
    EXPECT_EQ(old.dwLowDateTime, data.ftLastWriteTime.dwLowDateTime);
}

// Restore puts back the old bytes, or removes a file that the write created.
TEST_F(IniFileTest, RestoreUndoesWrite) {
    const std::wstring path = root_ + L"\\dat.ini";
    TIniFile ini(path);
    const IniFileState none = ini.WriteString("111", "key", "V");
    EXPECT_FALSE(none.existed);
    EXPECT_TRUE(ini.Restore(none));
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(ini.Restore(none));  // nothing to remove

    WriteBytes(path, "[a]\r\nx=1");
    const IniFileState old = ini.WriteString("111", "key", "V");
    EXPECT_EQ("[a]\r\nx=1\r\n[111]\r\nkey=V", ReadBytes(path));  // still no final line end
    EXPECT_TRUE(ini.Restore(old));
    EXPECT_EQ("[a]\r\nx=1", ReadBytes(path));
}

// An existing file is replaced whole through a temporary file and a rename:
// every edit that rewrites it leaves the new bytes, the file's hidden and
// system attributes, and no other file in the folder.
TEST_F(IniFileTest, RewriteKeepsAttributesAndLeavesNoTemporaryFile) {
    const std::wstring path = root_ + L"\\dat.ini";
    const std::string viewer = "[view]\r\nmode=list\r\n";
    const std::string record = "[111]\r\nkey=V\r\n";
    struct Case {
        const char* name;
        std::string before;
        std::function<bool(TIniFile&)> edit;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"write", viewer, [](TIniFile& ini) { return ini.WriteString("111", "key", "V").existed; }, viewer + record},
        {"delete the entry", viewer + record, [](TIniFile& ini) { return bool(ini.DeleteKey("111", "key")); }, viewer},
        {"restore", viewer + record, [&viewer](TIniFile& ini) { return ini.Restore({true, viewer}); }, viewer},
    };
    const DWORD hiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_NORMAL}, hiddenSystem}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", attributes " + std::to_string(attributes));
            WriteBytes(path, c.before);
            ASSERT_TRUE(SetFileAttributesW(Extended(path).c_str(), attributes));
            TIniFile ini(path);
            EXPECT_TRUE(c.edit(ini));
            EXPECT_EQ(c.after, ReadBytes(path));
            const DWORD now = GetFileAttributesW(Extended(path).c_str());
            EXPECT_EQ(attributes & hiddenSystem, now & hiddenSystem);
            EXPECT_EQ(std::vector<std::wstring>{L"dat.ini"}, ListNames(root_));
            SetFileAttributesW(Extended(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

// A file that another program holds open cannot be replaced: the rewrite
// fails, the file keeps its bytes and the temporary file is gone again.
TEST_F(IniFileTest, RewriteOfFileHeldOpenFailsCleanly) {
    const std::wstring path = root_ + L"\\dat.ini";
    const std::string before = "[view]\r\nmode=list\r\n[111]\r\nkey=V\r\n";
    WriteBytes(path, before);
    HANDLE held = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("111", "key", "W"), Exception);
    EXPECT_FALSE(ini.DeleteKey("111", "key"));
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_EQ(std::vector<std::wstring>{L"dat.ini"}, ListNames(root_));
}

TEST_F(IniFileTest, ReadStringDefaults) {
    const std::wstring path = root_ + L"\\dat.ini";
    TIniFile ini(path);
    EXPECT_EQ("dflt", ini.ReadString("111", "key", "dflt"));
    TIniFile inMissingFolder(root_ + L"\\missing\\dat.ini");
    EXPECT_EQ("dflt", inMissingFolder.ReadString("111", "key", "dflt"));
    WriteBytes(path, "[111]\r\nkey = \" v \"\r\n");
    EXPECT_EQ(" v ", ini.ReadString("111", "key", "dflt"));
    EXPECT_EQ("dflt", ini.ReadString("111", "other", "dflt"));
}

// ---- failures say why ----

// Fault fixed: "Unable to write to ...\dat.ini." came without the reason.
// Every way a record file can refuse a write: the first line as it always
// was, the system's reason on the second (one of the row's, which differ
// between systems), and nothing on disk changed.
TEST_F(IniFileTest, WriteFailureGivesTheSystemsReason) {
    const std::string other = "[111]\r\nkey=0011\r\n";
    const std::wstring inFolder = root_ + L"\\folder\\dat.ini";
    struct Case {
        const char* what;
        std::wstring file;
        std::function<void()> prepare;
        std::vector<DWORD> reasons;
    };
    std::wstring deep = root_ + L"\\folder\\";
    while (deep.size() < 40000) deep += L"一段很长的文件夹名 segment\\";
    deep += L"dat.ini";
    HANDLE held = INVALID_HANDLE_VALUE;
    BOOLEAN linked = TRUE;
    const std::vector<Case> cases = {
        {"read-only dat.ini", inFolder,
         [&] {
             WriteBytes(inFolder, other);
             SetFileAttributesW(Extended(inFolder).c_str(), FILE_ATTRIBUTE_READONLY);
         },
         {ERROR_ACCESS_DENIED}},
        // Open for reading in a program that shares it for reading only.
        {"dat.ini open in another program", inFolder,
         [&] {
             WriteBytes(inFolder, other);
             held = CreateFileW(Extended(inFolder).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
         },
         {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
        {"dat.ini is a folder", inFolder, [&] { MakeDir(inFolder); }, {ERROR_ACCESS_DENIED}},
        {"the folder is a file", root_ + L"\\folder\\a.txt\\dat.ini",
         [&] { WriteBytes(root_ + L"\\folder\\a.txt", "text"); }, {ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY}},
        {"no such folder", root_ + L"\\folder\\missing\\dat.ini", [] {}, {ERROR_PATH_NOT_FOUND}},
        {"a link to a folder that is gone", root_ + L"\\folder\\link\\dat.ini",
         [&] {
             MakeDir(root_ + L"\\folder\\gone");
             linked = CreateSymbolicLinkW(Extended(root_ + L"\\folder\\link").c_str(),
                                          Extended(root_ + L"\\folder\\gone").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
             RemoveTree(root_ + L"\\folder\\gone");
         },
         {ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND}},
        {"a path of 40,000 characters", deep, [] {},
         {ERROR_PATH_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE, ERROR_INVALID_NAME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDir(root_ + L"\\folder");
        c.prepare();
        if (!linked) {
            ADD_FAILURE() << "cannot make a symbolic link: error " << GetLastError();
            linked = TRUE;
            RemoveTree(root_ + L"\\folder");
            continue;
        }
        const auto before = Snapshot(root_);
        std::string message;
        try {
            TIniFile(c.file).WriteString("111", "key", "84FAABF62CFF447E");
            ADD_FAILURE() << "no Exception";
        } catch (const Exception& e) {
            message = e.what();
        }
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
        const std::string firstLine = "Unable to write to " + WideToUtf8(c.file) + ".\n";
        EXPECT_TRUE(message.starts_with(firstLine)) << message.substr(0, 300);
        const std::string reason = message.substr(std::min(message.size(), firstLine.size()));
        bool known = false;
        for (const DWORD code : c.reasons) known = known || reason == WideToUtf8(SystemErrorText(code));
        EXPECT_TRUE(known) << "reason: " << reason;
        EXPECT_EQ(before, Snapshot(root_));
        RemoveTree(root_ + L"\\folder");
    }
}

}  // namespace
