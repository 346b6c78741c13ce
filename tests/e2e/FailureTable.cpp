// The failure table of folderlock.exe: the real program started the way the
// folder context menu starts it ("<exe>" "<argument>") on a folder prepared
// so that locking or unlocking it meets trouble (a record that cannot be
// written or read, a name that is taken, a damaged or odd record, an
// argument that names no folder the lock can work on), driven like a user
// through one attempt, its message box read and answered, the program left
// with 退出 when it stays open, and the disk checked afterwards.
//
// Every row asks the same of the program: a message that says what happened,
// no success claimed unless the attempt succeeded, and a folder that ends
// either plain or locked with its record, its own files byte for byte as
// they were, and nothing beside it touched.
#include "cipher/DES.h"
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Disk.h"
#include "core/MessageCatalog.h"
#include "e2e/Program.h"
#include "lock/Messages.h"
#include "platform/UniqueHandle.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kLocked[] = L"文件夹添加密码成功，请牢记您的密码！";
constexpr wchar_t kUnlocked[] = L"文件夹解密成功！";
constexpr wchar_t kWrongPassword[] = L"您输入的密码错误，请重新输入密码！";
constexpr wchar_t kUnableToWrite[] = L"Unable to write to {A}\\dat.ini.\n*";  // then the system's reason

constexpr wchar_t kDamaged17[] = L"文件“{A}\\dat.ini”中的密码记录已损坏：它有 17 位十六进制数字，不是 16 的整数倍。"
                                 L"任何密码都不能用这个记录解密。\n文件夹仍处于加密状态。";

// The folder of every row, and its password (a Chinese one: the record holds
// its code page 936 bytes).
constexpr wchar_t kName[] = L"我的 照片";
constexpr wchar_t kPassword[] = L"密码 abc";
constexpr wchar_t kOtherPassword[] = L"另一个";

// The folder before the run: its name, and what its dat.ini holds.
enum class Name { Plain, Locked };

enum class Dat {
    None,
    Record,          // the record of kPassword, as the program writes it
    OtherRecord,     // the record of kOtherPassword
    UserContent,     // a dat.ini of the user's own, without a record
    Directory,       // a directory named dat.ini
    NotHex,          // the record of kPassword with a digit replaced by "G"
    OddLength,       // the record of kPassword with one more digit
    CutShort,        // the record of kPassword with its last digit lost
    HugeWithRecord,  // 5 MB of binary junk with the record of kPassword in its middle
    HugeWithout,     // 5 MB of binary junk, no record
    Binary,          // 4 KB of random bytes
    BinaryUtf16,     // a UTF-16 byte order mark, then 4 KB of random bytes
};

// An entry beside the folder that takes the name a rename needs: a locked
// folder of the same name with its own record (locking), or a new plain
// folder of the same name (unlocking).
enum class Beside { Nothing, LockedName, PlainName };

// The folder's parent: a short path, or one so deep that the folder's path
// is over MAX_PATH (260) characters.
enum class Where { Short, Deep };

// The program's argument, built from the folder path F.
enum class Arg {
    Folder,           // F
    FolderDot,        // F + "."
    FolderSeparator,  // F + "\"
    Relative,         // the folder's name, the program started in its parent
    RelativeDot,      // the same + "."
    DriveRoot,        // "C:\", the drive of F
    Unc,              // "\\localhost\C$\..." for F
    UncDot,           // the same + "."
    UncExtended,      // "\\?\UNC\localhost\C$\..." for F
    UncShareRoot,     // "\\localhost\C$"
};

// What the disk holds afterwards.
enum class Outcome {
    Unchanged,                  // everything as prepared
    Locked,                     // locked, dat.ini holding just the record of kPassword
    Unlocked,                   // plain, without dat.ini
    UnlockedKeepingOtherBytes,  // plain, dat.ini as prepared without the record's line
};

struct Row {
    const char* id;
    // The folder before the run.
    Name name = Name::Plain;
    Dat dat = Dat::None;
    bool datReadOnly = false;
    bool datHeldOpen = false;  // open in another program that shares it with nobody
    bool folderReadOnly = false;
    Beside beside = Beside::Nothing;
    Where where = Where::Short;
    // The run: the argument, the window that must come, what is typed (into
    // both boxes of the encrypt window) before 加密 or 解密 is pressed.
    Arg arg = Arg::Folder;
    bool decryptWindow = false;
    const wchar_t* typed = kPassword;
    // The message box: its caption (kBoxCaption for the windows' own
    // messages, kApplicationTitle for the error box) and text, exact but
    // for "*", which stands for any text (a system error text, which
    // depends on the system's language), and {A}, which stands for the
    // argument.
    const wchar_t* caption = kBoxCaption;
    const wchar_t* message = nullptr;
    Outcome outcome = Outcome::Unchanged;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.id; }

const Row kRows[] = {
    // ---- The record cannot be written: the lock is refused before the rename.
    {.id = "ReadOnlyRecordOfAnotherPassword", .dat = Dat::OtherRecord, .datReadOnly = true,
     .caption = kApplicationTitle, .message = kUnableToWrite},
    {.id = "RecordOpenInAnotherProgram", .dat = Dat::OtherRecord, .datHeldOpen = true,
     .caption = kApplicationTitle, .message = kUnableToWrite},
    {.id = "RecordNameTakenByADirectory", .dat = Dat::Directory,
     .caption = kApplicationTitle, .message = kUnableToWrite},
    // The read-only attribute of a folder does not stop the creation of files
    // in it, on Windows nor under Wine (which does not even keep it on a
    // directory), so this lock succeeds, and must say so only because it did.
    {.id = "ReadOnlyFolder", .folderReadOnly = true, .message = kLocked, .outcome = Outcome::Locked},

    // ---- A name a rename needs is taken: the record write is taken back.
    {.id = "LockedNameTaken", .beside = Beside::LockedName, .caption = kApplicationTitle,
     .message = L"无法加密文件夹“{A}”：*\n文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。"},
    {.id = "LockedNameTakenUserDatIniRestored", .dat = Dat::UserContent, .beside = Beside::LockedName,
     .caption = kApplicationTitle,
     .message = L"无法加密文件夹“{A}”：*\n文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。"},
    {.id = "PlainNameTakenWhenUnlocking", .name = Name::Locked, .dat = Dat::Record, .beside = Beside::PlainName,
     .arg = Arg::FolderDot, .decryptWindow = true, .caption = kApplicationTitle,
     .message = L"无法解密文件夹“{A}”：*\n文件夹仍是加密状态，没有改动。"},

    // ---- The record of a locked folder is missing, unreadable or damaged.
    // Without a record the stored password is the empty one: any other text
    // is wrong, and the folder is not given a record it never had.
    {.id = "RecordMissing", .name = Name::Locked, .arg = Arg::FolderDot, .decryptWindow = true,
     .message = kWrongPassword},
    {.id = "RecordMissingEmptyPasswordUnlocks", .name = Name::Locked, .arg = Arg::FolderDot,
     .decryptWindow = true, .typed = L"", .message = kUnlocked, .outcome = Outcome::Unlocked},
    {.id = "RecordOpenInAnotherProgramWhenUnlocking", .name = Name::Locked, .dat = Dat::Record,
     .datHeldOpen = true, .arg = Arg::FolderDot, .decryptWindow = true, .caption = kApplicationTitle,
     .message = L"无法读取文件“{A}\\dat.ini”：*\n文件夹仍处于加密状态。"},
    {.id = "RecordNotHexadecimal", .name = Name::Locked, .dat = Dat::NotHex, .arg = Arg::FolderDot,
     .decryptWindow = true, .caption = kApplicationTitle, .message = L"Error: not a Hex String\n文件夹仍处于加密状态。"},
    // A record that is not whole blocks of 16 digits is damaged (fault
    // fixed: a digit more or less was dropped silently): no password opens
    // the folder, neither the right one nor any other, and the record stays.
    {.id = "RecordOfOddLengthRightPassword", .name = Name::Locked, .dat = Dat::OddLength, .arg = Arg::FolderDot,
     .decryptWindow = true, .caption = kApplicationTitle, .message = kDamaged17},
    {.id = "RecordOfOddLengthWrongPassword", .name = Name::Locked, .dat = Dat::OddLength, .arg = Arg::FolderDot,
     .decryptWindow = true, .typed = L"密码 abd", .caption = kApplicationTitle, .message = kDamaged17},
    {.id = "RecordCutShortByOneDigit", .name = Name::Locked, .dat = Dat::CutShort, .arg = Arg::FolderDot,
     .decryptWindow = true, .caption = kApplicationTitle,
     .message = L"文件“{A}\\dat.ini”中的密码记录已损坏：它有 15 位十六进制数字，不是 16 的整数倍。"
                L"任何密码都不能用这个记录解密。\n文件夹仍处于加密状态。"},
    // Big and binary files are read whole, without a crash or a hang; only
    // the record's own line is removed from a dat.ini that holds more.
    {.id = "HugeDatIniWithRecord", .name = Name::Locked, .dat = Dat::HugeWithRecord, .arg = Arg::FolderDot,
     .decryptWindow = true, .message = kUnlocked, .outcome = Outcome::UnlockedKeepingOtherBytes},
    {.id = "HugeDatIniWithoutRecord", .name = Name::Locked, .dat = Dat::HugeWithout, .arg = Arg::FolderDot,
     .decryptWindow = true, .message = kWrongPassword},
    {.id = "BinaryDatIni", .name = Name::Locked, .dat = Dat::Binary, .arg = Arg::FolderDot, .decryptWindow = true,
     .message = kWrongPassword},
    {.id = "BinaryUtf16DatIni", .name = Name::Locked, .dat = Dat::BinaryUtf16, .arg = Arg::FolderDot,
     .decryptWindow = true, .message = kWrongPassword},

    // ---- Arguments that name no folder the lock can work on.
    {.id = "DotArgumentNamingAPlainFolder", .dat = Dat::UserContent, .arg = Arg::FolderDot, .decryptWindow = true,
     .message = L"没有找到加密的文件夹：{A}"},
    {.id = "DriveRoot", .arg = Arg::DriveRoot, .caption = kApplicationTitle,
     .message = L"无法加密“{A}”：这是驱动器或共享的根目录，不能加密。没有做任何改动。"},
    {.id = "UncShareRoot", .arg = Arg::UncShareRoot, .caption = kApplicationTitle,
     .message = L"无法加密“{A}”：这是驱动器或共享的根目录，不能加密。没有做任何改动。"},
    {.id = "PathEndingInASeparator", .arg = Arg::FolderSeparator, .caption = kApplicationTitle,
     .message = L"无法加密“{A}”：路径以“\\”结尾，请去掉末尾的分隔符后再试。没有做任何改动。"},

    // ---- Unusual but sound paths: they work both ways.
    {.id = "RelativePathLocks", .arg = Arg::Relative, .message = kLocked, .outcome = Outcome::Locked},
    {.id = "RelativePathUnlocks", .name = Name::Locked, .dat = Dat::Record, .arg = Arg::RelativeDot,
     .decryptWindow = true, .message = kUnlocked, .outcome = Outcome::Unlocked},
    {.id = "PathOver260CharactersLocks", .where = Where::Deep, .message = kLocked, .outcome = Outcome::Locked},
    {.id = "PathOver260CharactersUnlocks", .name = Name::Locked, .dat = Dat::Record, .where = Where::Deep,
     .arg = Arg::FolderDot, .decryptWindow = true, .message = kUnlocked, .outcome = Outcome::Unlocked},
    {.id = "UncPathLocks", .arg = Arg::Unc, .message = kLocked, .outcome = Outcome::Locked},
    {.id = "UncPathUnlocks", .name = Name::Locked, .dat = Dat::Record, .arg = Arg::UncDot, .decryptWindow = true,
     .message = kUnlocked, .outcome = Outcome::Unlocked},
    {.id = "ExtendedUncPathLocks", .arg = Arg::UncExtended, .message = kLocked, .outcome = Outcome::Locked},
};

// ---- The files of a row.

std::string RecordOf(const wchar_t* password) {
    return "[111]\r\nkey=" + DesEncryptHex(Cp936(password), "TORVAN") + "\r\n";
}

// Reproducible random bytes; never a UTF-16 byte order mark at the start.
std::string Junk(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    if (!bytes.empty() && (bytes[0] == '\xFF' || bytes[0] == '\xFE')) bytes[0] = '#';
    return bytes;
}

constexpr std::size_t kHuge = 5u << 20;

// The bytes of dat.ini for dat (nullopt: no file).
std::optional<std::string> DatBytes(Dat dat) {
    const std::string record = RecordOf(kPassword);
    switch (dat) {
    case Dat::None:
    case Dat::Directory:
        return std::nullopt;
    case Dat::Record:
        return record;
    case Dat::OtherRecord:
        return RecordOf(kOtherPassword);
    case Dat::UserContent:
        return "[设置]\r\n名称=用户自己的\r\n";
    case Dat::NotHex: {
        std::string damaged = record;
        damaged[damaged.find('=') + 5] = 'G';
        return damaged;
    }
    case Dat::OddLength:
        return record.substr(0, record.size() - 2) + "7\r\n";
    case Dat::CutShort:
        return record.substr(0, record.size() - 3) + "\r\n";
    case Dat::HugeWithRecord:
        return Junk(kHuge / 2, 1) + "\r\n" + record + Junk(kHuge / 2, 2);
    case Dat::HugeWithout:
        return Junk(kHuge, 3);
    case Dat::Binary:
        return Junk(4096, 4);
    case Dat::BinaryUtf16:
        return "\xFF\xFE" + Junk(4096, 5);
    }
    return std::nullopt;
}

// The record's line removed: what unlocking leaves of a dat.ini that holds
// more than the record.
std::string WithoutRecordLine(std::string bytes) {
    const std::string line = "key=" + DesEncryptHex(Cp936(kPassword), "TORVAN") + "\r\n";
    const std::size_t at = bytes.find(line);
    if (at != std::string::npos) bytes.erase(at, line.size());
    return bytes;
}

// The value of the record in dat.ini bytes that hold just a record.
std::string RecordValue(const std::string& bytes) {
    const std::string head = "[111]\r\nkey=";
    if (bytes.compare(0, head.size(), head) != 0 || bytes.size() < head.size() + 2) return {};
    return bytes.substr(head.size(), bytes.size() - head.size() - 2);
}

// The snapshot with every entry of the folder moved from one name to the other.
DiskSnapshot Renamed(const DiskSnapshot& snapshot, const std::wstring& from, const std::wstring& to) {
    DiskSnapshot renamed;
    for (const auto& [path, entry] : snapshot) {
        if (path == from)
            renamed[to] = entry;
        else if (path.compare(0, from.size() + 1, from + L"\\") == 0)
            renamed[to + path.substr(from.size())] = entry;
        else
            renamed[path] = entry;
    }
    return renamed;
}

std::wstring Replaced(std::wstring text, const std::wstring& what, const std::wstring& with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Whether the program's box is one of the catalog, so that the user guide
// explains it (its icon cannot be read from another process).
bool InCatalog(const SeenMessageBox& box) {
    for (const BoxIcon icon : {BoxIcon::Information, BoxIcon::Warning, BoxIcon::Error})
        if (FindInCatalog(box.text, box.caption, icon)) return true;
    return false;
}

// Whether text is pattern, where "*" in pattern stands for any text.
bool Matches(std::wstring_view text, std::wstring_view pattern) {
    std::size_t t = 0, p = 0, star = std::wstring_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// The driver's current directory for a while: a program started meanwhile
// starts in it.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::wstring& directory) {
        wchar_t saved[4096] = {};
        GetCurrentDirectoryW(4096, saved);
        saved_ = saved;
        if (!SetCurrentDirectoryW(directory.c_str())) throw DriveError(L"cannot change to " + directory);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory() { SetCurrentDirectoryW(saved_.c_str()); }

private:
    std::wstring saved_;
};

// "\\localhost\C$" for a path on C:.
std::wstring ShareOf(const std::wstring& path) {
    return L"\\\\localhost\\" + path.substr(0, 1) + L"$";
}

// ---- The table.

class FailureTable : public ScratchFolderTest<::testing::TestWithParam<Row>> {
protected:
    FailureTable() : ScratchFolderTest(L"folderlock failures ") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        parent_ = root_ + L"\\文件 夹";
        MakeDir(parent_);
        if (GetParam().where == Where::Deep) {
            for (int i = 1; i <= 8; ++i) {
                parent_ += L"\\第" + std::to_wstring(i) + L"段 a rather long folder name";
                MakeDir(parent_);
            }
        }
        folder_ = parent_ + L"\\" + kName;
    }

    // The folder of the row, under its name before the run.
    void Prepare(const Row& row) {
        MakeDir(folder_);
        MakeDir(folder_ + L"\\子目录");
        WriteBytes(folder_ + L"\\a.txt", "hello\r\n");
        WriteBytes(folder_ + L"\\子目录\\数据.bin", Junk(256, 6));
        const std::wstring dat = folder_ + L"\\dat.ini";
        if (row.dat == Dat::Directory) MakeDir(dat);
        if (const std::optional<std::string> bytes = DatBytes(row.dat)) WriteBytes(dat, *bytes);
        if (row.datReadOnly && !SetFileAttributesW(Extended(dat).c_str(), FILE_ATTRIBUTE_READONLY))
            throw DriveError(L"cannot make dat.ini read-only");
        std::wstring now = folder_;
        if (row.name == Name::Locked) {
            now = folder_ + L".";
            if (!MoveFileW(Extended(folder_).c_str(), Extended(now).c_str()))
                throw DriveError(L"cannot lock " + folder_);
        }
        if (row.folderReadOnly && !SetFileAttributesW(Extended(now).c_str(), FILE_ATTRIBUTE_READONLY))
            throw DriveError(L"cannot make the folder read-only");
        if (row.beside == Beside::LockedName) {
            MakeDir(folder_ + L".");
            WriteBytes(folder_ + L".\\dat.ini", RecordOf(kOtherPassword));
            WriteBytes(folder_ + L".\\旧.txt", "an older folder of the same name\r\n");
        } else if (row.beside == Beside::PlainName) {
            MakeDir(folder_);
            WriteBytes(folder_ + L"\\新.txt", "a newer folder of the same name\r\n");
        }
    }

    std::wstring Argument(Arg arg) const {
        switch (arg) {
        case Arg::Folder:
            return folder_;
        case Arg::FolderDot:
            return folder_ + L".";
        case Arg::FolderSeparator:
            return folder_ + L"\\";
        case Arg::Relative:
            return kName;
        case Arg::RelativeDot:
            return kName + std::wstring(L".");
        case Arg::DriveRoot:
            return folder_.substr(0, 3);
        case Arg::Unc:
            return ShareOf(folder_) + folder_.substr(2);
        case Arg::UncDot:
            return ShareOf(folder_) + folder_.substr(2) + L".";
        case Arg::UncExtended:
            return L"\\\\?\\UNC" + ShareOf(folder_).substr(1) + folder_.substr(2);
        case Arg::UncShareRoot:
            return ShareOf(folder_);
        }
        return {};
    }

    std::wstring parent_, folder_;
};

TEST_P(FailureTable, ClearMessageAndAWholeFolder) {
    const Row& row = GetParam();
    if (row.where == Where::Deep) {
        ASSERT_GT(folder_.size(), 260u) << "the row needs a path over MAX_PATH";
    }
    // A UNC row that cannot reach the folder through the share proves
    // nothing: it fails rather than pass unseen. tests/wine-prefix.sh makes
    // the share in every test prefix (dosdevices\unc\localhost\c$); on
    // Windows it is the administrative share C$.
    if (row.arg == Arg::Unc || row.arg == Arg::UncDot || row.arg == Arg::UncExtended) {
        const DWORD share = GetFileAttributesW((ShareOf(parent_) + parent_.substr(2)).c_str());
        ASSERT_TRUE(share != INVALID_FILE_ATTRIBUTES && (share & FILE_ATTRIBUTE_DIRECTORY))
            << Utf8(L"the share " + ShareOf(parent_) + L" does not reach " + parent_ +
                    L" (under Wine the prefix's dosdevices\\unc\\localhost\\c$ must link to drive_c; "
                    L"tests/wine-prefix.sh setup makes it)");
    }
    Prepare(row);
    const std::wstring argument = Argument(row.arg);
    SCOPED_TRACE(Utf8(L"argument " + argument));
    const DiskSnapshot before = DiskSnapshotOf(parent_);
    const std::wstring rootRecord = folder_.substr(0, 3) + L"dat.ini";
    const bool rootRecordBefore = Exists(rootRecord);

    SeenMessageBox box;
    {
        std::optional<UniqueHandle> held;
        if (row.datHeldOpen) {
            const std::wstring dat = folder_ + (row.name == Name::Locked ? L".\\dat.ini" : L"\\dat.ini");
            HANDLE file = CreateFileW(Extended(dat).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) throw DriveError(L"cannot open " + dat);
            held.emplace(file);
        }
        std::optional<CurrentDirectory> startIn;
        if (row.arg == Arg::Relative || row.arg == Arg::RelativeDot) startIn.emplace(parent_);
        DrivenProcess app(FolderLockExe(), {argument});
        startIn.reset();

        const PasswordTry attempt = TryPassword(app, row.decryptWindow, row.typed);
        box = attempt.box;
        // A success ends the program; after anything else the window stays
        // for another try, and the user leaves it.
        FinishRun(app, attempt, box.text == kLocked || box.text == kUnlocked);
    }

    const std::wstring expected = Replaced(row.message, L"{A}", argument);
    EXPECT_EQ(Utf8(row.caption), Utf8(box.caption));
    EXPECT_TRUE(InCatalog(box)) << "a box the catalog (and the guide) does not know: " << Utf8(box.text);
    EXPECT_TRUE(Matches(box.text, expected)) << "shown:    " << Utf8(box.text) << "\nexpected: " << Utf8(expected);
    if (row.outcome == Outcome::Unchanged) {
        EXPECT_TRUE(box.text != kLocked && box.text != kUnlocked) << "success claimed: " << Utf8(box.text);
    }

    // The disk: the folder as the row expects, everything else as it was.
    const std::wstring plain = kName, locked = plain + L".";
    const DiskSnapshot after = DiskSnapshotOf(parent_);
    DiskSnapshot want = before;
    switch (row.outcome) {
    case Outcome::Unchanged:
        break;
    case Outcome::Locked: {
        want = Renamed(before, plain, locked);
        want[locked + L"\\dat.ini"] = DiskEntry{false, 0, RecordOf(kPassword)};
        const auto record = after.find(locked + L"\\dat.ini");
        ASSERT_NE(after.end(), record) << "locked without a record";
        EXPECT_EQ(Cp936(kPassword), DesDecryptHex(RecordValue(record->second.bytes), "TORVAN"))
            << "the record holds the password";
        break;
    }
    case Outcome::Unlocked:
        want = Renamed(before, locked, plain);
        want.erase(plain + L"\\dat.ini");
        break;
    case Outcome::UnlockedKeepingOtherBytes:
        want = Renamed(before, locked, plain);
        want[plain + L"\\dat.ini"].bytes = WithoutRecordLine(*DatBytes(row.dat));
        break;
    }
    EXPECT_EQ("", SnapshotDifference(want, after));
    EXPECT_EQ(rootRecordBefore, Exists(rootRecord)) << "nothing is written to the drive's root";
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.id); });

// ---- Names and paths: the folder's own name whatever form of its path is
// given, and the paths refused before anything is touched.

enum class NameArg {
    Folder,            // F, as on disk
    ShortAlias,        // the folder's 8.3 alias in its parent
    Upper,             // F in upper case
    LowerDot,          // F in lower case + "."
    RelativeUpper,     // the folder's name in upper case, started in its parent
    Device,            // parent + "\" + device
    DeviceDot,         // the same + "."
    ParentDot,         // parent + ".\" + name: the plain form is F itself
    ParentBlank,       // parent + " \" + name
    SplitUnquoted,     // F typed without quotes: split at its blanks
    WindowsUpper,      // the Windows directory in upper case
    Profile,           // the user's profile folder
    BlankBeforeDot,    // F + " ." (a locked name another tool may leave)
    Link,              // a link to another folder
};

enum class NameState { Plain, Locked, LockedBlankDot };

struct NameRow {
    const char* id;
    const wchar_t* name = kName;  // the folder on disk
    NameState state = NameState::Plain;
    NameArg arg = NameArg::Folder;
    const wchar_t* device = L"";
    bool decryptWindow = false;
    bool boxAtStart = false;  // the message comes while the program starts
    const wchar_t* caption = kApplicationTitle;
    const wchar_t* message = nullptr;  // "*" any text, {A} the argument, {R} the real folder
    Outcome outcome = Outcome::Unchanged;
};

void PrintTo(const NameRow& row, std::ostream* out) { *out << row.id; }

constexpr wchar_t kDeviceRefused[] =
    L"无法加密“{A}”：这是 Windows 保留的设备名，不能加密。没有做任何改动。";
constexpr wchar_t kNameEndRefused[] =
    L"无法加密“{A}”：文件夹名以“.”或空格结尾，加密后无法恢复。没有做任何改动。";
constexpr wchar_t kAlreadyLockedRefused[] =
    L"无法加密“{A}”：这个文件夹已经加密了（它的名字以一个“.”结尾）。需要解密时，请在它上面用右键菜单的“加密/解密文件夹”解密。"
    L"没有做任何改动。";
constexpr wchar_t kParentRefused[] =
    L"无法加密“{A}”：路径中有一级文件夹名以“.”或空格结尾，Windows 会把它读成另一个文件夹。没有做任何改动。";

const NameRow kNameRows[] = {
    // A path given through the 8.3 alias or in other case locked the folder
    // under that form of its name, losing its long name or its case.
    {.id = "ShortAliasKeepsTheLongName", .name = L"Long Folder Name Here", .arg = NameArg::ShortAlias,
     .caption = kBoxCaption, .message = kLocked, .outcome = Outcome::Locked},
    {.id = "UpperCaseKeepsTheCase", .name = L"My Photos 我的", .arg = NameArg::Upper, .caption = kBoxCaption, .message = kLocked,
     .outcome = Outcome::Locked},
    {.id = "RelativeUpperCaseKeepsTheCase", .name = L"Photos", .arg = NameArg::RelativeUpper,
     .caption = kBoxCaption, .message = kLocked, .outcome = Outcome::Locked},
    {.id = "LowerCaseUnlockRestoresTheCase", .name = L"Photos", .state = NameState::Locked,
     .arg = NameArg::LowerDot, .decryptWindow = true, .caption = kBoxCaption, .message = kUnlocked,
     .outcome = Outcome::Unlocked},

    // Device names were refused with puzzling reasons.
    {.id = "DeviceNul", .arg = NameArg::Device, .device = L"nul", .message = kDeviceRefused},
    {.id = "DeviceCon", .arg = NameArg::Device, .device = L"con", .message = kDeviceRefused},
    {.id = "DeviceAux", .arg = NameArg::Device, .device = L"AUX", .message = kDeviceRefused},
    {.id = "DeviceCom1", .arg = NameArg::Device, .device = L"com1", .message = kDeviceRefused},
    {.id = "DeviceLpt1", .arg = NameArg::Device, .device = L"lpt1", .message = kDeviceRefused},
    {.id = "DeviceNulUnlock", .arg = NameArg::DeviceDot, .device = L"nul", .decryptWindow = true,
     .message = L"无法解密“{A}”：这是 Windows 保留的设备名，不能解密。没有做任何改动。"},
    // The device name is what comes before the first ".".
    {.id = "DeviceNameWithTwoExtensions", .name = L"nul.tar.gz", .message = kDeviceRefused},

    // A name that no lock may take, given through its 8.3 alias, was locked
    // under it: a locked folder got a second "." and a new record, and could
    // not be unlocked any more.
    {.id = "LockedNameThroughItsAlias", .name = L"Long Locked Name", .state = NameState::Locked,
     .arg = NameArg::ShortAlias, .message = kAlreadyLockedRefused},
    {.id = "TrailingBlankThroughItsAlias", .name = L"Trailing Blank ", .arg = NameArg::ShortAlias,
     .message = kNameEndRefused},
    {.id = "DeviceNameThroughItsAlias", .name = L"nul.backup folder", .arg = NameArg::ShortAlias,
     .message = kDeviceRefused},

    // A parent ending in "." or a blank: the plain form names another folder.
    {.id = "ParentEndingInADot", .arg = NameArg::ParentDot, .message = kParentRefused},
    {.id = "ParentEndingInABlank", .arg = NameArg::ParentBlank, .message = kParentRefused},
    {.id = "ParentEndingInADotUnlock", .state = NameState::Locked, .arg = NameArg::ParentDot, .decryptWindow = true,
     .message = L"无法解密“{A}”：路径中有一级文件夹名以“.”或空格结尾*没有做任何改动。"},

    // Typed without quotes: the last piece alone named another folder
    // ("照片" in the folder the program started in).
    {.id = "PathTypedWithoutQuotes", .arg = NameArg::SplitUnquoted, .boxAtStart = true,
     .message = L"命令行有多个参数，最后一个不是完整路径*收到的参数：\n*文件\n夹\\我的\n照片\n没有做任何改动。"},

    // A link: renaming it leaves the folder it leads to open.
    {.id = "LinkToAFolder", .arg = NameArg::Link,
     .message = L"无法加密“{A}”：这是链接（符号链接、目录联接或装载点），改名保护不了它指向的文件夹“{R}”。没有做任何改动。"},

    // Folders whose rename breaks Windows or a profile.
    {.id = "WindowsFolder", .arg = NameArg::WindowsUpper,
     .message = L"无法加密“{A}”：这是 Windows 系统文件夹，改名会使 Windows、程序或用户配置出错，不能加密。没有做任何改动。"},
    {.id = "ProfileFolder", .arg = NameArg::Profile,
     .message = L"无法加密“{A}”：这是用户的配置文件夹，改名会使 Windows、程序或用户配置出错，不能加密。没有做任何改动。"},

    // A locked name with a blank before its "." was reported as not found.
    {.id = "LockedNameWithABlankBeforeTheDot", .state = NameState::LockedBlankDot, .arg = NameArg::BlankBeforeDot,
     .decryptWindow = true,
     .message = L"无法解密“{A}”：文件夹名在最后的“.”之前还以空格或“.”结尾，去掉“.”后也打不开，所以没有解密。没有做任何改动。"},
};

// The link of the LinkToAFolder row and the folder it leads to: made by the
// test where the system can (CreateSymbolicLinkW), else by the test run
// beforehand (under Wine, a Unix symbolic link in the prefix's drive C,
// which Wine shows as a reparse point).
constexpr wchar_t kLinkDir[] = L"C:\\folderlock links";
constexpr wchar_t kLink[] = L"C:\\folderlock links\\链接";
constexpr wchar_t kLinkTarget[] = L"C:\\folderlock links\\实际的文件夹";

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring Lower(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

class NameTable : public ScratchFolderTest<::testing::TestWithParam<NameRow>> {
protected:
    NameTable() : ScratchFolderTest(L"folderlock names ") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        parent_ = root_ + L"\\文件 夹";
        MakeDir(parent_);
        folder_ = parent_ + L"\\" + GetParam().name;
    }

    // The folder with a few files and the record of kPassword, under the
    // row's name; "照片" beside it, which a split path would reach.
    void Prepare(const NameRow& row) {
        MakeDir(folder_);
        MakeDir(folder_ + L"\\子目录");
        WriteBytes(folder_ + L"\\a.txt", "hello\r\n");
        WriteBytes(folder_ + L"\\子目录\\数据.bin", Junk(256, 6));
        MakeDir(parent_ + L"\\照片");
        WriteBytes(parent_ + L"\\照片\\另一个.txt", "another folder\r\n");
        if (row.state == NameState::Plain) return;
        WriteBytes(folder_ + L"\\dat.ini", RecordOf(kPassword));
        const std::wstring locked = folder_ + (row.state == NameState::Locked ? L"." : L" .");
        if (!MoveFileW(Extended(folder_).c_str(), Extended(locked).c_str())) throw DriveError(L"cannot lock " + folder_);
    }

    std::vector<std::wstring> Arguments(const NameRow& row) const {
        const std::wstring name = GetParam().name;
        switch (row.arg) {
        case NameArg::Folder:
            return {folder_};
        case NameArg::ShortAlias: {
            // The entry as the row left it on disk (a locked one by its locked name).
            const std::wstring entry = row.state == NameState::Locked ? folder_ + L"." : folder_;
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW(Extended(entry).c_str(), &data);
            if (find == INVALID_HANDLE_VALUE) throw DriveError(L"cannot find " + entry);
            FindClose(find);
            if (!*data.cAlternateFileName) throw DriveError(L"no 8.3 alias: " + entry);
            return {parent_ + L"\\" + data.cAlternateFileName};
        }
        case NameArg::Upper:
            return {parent_ + L"\\" + Upper(name)};
        case NameArg::LowerDot:
            return {parent_ + L"\\" + Lower(name) + L"."};
        case NameArg::RelativeUpper:
            return {Upper(name)};
        case NameArg::Device:
            return {parent_ + L"\\" + row.device};
        case NameArg::DeviceDot:
            return {parent_ + L"\\" + row.device + L"."};
        case NameArg::ParentDot:
            return {parent_ + L".\\" + name + (row.decryptWindow ? L"." : L"")};
        case NameArg::ParentBlank:
            return {parent_ + L" \\" + name};
        case NameArg::SplitUnquoted: {
            std::vector<std::wstring> pieces;
            std::wstring piece;
            for (const wchar_t c : folder_) {
                if (c != L' ') {
                    piece += c;
                } else if (!piece.empty()) {
                    pieces.push_back(piece);
                    piece.clear();
                }
            }
            pieces.push_back(piece);
            return pieces;
        }
        case NameArg::WindowsUpper: {
            wchar_t windows[MAX_PATH] = {};
            GetWindowsDirectoryW(windows, MAX_PATH);
            return {Upper(windows)};
        }
        case NameArg::Profile: {
            wchar_t profile[MAX_PATH] = {};
            GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
            return {profile};
        }
        case NameArg::BlankBeforeDot:
            return {folder_ + L" ."};
        case NameArg::Link:
            return {kLink};
        }
        return {};
    }

    std::wstring parent_, folder_;
};

TEST_P(NameTable, ClearMessageAndTheFoldersOwnName) {
    const NameRow& row = GetParam();
    if (row.arg == NameArg::Link) {
        if (!IsLink(kLink)) {
            CreateDirectoryW(kLinkDir, nullptr);
            CreateDirectoryW(kLinkTarget, nullptr);
            CreateSymbolicLinkW(kLink, kLinkTarget, SYMBOLIC_LINK_FLAG_DIRECTORY | 2 /* unprivileged */);
        }
        // Without a link the row would prove nothing: it fails.
        ASSERT_TRUE(IsLink(kLink)) << "no link to a folder can be made here";
    }
    Prepare(row);
    const std::vector<std::wstring> arguments = Arguments(row);
    const std::wstring argument = arguments.back();
    SCOPED_TRACE(Utf8(L"argument " + argument));
    // Everything the row could touch: the parent, and for the rows on
    // other folders those folders' own entries.
    const std::wstring watched = row.arg == NameArg::Link ? std::wstring(kLinkDir) : parent_;
    const DiskSnapshot before = DiskSnapshotOf(watched);
    const bool outside = row.arg == NameArg::WindowsUpper || row.arg == NameArg::Profile;
    const std::wstring outsideRecord = argument + L"\\dat.ini";
    const bool outsideRecordBefore = outside && Exists(outsideRecord);

    SeenMessageBox box;
    {
        std::optional<CurrentDirectory> startIn;
        if (row.arg == NameArg::RelativeUpper || row.arg == NameArg::SplitUnquoted) startIn.emplace(parent_);
        DrivenProcess app(FolderLockExe(), arguments);
        startIn.reset();

        PasswordTry attempt;
        if (row.boxAtStart) {
            // Refused at start: the box comes before any window is used.
            attempt.box = app.WaitForMessageBox();
            PressOk(attempt.box);
            attempt.form = OpenEncryptWindow(app).form;
        } else {
            attempt = TryPassword(app, row.decryptWindow, kPassword);
        }
        box = attempt.box;
        FinishRun(app, attempt, box.text == kLocked || box.text == kUnlocked);
    }

    const std::wstring expected =
        Replaced(Replaced(row.message, L"{A}", argument), L"{R}", row.arg == NameArg::Link ? kLinkTarget : L"");
    EXPECT_EQ(Utf8(row.caption), Utf8(box.caption));
    EXPECT_TRUE(InCatalog(box)) << "a box the catalog (and the guide) does not know: " << Utf8(box.text);
    EXPECT_TRUE(Matches(box.text, expected)) << "shown:    " << Utf8(box.text) << "\nexpected: " << Utf8(expected);

    // The folder under its own name, exact in case and long form; all else
    // as it was, byte for byte and attribute for attribute.
    const std::wstring plain = row.name, locked = plain + L".";
    const DiskSnapshot after = DiskSnapshotOf(watched);
    DiskSnapshot want = before;
    if (row.outcome == Outcome::Locked) {
        want = Renamed(before, plain, locked);
        want[locked + L"\\dat.ini"] = DiskEntry{false, 0, RecordOf(kPassword)};
    } else if (row.outcome == Outcome::Unlocked) {
        want = Renamed(before, locked, plain);
        want.erase(plain + L"\\dat.ini");
    }
    EXPECT_EQ("", SnapshotDifference(want, after));
    if (outside) {
        EXPECT_TRUE(IsDirectory(argument)) << "still there under its name";
        EXPECT_EQ(outsideRecordBefore, Exists(outsideRecord)) << "no record written into it";
        // Should the refusal fail, the prefix gets its folder back for the
        // tests after this one.
        if (!IsDirectory(argument) && IsDirectory(argument + L"."))
            MoveFileW(Extended(argument + L".").c_str(), Extended(argument).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NameTable, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.id); });

// Two instances that press 加密 on the same folder within milliseconds (its
// dat.ini 50 MB, so that the rewrite takes a while) ended with one success,
// one "Unable to write" and a 50 MB temporary file left in the locked
// folder. One of them locks; the other is refused or finds the folder gone;
// no temporary file stays.
class TwoInstances : public ScratchFolderTest<> {
protected:
    TwoInstances() : ScratchFolderTest(L"folderlock two ") {}
};

TEST_F(TwoInstances, OneLocksTheOtherIsRefused) {
    const std::wstring& root = root_;
    const std::wstring folder = root + L"\\" + kName;
    MakeDir(folder);
    const std::string big = "[other]\r\nx=1\r\n" + std::string(50u << 20, 'x') + "\r\n";
    WriteBytes(folder + L"\\dat.ini", big);
    {
        DrivenProcess first(FolderLockExe(), {folder});
        DrivenProcess second(FolderLockExe(), {folder});
        const EncryptWindow one = OpenEncryptWindow(first);
        const EncryptWindow two = OpenEncryptWindow(second);
        for (const EncryptWindow* window : {&one, &two}) {
            SetText(window->first, kPassword);
            SetText(window->second, kPassword);
        }
        Click(ChildByText(one.form, L"Button", L"加密"));
        Click(ChildByText(two.form, L"Button", L"加密"));
        int successes = 0;
        for (const DrivenProcess* app : {&first, &second}) {
            const SeenMessageBox box = app->WaitForMessageBox(60000);
            PressOk(box);
            if (box.text == kLocked) {
                ++successes;
                EXPECT_EQ(0u, app->WaitForExit());
            } else {
                EXPECT_TRUE(box.text.find(L"没有做任何改动") != std::wstring::npos ||
                            box.text.find(L"Unable to write") != std::wstring::npos)
                    << Utf8(box.text);
                const EncryptWindow& window = app == &first ? one : two;
                Click(ChildByText(window.form, L"Button", L"退出"));
                app->WaitForExit();
            }
        }
        EXPECT_EQ(1, successes);
    }
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(kName) + L"."}, ListNames(root));
    const std::vector<std::wstring> names = ListNames(folder + L".");
    EXPECT_EQ(std::vector<std::wstring>{L"dat.ini"}, names) << "a temporary file stayed";
    const std::string record = ReadBytes(folder + L".\\dat.ini");
    EXPECT_TRUE(record.starts_with(big)) << "the other content kept";
    EXPECT_NE(std::string::npos, record.find(RecordOf(kPassword), big.size())) << "the record added";
}

// The folder that holds the program, or holds it deeper: locked, the menu
// entry could no longer start the program, and so nothing could unlock it.
// The program is copied into the scratch folder and started from there.
class ProgramFolder : public ScratchFolderTest<> {
protected:
    ProgramFolder() : ScratchFolderTest(L"folderlock program ") {}
};

TEST_F(ProgramFolder, TheFolderThatHoldsTheProgramIsRefused) {
    const std::wstring tools = root_ + L"\\Tools";
    const std::wstring bin = tools + L"\\bin";
    MakeDir(tools);
    MakeDir(bin);
    const std::wstring exe = bin + L"\\folderlock.exe";
    ASSERT_TRUE(CopyFileW(FolderLockExe().c_str(), exe.c_str(), FALSE));
    const DiskSnapshot before = DiskSnapshotOf(root_);
    for (const std::wstring& folder : {bin, tools}) {
        SCOPED_TRACE(Utf8(folder));
        PasswordTry attempt;
        {
            DrivenProcess app(exe, {folder});
            attempt = TryPassword(app, false, kPassword);
            FinishRun(app, attempt, false);
        }
        EXPECT_EQ(Utf8(msg::lock::CannotLock(folder) + msg::lock::kProgramFolder), Utf8(attempt.box.text));
        EXPECT_TRUE(InCatalog(attempt.box));
        EXPECT_EQ("", SnapshotDifference(before, DiskSnapshotOf(root_)));
    }
}

// Fault fixed: the program started as N:\Tools\folderlock.exe, where M: and
// N: name one folder (SUBST, a share mapped twice), locked M:\Tools; and
// the program reached through a link in its path locked its real folder.
// The menu entry then could not start it (error 3). The test run makes the
// drive letters and the link (tests/win/CMakeLists.txt, name_forms).
TEST_F(ProgramFolder, TheProgramsFolderIsRefusedUnderEveryNameOfIt) {
    const std::wstring tools = L"tools-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring drives = L"C:\\folderlock drives\\" + tools;
    const std::wstring real = L"C:\\folderlock links\\实际的文件夹\\" + tools;
    const std::wstring linked = L"C:\\folderlock links\\链接\\" + tools;
    struct Case {
        std::wstring made;     // where the program file is put
        std::wstring started;  // the path it is started through
        std::vector<std::wstring> refused;
    };
    const Case cases[] = {
        {drives, L"N:\\" + tools, {L"M:\\" + tools + L"\\bin", L"M:\\" + tools, drives, L"N:\\" + tools}},
        {real, linked, {real, real + L"\\bin"}},
        {real, real, {linked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.started));
        MakeDir(c.made);
        MakeDir(c.made + L"\\bin");
        ASSERT_TRUE(CopyFileW(FolderLockExe().c_str(), (c.made + L"\\bin\\folderlock.exe").c_str(), FALSE));
        for (const std::wstring& folder : c.refused) {
            SCOPED_TRACE(Utf8(folder));
            PasswordTry attempt;
            {
                DrivenProcess app(c.started + L"\\bin\\folderlock.exe", {folder});
                attempt = TryPassword(app, false, kPassword);
                FinishRun(app, attempt, false);
            }
            EXPECT_EQ(Utf8(msg::lock::CannotLock(folder) + msg::lock::kProgramFolder), Utf8(attempt.box.text));
            EXPECT_TRUE(IsDirectory(folder)) << "still there under its name";
        }
        RemoveTree(c.made);
    }
}

// ---- The record table: the password record itself. ----
//
// Records that are damaged, written with other line ends, or that cannot be
// removed when the folder is unlocked; other programs' dat.ini through a
// lock and an unlock; and a lock refused with the system's reason. Each row
// runs the program once, or twice (a lock, then an unlock), and checks the
// message, the folder's name on disk, dat.ini, and that everything else is
// byte and attribute for byte and attribute as it was.

using Names = std::vector<std::wstring>;

constexpr wchar_t kLongPassword[] = L"密码 abc 12345";  // 14 bytes: a record of 32 digits

// What dat.ini holds after the row's runs.
enum class DatAfter { AsBefore, Gone, Bytes };

struct RecordRow {
    const char* id;
    // The folder before the runs.
    bool locked = false;
    std::optional<std::string> dat{};  // dat.ini's bytes, none when nullopt
    DWORD datAttributes = 0;           // set on dat.ini (read-only, hidden)
    bool datDirectory = false;         // a directory named dat.ini instead
    bool datHeldOpen = false;          // open in another program, shared for reading only
    bool argumentNamesAFile = false;   // the argument is a file in the folder, not the folder
    // A first run that locks the folder with kPassword, leaving datLocked.
    bool lockFirst = false;
    std::string datLocked{};
    // The run under test: unlock (the folder is locked by then) or lock,
    // with this password typed.
    const wchar_t* typed = kPassword;
    // Its message box: caption and text as in the failure table, and {F}
    // for the folder's plain path, {R} for the system's text of one of the
    // row's reasons.
    const wchar_t* caption = kBoxCaption;
    const wchar_t* message = nullptr;
    std::vector<DWORD> reasons{};
    bool ends = false;  // the program ends after the box
    // The disk afterwards.
    bool lockedAfter = false;
    DatAfter datAfter = DatAfter::AsBefore;
    std::string datAfterBytes{};
};

void PrintTo(const RecordRow& row, std::ostream* out) { *out << row.id; }

std::string RecordValueOf(const wchar_t* password) { return DesEncryptHex(Cp936(password), "TORVAN"); }
std::string RecordLine(const wchar_t* password) { return "key=" + RecordValueOf(password); }

constexpr wchar_t kDamagedRecord[] =
    L"文件“{F}.\\dat.ini”中的密码记录已损坏：它有 * 位十六进制数字，不是 16 的整数倍。"
    L"任何密码都不能用这个记录解密。\n文件夹仍处于加密状态。";
constexpr wchar_t kRecordStays[] =
    L"文件夹解密成功！\n但密码记录未能删除，仍在文件“{F}\\dat.ini”中：{R}\n"
    L"请删除该文件中 [111] 段的 key 一行，以免他人从中还原密码。";
constexpr wchar_t kUnableToWriteBecause[] = L"Unable to write to {F}\\dat.ini.\n{R}";

const std::string kOther = "[other]\r\nx=1";  // another program's, without a final line end

std::vector<RecordRow> RecordRows() {
    const std::string record = RecordOf(kPassword);
    const std::string value = RecordValueOf(kPassword);
    const std::string longValue = RecordValueOf(kLongPassword);
    return {
        // ---- Damaged records (fault fixed: cut or padded silently, so that
        // another password opened the folder): no password opens it.
        {.id = "DamagedRecordOfTwoDigitsEmptyPassword", .locked = true, .dat = "[111]\r\nkey=84\r\n", .typed = L"",
         .caption = kApplicationTitle, .message = kDamagedRecord, .lockedAfter = true},
        {.id = "DamagedRecordOf15Digits", .locked = true, .dat = "[111]\r\nkey=" + value.substr(0, 15) + "\r\n",
         .caption = kApplicationTitle, .message = kDamagedRecord, .lockedAfter = true},
        {.id = "DamagedRecordFirst24Of32DigitsRightPassword", .locked = true,
         .dat = "[111]\r\nkey=" + longValue.substr(0, 24) + "\r\n", .typed = kLongPassword,
         .caption = kApplicationTitle, .message = kDamagedRecord, .lockedAfter = true},
        {.id = "DamagedRecordFirst24Of32DigitsShorterPassword", .locked = true,
         .dat = "[111]\r\nkey=" + longValue.substr(0, 24) + "\r\n", .typed = kPassword,
         .caption = kApplicationTitle, .message = kDamagedRecord, .lockedAfter = true},
        {.id = "DamagedRecordTwoDigitsMore", .locked = true, .dat = "[111]\r\nkey=" + value + "00\r\n",
         .caption = kApplicationTitle, .message = kDamagedRecord, .lockedAfter = true},
        // An empty value stays the empty password, as a missing record.
        {.id = "EmptyRecordValueIsTheEmptyPassword", .locked = true, .dat = "[111]\r\nkey=\r\n", .typed = L"",
         .message = kUnlocked, .ends = true, .datAfter = DatAfter::Gone},

        // ---- CR-only line ends (fault fixed: the record was not seen, the
        // empty password opened the folder and the right one was wrong).
        {.id = "CrLineEndRecordRightPassword", .locked = true, .dat = "[111]\r" + RecordLine(kPassword) + "\r",
         .message = kUnlocked, .ends = true, .datAfter = DatAfter::Gone},
        {.id = "CrLineEndRecordEmptyPassword", .locked = true, .dat = "[111]\r" + RecordLine(kPassword) + "\r",
         .typed = L"", .message = kWrongPassword, .lockedAfter = true},
        {.id = "CrLineEndRecordAfterAnotherSection", .locked = true,
         .dat = "[other]\rx=1\r[111]\r" + RecordLine(kPassword) + "\r", .message = kUnlocked, .ends = true,
         .datAfter = DatAfter::Bytes, .datAfterBytes = "[other]\rx=1\r"},

        // ---- The unlock happens but the record stays (fault fixed: success
        // alone was shown): the user learns where it is and why.
        {.id = "ReadOnlyRecordStaysWhenUnlocking", .locked = true, .dat = record,
         .datAttributes = FILE_ATTRIBUTE_READONLY, .message = kRecordStays, .reasons = {ERROR_ACCESS_DENIED},
         .ends = true},
        {.id = "ReadOnlyRecordWithAnotherSectionStays", .locked = true, .dat = "[other]\r\nx=1\r\n" + record,
         .datAttributes = FILE_ATTRIBUTE_READONLY, .message = kRecordStays, .reasons = {ERROR_ACCESS_DENIED},
         .ends = true},
        // (On Windows a file open in the folder stops the folder's rename
        // itself; under Wine the rename goes through and the removal fails.)
        {.id = "RecordHeldOpenStaysWhenUnlocking", .locked = true, .dat = record, .datHeldOpen = true,
         .message = kRecordStays, .reasons = {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}, .ends = true},

        // ---- Another program's dat.ini through a lock and an unlock (fault
        // fixed: it gained a final line end): back byte for byte.
        {.id = "NoFinalLineEndComesBack", .dat = kOther, .datAttributes = FILE_ATTRIBUTE_HIDDEN, .lockFirst = true,
         .datLocked = kOther + "\r\n[111]\r\n" + RecordLine(kPassword), .message = kUnlocked, .ends = true},
        {.id = "NulBytesComeBack", .dat = std::string(64, '\0'), .lockFirst = true,
         .datLocked = std::string(64, '\0') + "\r\n[111]\r\n" + RecordLine(kPassword), .message = kUnlocked,
         .ends = true},
        {.id = "CrLineEndsComeBack", .dat = "[other]\rx=1\r", .lockFirst = true,
         .datLocked = "[other]\rx=1\r[111]\r\n" + RecordLine(kPassword) + "\r\n", .message = kUnlocked,
         .ends = true},
        {.id = "CrLineEndsWithoutAFinalOneComeBack", .dat = "[other]\rx=1", .lockFirst = true,
         .datLocked = "[other]\rx=1\r\n[111]\r\n" + RecordLine(kPassword), .message = kUnlocked, .ends = true},

        // ---- A lock refused because the record cannot be written: the
        // first line as always, then the system's reason (fault fixed: none).
        {.id = "ReadOnlyDatIniGivesTheReason", .dat = RecordOf(kOtherPassword),
         .datAttributes = FILE_ATTRIBUTE_READONLY, .caption = kApplicationTitle, .message = kUnableToWriteBecause,
         .reasons = {ERROR_ACCESS_DENIED}},
        {.id = "DatIniHeldOpenGivesTheReason", .dat = kOther, .datHeldOpen = true, .caption = kApplicationTitle,
         .message = kUnableToWriteBecause, .reasons = {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
        {.id = "DatIniIsAFolderGivesTheReason", .datDirectory = true, .caption = kApplicationTitle,
         .message = kUnableToWriteBecause, .reasons = {ERROR_ACCESS_DENIED}},
        {.id = "PathNamingAFileGivesTheReason", .argumentNamesAFile = true, .caption = kApplicationTitle,
         .message = L"Unable to write to {F}\\a.txt\\dat.ini.\n{R}", .reasons = {ERROR_PATH_NOT_FOUND}},
    };
}

// The system's text for an error code, as the program shows it.
std::wstring SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

class RecordTable : public ScratchFolderTest<::testing::TestWithParam<RecordRow>> {
protected:
    RecordTable() : ScratchFolderTest(L"folderlock records ") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        parent_ = root_ + L"\\文件 夹";
        MakeDir(parent_);
        folder_ = parent_ + L"\\" + kName;
    }

    // One run of the program on argument: the password typed into the
    // window that comes, its button pressed, the box read and answered, and
    // the program left with 退出 when it stays open.
    SeenMessageBox Run(const std::wstring& argument, bool unlock, const wchar_t* typed, bool ends) {
        DrivenProcess app(FolderLockExe(), {argument});
        const PasswordTry attempt = TryPassword(app, unlock, typed);
        FinishRun(app, attempt, ends);
        return attempt.box;
    }

    std::wstring parent_, folder_;
};

TEST_P(RecordTable, MessageFolderRecordAndEverythingElse) {
    const RecordRow& row = GetParam();
    MakeDir(folder_);
    MakeDir(folder_ + L"\\子目录");
    WriteBytes(folder_ + L"\\a.txt", "hello\r\n");
    WriteBytes(folder_ + L"\\子目录\\数据.bin", Junk(256, 7));
    const std::wstring dat = folder_ + L"\\dat.ini";
    if (row.datDirectory) MakeDir(dat);
    if (row.dat) WriteBytes(dat, *row.dat);
    if (row.datAttributes && !SetFileAttributesW(Extended(dat).c_str(), row.datAttributes))
        throw DriveError(L"cannot set the attributes of dat.ini");
    if (row.locked && !MoveFileW(Extended(folder_).c_str(), Extended(folder_ + L".").c_str()))
        throw DriveError(L"cannot lock " + folder_);
    const std::wstring plain = kName, locked = plain + L".";
    const DiskSnapshot before = DiskSnapshotOf(parent_);

    if (row.lockFirst) {
        const SeenMessageBox box = Run(folder_, false, kPassword, true);
        ASSERT_EQ(Utf8(kLocked), Utf8(box.text));
        ASSERT_EQ(Names{locked}, ListNames(parent_));
        EXPECT_EQ(row.datLocked, ReadBytes(folder_ + L".\\dat.ini")) << "the record added, nothing else changed";
    }
    const bool unlock = row.locked || row.lockFirst;
    const std::wstring argument =
        unlock ? folder_ + L"." : row.argumentNamesAFile ? folder_ + L"\\a.txt" : folder_;
    SeenMessageBox box;
    {
        std::optional<UniqueHandle> held;
        if (row.datHeldOpen) {
            const std::wstring path = unlock ? folder_ + L".\\dat.ini" : dat;
            HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      0, nullptr);
            if (file == INVALID_HANDLE_VALUE) throw DriveError(L"cannot open " + path);
            held.emplace(file);
        }
        box = Run(argument, unlock, row.typed, row.ends);
    }

    EXPECT_EQ(Utf8(row.caption), Utf8(box.caption));
    EXPECT_TRUE(InCatalog(box)) << "a box the catalog (and the guide) does not know: " << Utf8(box.text);
    const std::wstring pattern = Replaced(row.message, L"{F}", folder_);
    bool matched = false;
    for (const DWORD reason : row.reasons) {
        matched = matched || Matches(box.text, Replaced(pattern, L"{R}", SystemText(reason)));
    }
    if (row.reasons.empty()) matched = Matches(box.text, pattern);
    EXPECT_TRUE(matched) << "shown:    " << Utf8(box.text) << "\nexpected: " << Utf8(pattern);

    // The folder's name, dat.ini, and everything else as it was.
    const DiskSnapshot after = DiskSnapshotOf(parent_);
    EXPECT_EQ(Names{row.lockedAfter ? locked : plain}, ListNames(parent_));
    DiskSnapshot want = before;
    if (row.locked != row.lockedAfter) {
        want = row.lockedAfter ? Renamed(before, plain, locked) : Renamed(before, locked, plain);
    }
    const std::wstring datNow = (row.lockedAfter ? locked : plain) + L"\\dat.ini";
    if (row.datAfter == DatAfter::Gone) want.erase(datNow);
    if (row.datAfter == DatAfter::Bytes) want[datNow].bytes = row.datAfterBytes;
    EXPECT_EQ("", SnapshotDifference(want, after));
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordTable, ::testing::ValuesIn(RecordRows()),
                         [](const ::testing::TestParamInfo<RecordRow>& info) { return std::string(info.param.id); });

}  // namespace
