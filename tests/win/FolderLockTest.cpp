// Locking and unlocking real folders in the scratch directory, and the
// password record read, written and removed on disk. Locked names are
// checked by listing the parent; files are read through the \\?\ form.
#include "lock/FolderLock.h"
#include "lock/PasswordRecord.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cipher/DES.h"
#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "win/ImportPatch.h"
#include "win/TestFolders.h"

namespace {

using Names = std::vector<std::wstring>;

// DesEncryptHex("abc", "TORVAN"), checked with openssl enc -des-ecb.
const std::string kAbcValue = "84FAABF62CFF447E";
const std::string kAbcRecord = "[111]\r\nkey=84FAABF62CFF447E\r\n";

// The message of the Exception that call raises; fails the test when none.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "no Exception";
    return {};
}

bool Contains(const std::string& text, const std::wstring& part) {
    return text.find(WideToUtf8(part)) != std::string::npos;
}

// The message of a record that cannot be written, with the system's reason.
std::string UnableToWrite(const std::wstring& folder, DWORD reason) {
    return "Unable to write to " + WideToUtf8(folder + L"\\dat.ini") + ".\n" + WideToUtf8(SystemErrorText(reason));
}

// A UTF-16 file's bytes: byte order mark, then the text in that order.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

void SetReadOnly(const std::wstring& path) {
    ASSERT_TRUE(SetFileAttributesW(Extended(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

class FolderLockTest : public TempFolderTest {
protected:
    // A folder nested in root_ below the given segments (for long paths).
    std::wstring MakeNestedFolder(const std::vector<std::wstring>& segments) {
        std::wstring path = root_;
        for (const std::wstring& segment : segments) {
            path += L"\\" + segment;
            MakeDir(path);
        }
        WriteBytes(path + L"\\photo.jpg", "\xFF\xD8 picture");
        return path;
    }
};

// ---- lock and unlock ----

struct RoundTrip {
    const char* what;
    std::vector<std::wstring> segments;  // the folder below root_
    std::wstring password;
    std::string value;  // checked with openssl enc -des-ecb
};

std::vector<RoundTrip> RoundTrips() {
    const std::wstring long60(60, L'L');
    return {
        {"plain name", {L"Photos"}, L"abc", kAbcValue},
        {"spaces and Chinese", {L"我的 照片 2024"}, L"密码abc", "323794D3A7E47A3D"},
        {"path over MAX_PATH", {long60, long60, long60, long60, L"很长的路径 Photos"}, L"abc", kAbcValue},
    };
}

// The folder gets its locked name and back; the record is exactly the two
// lines; nothing else in the folder is touched; removing the record leaves
// the folder as it was before the lock.
TEST_F(FolderLockTest, LockUnlockRoundTrip) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.what);
        const std::wstring folder = MakeNestedFolder(c.segments);
        const std::wstring parent = folder.substr(0, folder.rfind(L'\\'));
        const std::wstring name = c.segments.back();
        const std::string record = "[111]\r\nkey=" + c.value + "\r\n";
        if (c.segments.size() > 1) {
            ASSERT_GT(folder.size(), MAX_PATH);
        }
        const auto contents = Snapshot(folder);

        const LockResult locked = LockFolder(folder, c.password);
        EXPECT_EQ(LockOutcome::Locked, locked.outcome);
        EXPECT_EQ(folder + L".", locked.folder);
        EXPECT_EQ(Names{name + L"."}, ListNames(parent));
        EXPECT_EQ(record, ReadBytes(folder + L".\\dat.ini"));
        EXPECT_EQ(c.value, ReadLockedPasswordRecord(folder + L"."));
        EXPECT_EQ(*PasswordBytes(c.password), ReadLockedStoredPassword(folder + L"."));
        EXPECT_EQ("", ReadPasswordRecord(folder));  // the plain name no longer reaches it

        const LockResult unlocked = UnlockFolder(folder + L".", c.password);
        EXPECT_EQ(LockOutcome::Unlocked, unlocked.outcome);
        EXPECT_EQ(folder, unlocked.folder);
        EXPECT_EQ(Names{name}, ListNames(parent));
        EXPECT_EQ(contents, Snapshot(folder)) << "the record removed, the rest as before";
        RemoveTree(root_ + L"\\" + c.segments.front());
    }
}

TEST_F(FolderLockTest, RelativePaths) {
    const std::wstring folder = MakeFolder(L"Photos");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    LockFolder(L"Photos", L"abc");
    const Names locked = ListNames(root_);
    const LockOutcome outcome = UnlockFolder(L"Photos.", L"abc").outcome;
    const Names unlocked = ListNames(root_);
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(Names{L"Photos."}, locked);
    EXPECT_EQ(LockOutcome::Unlocked, outcome);
    EXPECT_EQ(Names{L"Photos"}, unlocked);
    EXPECT_FALSE(Exists(folder + L"\\dat.ini"));
}

// Fault fixed: a record of more than 1,016 bytes of password was read back
// cut to 2,047 characters and could never match again.
TEST_F(FolderLockTest, LongPasswordReadBackWhole) {
    const std::wstring folder = MakeFolder(L"Photos");
    std::wstring password;
    for (int i = 0; i < 187; ++i) password += L"密码abc!";  // 8 bytes each in code page 936
    password += L"密码";                                     // 1,500 bytes in all
    const std::optional<std::string> bytes = PasswordBytes(password);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(1500u, bytes->size());

    LockFolder(folder, password);
    EXPECT_EQ(3008u, ReadLockedPasswordRecord(folder + L".").size());
    EXPECT_EQ(*bytes, ReadLockedStoredPassword(folder + L"."));
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", password).outcome);
}

// Another program's dat.ini keeps everything but the one entry, through lock
// and removal, in either file encoding.
TEST_F(FolderLockTest, ForeignRecordFileKept) {
    struct Case {
        const char* what;
        std::string before, locked, removed;
    };
    const std::wstring other = L"[Settings]\r\nview=列表\r\n";
    const std::wstring record = L"[111]\r\nkey=84FAABF62CFF447E\r\n";
    const std::vector<Case> cases = {
        {"other section", "[Settings]\r\nview=list\r\n", "[Settings]\r\nview=list\r\n" + kAbcRecord,
         "[Settings]\r\nview=list\r\n"},
        {"other entry of section 111, old value", "[111]\r\nnote=keep\r\nkey=0011\r\n",
         "[111]\r\nnote=keep\r\nkey=84FAABF62CFF447E\r\n", "[111]\r\nnote=keep\r\n"},
        {"UTF-16 little endian", Utf16(other, false), Utf16(other + record, false), Utf16(other, false)},
        {"UTF-16 big endian", Utf16(other, true), Utf16(other + record, true), Utf16(other, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring folder = MakeFolder(L"Photos");
        WriteBytes(folder + L"\\dat.ini", c.before);

        LockFolder(folder, L"abc");
        EXPECT_EQ(c.locked, ReadBytes(folder + L".\\dat.ini"));
        EXPECT_EQ("abc", ReadLockedStoredPassword(folder + L"."));
        EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", L"abc").outcome);
        EXPECT_EQ(c.removed, ReadBytes(folder + L"\\dat.ini"));
        RemoveTree(folder);
    }
}

// ---- failures leave the folder as it was ----

// Fault fixed: a failed rename was reported as success and left the record
// written into the plain folder.
TEST_F(FolderLockTest, LockedNameTaken) {
    const std::vector<std::pair<const char*, std::string>> records = {
        {"no dat.ini before", ""},
        {"foreign dat.ini before", "[other]\r\nx=1"},
    };
    for (const auto& [what, before] : records) {
        SCOPED_TRACE(what);
        const std::wstring folder = MakeFolder(L"Photos");
        if (!before.empty()) WriteBytes(folder + L"\\dat.ini", before);
        MakeDir(folder + L".");
        const auto contents = Snapshot(folder);

        const std::string error = ErrorOf([&] { LockFolder(folder, L"abc"); });
        EXPECT_TRUE(Contains(error, L"无法加密文件夹“" + folder + L"”：")) << error;
        EXPECT_TRUE(Contains(error, SystemErrorText(ERROR_ALREADY_EXISTS))) << error;
        EXPECT_EQ((Names{L"Photos", L"Photos."}), ListNames(root_));
        EXPECT_EQ(contents, Snapshot(folder));
        RemoveTree(folder);
        RemoveTree(folder + L".");
    }
}

TEST_F(FolderLockTest, PlainNameTakenWhenUnlocking) {
    const std::wstring folder = MakeFolder(L"Photos");
    LockFolder(folder, L"abc");
    MakeDir(folder);

    const std::string error = ErrorOf([&] { UnlockFolder(folder + L".", L"abc"); });
    EXPECT_TRUE(Contains(error, L"无法解密文件夹“" + folder + L".”：")) << error;
    EXPECT_TRUE(Contains(error, L"仍是加密状态")) << error;
    EXPECT_EQ((Names{L"Photos", L"Photos."}), ListNames(root_));
    EXPECT_EQ(kAbcRecord, ReadBytes(folder + L".\\dat.ini"));
}

// Counts the files opened for writing while it lives (CreateFileW through
// the import table, which the lock's calls use).
struct WriteOpens {
    static inline int count = 0;
    static inline ULONG_PTR real = 0;
    static HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model) {
        if (access & (GENERIC_WRITE | FILE_WRITE_DATA | DELETE)) ++count;
        return reinterpret_cast<decltype(&CreateFileW)>(real)(name, access, share, security, disposition, flags, model);
    }
};

// A missing folder (or a file of that name) gets the message that a record
// written there would raise, without a record written and taken back.
TEST_F(FolderLockTest, NoSuchFolder) {
    const std::wstring missing = root_ + L"\\Missing";
    const std::wstring file = root_ + L"\\file.txt";
    WriteBytes(file, "text");
    for (const std::wstring& path : {missing, file}) {
        SCOPED_TRACE(WideToUtf8(path));
        WriteOpens::count = 0;
        std::string error;
        {
            const ImportPatch patch("CreateFileW", reinterpret_cast<ULONG_PTR>(&WriteOpens::Create));
            ASSERT_TRUE(patch.Active());
            WriteOpens::real = patch.Original();
            error = ErrorOf([&] { LockFolder(path, L"abc"); });
        }
        EXPECT_EQ(UnableToWrite(path, ERROR_PATH_NOT_FOUND), error);
        EXPECT_EQ(0, WriteOpens::count) << "a file was opened for writing";
        EXPECT_EQ(Names{L"file.txt"}, ListNames(root_));
    }
    EXPECT_EQ("text", ReadBytes(file));
    for (const std::wstring& path : {missing + L".", file + L"."}) {
        SCOPED_TRACE(WideToUtf8(path));
        const LockResult result = UnlockFolder(path, L"abc");
        EXPECT_EQ(LockOutcome::LockedFolderMissing, result.outcome);
        EXPECT_EQ(path, result.folder);
        EXPECT_EQ(Names{L"file.txt"}, ListNames(root_));
    }
}

// A read-only dat.ini refuses a new record, but one that already holds this
// very record needs no write and does not block locking again.
TEST_F(FolderLockTest, ReadOnlyRecordFile) {
    const std::wstring folder = MakeFolder(L"Photos");
    const std::wstring record = folder + L"\\dat.ini";
    WriteBytes(record, "[111]\r\nkey=0011\r\n");
    SetReadOnly(record);
    EXPECT_EQ(UnableToWrite(folder, ERROR_ACCESS_DENIED), ErrorOf([&] { LockFolder(folder, L"abc"); }));
    EXPECT_EQ(Names{L"Photos"}, ListNames(root_));
    EXPECT_EQ("[111]\r\nkey=0011\r\n", ReadBytes(record));
    EXPECT_FALSE(RemovePasswordRecord(folder));
    EXPECT_EQ("[111]\r\nkey=0011\r\n", ReadBytes(record));

    SetFileAttributesW(Extended(record).c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(record, kAbcRecord);
    SetReadOnly(record);
    LockFolder(folder, L"abc");
    EXPECT_EQ(Names{L"Photos."}, ListNames(root_));
    EXPECT_EQ(kAbcRecord, ReadBytes(folder + L".\\dat.ini"));
}

// A record held open by another program is neither read as empty nor
// overwritten.
TEST_F(FolderLockTest, RecordFileInUse) {
    const std::wstring folder = MakeFolder(L"Photos");
    WriteBytes(folder + L"\\dat.ini", kAbcRecord);
    HANDLE held = CreateFileW(Extended(folder + L"\\dat.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const std::string readError = ErrorOf([&] { ReadPasswordRecord(folder); });
    const std::string lockError = ErrorOf([&] { LockFolder(folder, L"xyz"); });
    CloseHandle(held);
    EXPECT_TRUE(Contains(readError, folder + L"\\dat.ini")) << readError;
    EXPECT_EQ(UnableToWrite(folder, ERROR_SHARING_VIOLATION), lockError);
    EXPECT_EQ(Names{L"Photos"}, ListNames(root_));
    EXPECT_EQ(kAbcRecord, ReadBytes(folder + L"\\dat.ini"));
}

// Paths without a lockable last segment are refused before anything is written.
TEST_F(FolderLockTest, RefusedPaths) {
    const std::wstring folder = MakeFolder(L"Photos");
    MakeDir(folder + L"\\inner");
    const bool rootHadRecord = Exists(L"C:\\dat.ini");
    for (const std::wstring& path : {folder + L"\\", folder + L"/", folder + L"\\inner\\..", folder + L"\\.",
                                     std::wstring(L"C:\\"), std::wstring(L"C:"), std::wstring()}) {
        SCOPED_TRACE(WideToUtf8(path));
        const std::string error = ErrorOf([&] { LockFolder(path, L"abc"); });
        EXPECT_TRUE(Contains(error, L"没有做任何改动")) << error;
        EXPECT_EQ(Names{L"Photos"}, ListNames(root_));
        EXPECT_EQ((Names{L"inner", L"photo.jpg", L"sub"}), ListNames(folder));
    }
    EXPECT_EQ(rootHadRecord, Exists(L"C:\\dat.ini"));
    EXPECT_TRUE(Contains(ErrorOf([&] { UnlockFolder(folder, L"abc"); }), L"不是加密文件夹的路径"));
}

// A password that code page 936 cannot hold would be stored changed; it is
// refused before anything is written, with a text that names what is
// refused: the examples it gives are refused, and what code page 936 holds
// beyond simplified Chinese (traditional characters, kana, Greek, Cyrillic)
// is not.
TEST_F(FolderLockTest, PasswordWithoutCodePage936Form) {
    const std::wstring folder = MakeFolder(L"Photos");
    const struct {
        const wchar_t* what;
        std::wstring password;
        bool refused;
    } cases[] = {
        {L"emoji", L"abc\U0001F600", true},
        {L"Korean", L"한국어", true},
        {L"Thai", L"\u0E01\u0E02", true},
        {L"a rare character (CJK extension B)", L"\U00020000", true},
        {L"traditional Chinese", L"繁體密碼", false},
        {L"kana", L"ひらがなカタカナ", false},
        {L"Greek", L"αβγΩ", false},
        {L"Cyrillic", L"пароль", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.what));
        EXPECT_EQ(!PasswordBytes(c.password).has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(LockOutcome::UnencodablePassword, LockFolder(folder, c.password).outcome);
            EXPECT_EQ(Names{L"Photos"}, ListNames(root_));
            EXPECT_FALSE(Exists(folder + L"\\dat.ini"));
        } else {
            EXPECT_EQ(Cp936ToWide(*PasswordBytes(c.password)), c.password) << "held unchanged";
        }
    }
}

// ---- reading and removing the record ----

TEST_F(FolderLockTest, MissingRecordReadsEmpty) {
    const std::wstring folder = MakeFolder(L"Photos");
    for (const char* content : {"", "[other]\r\nkey=84FAABF62CFF447E\r\n", "[111]\r\nother=1\r\n", "[111]\r\nkey=\r\n"}) {
        SCOPED_TRACE(content);
        if (*content) WriteBytes(folder + L"\\dat.ini", content);
        EXPECT_EQ("", ReadPasswordRecord(folder));
        EXPECT_EQ("", ReadStoredPassword(folder));
    }
}

// Reading never writes: a record that is no hex text raises the cipher's
// error and stays as it is, whether the folder is plain or locked.
TEST_F(FolderLockTest, NotHexRecord) {
    const std::wstring folder = MakeFolder(L"Photos");
    const std::string record = "[111]\r\nkey=84FAABF62CFF44XY\r\n";
    WriteBytes(folder + L"\\dat.ini", record);
    EXPECT_EQ("Error: not a Hex String", ErrorOf([&] { ReadStoredPassword(folder); }));
    EXPECT_EQ(record, ReadBytes(folder + L"\\dat.ini"));

    ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(folder + L".").c_str()));
    EXPECT_EQ("Error: not a Hex String", ErrorOf([&] { ReadLockedStoredPassword(folder + L"."); }));
    EXPECT_EQ(Names{L"Photos."}, ListNames(root_));
    EXPECT_EQ(record, ReadBytes(folder + L".\\dat.ini"));
}

// Fault fixed: removing the record deleted the whole dat.ini with whatever
// else it held.
TEST_F(FolderLockTest, RemoveRecord) {
    struct Case {
        const char* what;
        std::string before;
        bool fileLeft;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"record alone", kAbcRecord, false, ""},
        {"other section", "[a]\r\nx=1\r\n" + kAbcRecord, true, "[a]\r\nx=1\r\n"},
        {"no record", "[a]\r\nx=1\r\n", true, "[a]\r\nx=1\r\n"},
        {"blank lines only left: the file stays with them", "\r\n" + kAbcRecord, true, "\r\n"},
        {"section 111 with a blank line after the record: its header stays", "\r\n" + kAbcRecord + "\r\n", true,
         "\r\n[111]\r\n\r\n"},
    };
    const std::wstring folder = MakeFolder(L"Photos");
    const std::wstring record = folder + L"\\dat.ini";
    EXPECT_TRUE(RemovePasswordRecord(folder));  // no dat.ini at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(record, c.before);
        EXPECT_TRUE(RemovePasswordRecord(folder));
        EXPECT_EQ(c.fileLeft, Exists(record));
        if (c.fileLeft) {
            EXPECT_EQ(c.after, ReadBytes(record));
        }
    }
}

// The second run of these tests sets FOLDERLOCK_EXPECT_ACP to check that the
// records above came out the same under that ANSI code page.
TEST(CodePage, AsExpected) {
    wchar_t want[16] = {};
    if (!GetEnvironmentVariableW(L"FOLDERLOCK_EXPECT_ACP", want, 16)) GTEST_SKIP() << "ANSI code page " << GetACP();
    EXPECT_EQ(std::wstring(want), std::to_wstring(GetACP()));
}

// ---- damaged and unusual records, and a record that stays ----

// Fault fixed: a record whose hex was not whole 8-byte blocks was cut or
// padded silently, so that the empty or a shorter password opened the
// folder and the right one was called wrong. Such a record is damaged: no
// password opens the folder, which stays locked with the record as it was.
TEST_F(FolderLockTest, DamagedRecordOpensWithNoPassword) {
    const std::string twoBlocks = DesEncryptHex("abcdefghij", RecordKey);  // 32 digits
    ASSERT_EQ(32u, twoBlocks.size());
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"one digit", "8"},
        {"two digits", "84"},
        {"15 digits", kAbcValue.substr(0, 15)},
        {"17 digits", kAbcValue + "7"},
        {"24 of 32 digits", twoBlocks.substr(0, 24)},
        {"two digits more", twoBlocks + "00"},
    };
    const std::wstring folder = MakeFolder(L"Photos");
    const std::wstring locked = folder + L".";
    ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(locked).c_str()));
    for (const auto& [what, value] : damaged) {
        SCOPED_TRACE(what);
        const std::string record = "[111]\r\nkey=" + value + "\r\n";
        WriteBytes(locked + L"\\dat.ini", record);
        const std::string error = ErrorOf([&] { ReadLockedStoredPassword(locked); });
        EXPECT_TRUE(Contains(error, L"文件“" + locked + L"\\dat.ini”中的密码记录已损坏")) << error;
        EXPECT_TRUE(Contains(error, L"有 " + std::to_wstring(value.size()) + L" 位")) << error;
        EXPECT_TRUE(Contains(error, L"任何密码都不能用这个记录解密")) << error;
        EXPECT_EQ(Names{L"Photos."}, ListNames(root_));
        EXPECT_EQ(record, ReadBytes(locked + L"\\dat.ini"));
    }
    // Whole blocks, and the empty value of the empty password, still open.
    ASSERT_TRUE(MoveFileW(Extended(locked).c_str(), Extended(folder).c_str()));
    const std::vector<std::pair<std::string, std::string>> whole = {
        {"", ""}, {kAbcValue, "abc"}, {twoBlocks, "abcdefghij"}};
    for (const auto& [value, password] : whole) {
        SCOPED_TRACE(value);
        WriteBytes(folder + L"\\dat.ini", "[111]\r\nkey=" + value + "\r\n");
        EXPECT_EQ(password, ReadStoredPassword(folder));
    }
    WriteBytes(folder + L"\\dat.ini", "[111]\r\nkey=84\r\n");
    EXPECT_TRUE(Contains(ErrorOf([&] { ReadStoredPassword(folder); }), L"已损坏"));
}

// Fault fixed: a dat.ini with CR-only line ends hid its record, so the
// empty password opened the folder and the right one was called wrong.
TEST_F(FolderLockTest, RecordWithCrLineEnds) {
    const std::wstring folder = MakeFolder(L"Photos");
    ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(folder + L".").c_str()));
    for (const std::string& bytes : {"[111]\rkey=" + kAbcValue + "\r", "[other]\rx=1\r[111]\rkey=" + kAbcValue}) {
        SCOPED_TRACE(bytes);
        WriteBytes(folder + L".\\dat.ini", bytes);
        EXPECT_EQ("abc", ReadLockedStoredPassword(folder + L"."));
    }
}

// Fault fixed: another program's dat.ini gained a final line end through a
// lock and unlock. Apart from the record, it comes back byte for byte, with
// its attributes.
TEST_F(FolderLockTest, AnotherProgramsDatIniComesBackByteForByte) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"no final line end", "[other]\r\nx=1"},
        {"NUL bytes", std::string(64, '\0')},
        {"CR line ends", "[other]\rx=1\r"},
        {"CR line ends, no final one", "[other]\rx=1"},
        {"section 111 of its own, no final line end", "[111]\r\nnote=keep"},
    };
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
        for (const auto& [what, before] : files) {
            SCOPED_TRACE(std::string(what) + ", attributes " + std::to_string(attributes));
            const std::wstring folder = MakeFolder(L"Photos");
            const std::wstring dat = folder + L"\\dat.ini";
            WriteBytes(dat, before);
            ASSERT_TRUE(SetFileAttributesW(Extended(dat).c_str(), attributes));

            LockFolder(folder, L"abc");
            EXPECT_EQ("abc", ReadLockedStoredPassword(folder + L"."));
            EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", L"abc").outcome);
            EXPECT_EQ(before, ReadBytes(dat));
            // The archive bit may come: it marks a file as written, which it was.
            const DWORD now = GetFileAttributesW(Extended(dat).c_str());
            EXPECT_EQ(attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE}, now & ~DWORD{FILE_ATTRIBUTE_ARCHIVE});
            RemoveTree(folder);
        }
    }
}

// Faults fixed: a dat.ini that held nothing or only blanks (no bytes, blank
// lines, a byte order mark alone, blanks) was deleted by a lock and an
// unlock; a section 111 with nothing in it lost its header and the blank line
// after it, and a file holding only that section was deleted. Each comes back
// byte for byte, and the folder holds no other new file.
TEST_F(FolderLockTest, BlankDatIniOrEmptySectionComesBackByteForByte) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"no bytes", ""},
        {"blank lines", "\r\n\r\n"},
        {"UTF-16 byte order mark alone", "\xFF\xFE"},
        {"UTF-16 big-endian byte order mark alone", "\xFE\xFF"},
        {"UTF-16 byte order mark and a line end", Utf16(L"\r\n", false)},
        {"blanks", " \t "},
        {"section 111 alone", "[111]\r\n"},
        {"section 111 alone, no line end", "[111]"},
        {"section 111 alone in UTF-16", Utf16(L"[111]\r\n", false)},
        {"empty section 111 and a blank line before another", "[111]\r\n\r\n[Settings]\r\nview=list\r\n"},
        {"empty section 111 at the end", "[Settings]\r\nview=list\r\n[111]\r\n"},
    };
    for (const auto& [what, before] : files) {
        SCOPED_TRACE(what);
        const std::wstring folder = MakeFolder(L"Photos");
        const std::wstring dat = folder + L"\\dat.ini";
        WriteBytes(dat, before);
        const Names names = ListNames(folder);

        EXPECT_EQ(LockOutcome::Locked, LockFolder(folder, L"abc").outcome);
        EXPECT_EQ("abc", ReadLockedStoredPassword(folder + L"."));
        EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", L"abc").outcome);
        EXPECT_TRUE(Exists(dat));
        if (Exists(dat)) {
            EXPECT_EQ(before, ReadBytes(dat));
        }
        EXPECT_EQ(names, ListNames(folder));
        RemoveTree(folder);
    }
}

// Fault fixed: a record that could not be removed was reported as removed.
// RemovePasswordRecord tells why, and dat.ini keeps the record.
TEST_F(FolderLockTest, RecordThatStaysGivesTheReason) {
    struct Case {
        const char* what;
        std::string bytes;
        bool readOnly;                // else held open, shared for reading only
        std::vector<DWORD> reasons;   // differ between systems
    };
    const std::vector<Case> cases = {
        {"read-only, record alone", kAbcRecord, true, {ERROR_ACCESS_DENIED}},
        {"read-only, with other sections", "[a]\r\nx=1\r\n" + kAbcRecord, true, {ERROR_ACCESS_DENIED}},
        {"held open, record alone", kAbcRecord, false, {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
        {"held open, with other sections", "[a]\r\nx=1\r\n" + kAbcRecord, false,
         {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
    };
    const std::wstring folder = MakeFolder(L"Photos");
    const std::wstring dat = folder + L"\\dat.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dat, c.bytes);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.readOnly) {
            SetReadOnly(dat);
        } else {
            held = CreateFileW(Extended(dat).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        }
        const IniResult removed = RemovePasswordRecord(folder);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_FALSE(removed);
        EXPECT_NE(c.reasons.end(), std::find(c.reasons.begin(), c.reasons.end(), removed.error))
            << WideToUtf8(SystemErrorText(removed.error));
        EXPECT_EQ(c.bytes, ReadBytes(dat));
        EXPECT_EQ((Names{L"dat.ini", L"photo.jpg", L"sub"}), ListNames(folder));
        SetFileAttributesW(Extended(dat).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace
