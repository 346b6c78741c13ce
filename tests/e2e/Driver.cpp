// End-to-end tests of folderlock.exe: the real program, started the way the
// folder context menu starts it ("<exe>" "<folder>"), driven from this
// process through its windows, and checked on disk afterwards.
// The screenshot and start-up helpers of the scripts are a tool of their own
// (tool/Drive.cpp, folderlock_drive.exe) built on the same driving code.
#include "cipher/DES.h"
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Disk.h"
#include "e2e/Program.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- Driving the two windows.

// Waits for a message box, checks its caption and text, presses OK.
void ExpectMessageBox(const DrivenProcess& app, const std::wstring& caption, const std::wstring& text) {
    PressOk(WaitForMessage(app, caption, text));
}

// ---- Tests.

class EndToEnd : public ScratchFolderTest<> {
protected:
    EndToEnd() : ScratchFolderTest(L"folderlock e2e ") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        // Blanks and Chinese in the path: the command line must quote it and
        // the program must keep it as UTF-16 all the way.
        parent_ = root_ + L"\\文件 夹";
        folder_ = parent_ + L"\\我的 照片";
        MakeDir(parent_);
        MakeDir(folder_);
        MakeDir(folder_ + L"\\子目录");
        WriteBytes(folder_ + L"\\a.txt", "hello\r\n");
        std::string binary;
        for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
        WriteBytes(folder_ + L"\\子目录\\数据.bin", binary);
    }
    // Names in UTF-8, so that a failure prints them readably.
    static std::vector<std::string> Names(std::initializer_list<const wchar_t*> names) {
        std::vector<std::string> utf8;
        for (const wchar_t* name : names) utf8.push_back(Utf8(name));
        return utf8;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> utf8;
        for (const std::wstring& name : ListNames(parent_)) utf8.push_back(Utf8(name));
        return utf8;
    }
    std::string LockedRecord() const { return ReadBytes(folder_ + L".\\dat.ini"); }

    std::wstring parent_, folder_;
};

// Keys typed as a user types them (SendInput, through the system's input
// queue to the foreground window). modifier: 0 or VK_MENU (held down around
// the key).
void TypeKey(WORD key, WORD modifier = 0) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (modifier) add(modifier, false);
    add(key, false);
    add(key, true);
    if (modifier) add(modifier, true);
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        throw DriveError(L"cannot type a key");
}

// A click of the mouse as a user makes it (SendInput): the pointer moved to
// the middle of control, the left button pressed and let go there.
void ClickWithMouse(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    INPUT inputs[3]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    if (SendInput(3, inputs, sizeof(INPUT)) != 3) throw DriveError(L"cannot click with the mouse");
}

// A user who typed two different passwords is held in the second box:
// leaving it brings the mismatch box and puts the focus back, and the window
// has no close button. The ways out that the guide names, tried with real
// keys and clicks: Alt+F4 closes the window without a word; the second box
// corrected, a click on 退出 ends the program. Tab (or a click elsewhere)
// only brings the box again; Esc and Enter do nothing. The folder stays as
// it was each time.
TEST_F(EndToEnd, AUserHeldInTheSecondPasswordBoxCanLeave) {
    enum class Then { Ends, Mismatch, StaysOpen };
    const struct {
        const char* name;
        const wchar_t* correction;  // the second box's text before the key; nullptr: as typed
        WORD key;                   // 0: a mouse click on 退出
        WORD modifier;
        Then then;
    } rows[] = {
        {"Alt+F4", nullptr, VK_F4, VK_MENU, Then::Ends},
        {"second box corrected, click on 退出", L"密码一", 0, 0, Then::Ends},
        {"click on 退出", nullptr, 0, 0, Then::Mismatch},
        {"Tab", nullptr, VK_TAB, 0, Then::Mismatch},
        {"second box cleared, Tab", L"", VK_TAB, 0, Then::Mismatch},
        {"Esc", nullptr, VK_ESCAPE, 0, Then::StaysOpen},
        {"Enter", nullptr, VK_RETURN, 0, Then::StaysOpen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DrivenProcess app(FolderLockExe(), {folder_});
        const EncryptWindow window = OpenEncryptWindow(app);
        SetText(window.first, L"密码一");
        SetText(window.second, row.correction ? row.correction : L"密码二");
        ClickInto(window.second);
        ASSERT_TRUE(app.WaitForFocus(window.form, window.second)) << app.FocusReport(window.form);
        SetForegroundWindow(window.form);
        WaitUntil(3000, [&] { return GetForegroundWindow() == window.form; });
        if (row.key) {
            TypeKey(row.key, row.modifier);
        } else {
            ClickWithMouse(ChildByText(window.form, L"Button", L"退出"));
        }
        switch (row.then) {
        case Then::Ends:
            EXPECT_EQ(0u, app.WaitForExit()) << "the program ends";
            break;
        case Then::Mismatch:
            PressOk(WaitForMessage(app, kBoxCaption, L"两次输入的密码不一致，请重新输入！"));
            EXPECT_TRUE(app.WaitForFocus(window.form, window.second)) << app.FocusReport(window.form);
            EXPECT_TRUE(app.Running());
            break;
        case Then::StaysOpen:
            WaitUntilHandled(window.form);
            EXPECT_EQ(nullptr, app.MessageBoxWindow());
            EXPECT_TRUE(app.Running());
            EXPECT_EQ(window.second, app.Focus(window.form));
            break;
        }
        EXPECT_EQ(Names({L"我的 照片"}), Listing());
    }
}

TEST_F(EndToEnd, LocksAndUnlocksAFolderThroughBothWindows) {
    const std::wstring password = L"密码 abc";
    const auto before = Snapshot(folder_);
    {
        DrivenProcess app(FolderLockExe(), {folder_});
        const EncryptWindow window = OpenEncryptWindow(app);
        HWND encrypt = ChildByText(window.form, L"Button", L"加密");

        SetText(window.first, password);
        SetText(window.second, password + L"x");
        Click(encrypt);
        ExpectMessageBox(app, kBoxCaption, L"两次输入的密码不一致，请重新输入！");
        EXPECT_TRUE(app.WaitForFocus(window.form, window.second))
            << "the focus goes back to the second box; " << app.FocusReport(window.form);
        EXPECT_EQ(Names({L"我的 照片"}), Listing());
        EXPECT_FALSE(Exists(folder_ + L"\\dat.ini")) << "nothing is written on a mismatch";

        SetText(window.second, password);
        Click(encrypt);
        ExpectMessageBox(app, kBoxCaption, L"文件夹添加密码成功，请牢记您的密码！");
        EXPECT_EQ(0u, app.WaitForExit());
    }
    ASSERT_EQ(Names({L"我的 照片."}), Listing()) << "the folder has its locked name";

    // The record: one section, one key, the password's GBK bytes enciphered,
    // 16 upper-case hex digits per started 8-byte block.
    const std::string record = LockedRecord();
    const std::string head = "[111]\r\nkey=";
    ASSERT_GT(record.size(), head.size() + 2);
    EXPECT_EQ(head, record.substr(0, head.size()));
    EXPECT_EQ("\r\n", record.substr(record.size() - 2));
    const std::string value = record.substr(head.size(), record.size() - head.size() - 2);
    EXPECT_EQ((Cp936(password).size() + 7) / 8 * 16, value.size()) << value;
    EXPECT_EQ(std::string::npos, value.find_first_not_of("0123456789ABCDEF")) << value;
    EXPECT_EQ(Cp936(password), DesDecryptHex(value, "TORVAN"));

    {
        DrivenProcess app(FolderLockExe(), {folder_ + L"."});
        HWND edit = nullptr;
        HWND form = OpenDecryptWindow(app, &edit);
        EXPECT_EQ(nullptr, app.Window(kEncryptCaption, true)) << "only the decrypt window is shown";
        HWND decrypt = ChildByText(form, L"Button", L"解密");

        SetText(edit, L"密码 ABC");  // differs only in letter case
        Click(decrypt);
        ExpectMessageBox(app, kBoxCaption, L"您输入的密码错误，请重新输入密码！");
        EXPECT_TRUE(app.WaitForFocus(form, edit)) << "the focus goes back to the box; " << app.FocusReport(form);
        EXPECT_EQ(Names({L"我的 照片."}), Listing()) << "a wrong password leaves the folder locked";
        EXPECT_EQ(record, LockedRecord()) << "with its record as it was";

        SetText(edit, password);
        Click(decrypt);
        ExpectMessageBox(app, kBoxCaption, L"文件夹解密成功！");
        EXPECT_EQ(0u, app.WaitForExit());
    }
    EXPECT_EQ(Names({L"我的 照片"}), Listing());
    EXPECT_FALSE(Exists(folder_ + L"\\dat.ini"));
    EXPECT_EQ(before, Snapshot(folder_)) << "the folder's own files are untouched";
}

// Edit2Exit: the focus cannot leave the second box while the two texts
// differ, whether it leaves by Tab (handled by the program's own dialog
// navigation) or by a click into the first box.
TEST_F(EndToEnd, SecondBoxKeepsTheFocusWhileThePasswordsDiffer) {
    DrivenProcess app(FolderLockExe(), {folder_});
    const EncryptWindow window = OpenEncryptWindow(app);
    HWND quit = ChildByText(window.form, L"Button", L"退出");
    ASSERT_TRUE(app.WaitForFocus(window.form, window.first))
        << "the window opens with the focus in the first box; " << app.FocusReport(window.form);

    SetText(window.first, L"abc");
    PressTab(window.first);  // leaving the first box never warns
    ASSERT_TRUE(app.WaitForFocus(window.form, window.second)) << app.FocusReport(window.form);
    ASSERT_EQ(nullptr, app.MessageBoxWindow());

    enum class Leave { Tab, ClickIntoFirstBox };
    struct Move {
        const wchar_t* second;
        Leave leave;
        bool warns;
    };
    const Move kMoves[] = {
        {L"", Leave::Tab, true},                  // empty: the mismatch warning, not the empty one
        {L"abd", Leave::ClickIntoFirstBox, true},
        {L"ABC", Leave::Tab, true},               // letter case counts
        {L"abc ", Leave::Tab, true},              // so does a trailing blank
        {L"abc", Leave::Tab, false},              // equal: the focus moves on to 退出
    };
    for (const Move& move : kMoves) {
        SCOPED_TRACE(Utf8(std::wstring(L"second box \"") + move.second + L"\", " +
                          (move.leave == Leave::Tab ? L"Tab" : L"click into the first box")));
        ASSERT_TRUE(app.WaitForFocus(window.form, window.second)) << app.FocusReport(window.form);
        SetText(window.second, move.second);
        if (move.leave == Leave::Tab)
            PressTab(window.second);
        else
            ClickInto(window.first);
        if (move.warns) {
            ExpectMessageBox(app, kBoxCaption, L"两次输入的密码不一致，请重新输入！");
            EXPECT_TRUE(app.WaitForFocus(window.form, window.second))
                << "the focus goes back to the second box; " << app.FocusReport(window.form);
        } else {
            EXPECT_TRUE(app.WaitForFocus(window.form, quit)) << app.FocusReport(window.form);
            // The focus has moved; once the program has handled that move
            // to its end, a warning would be on screen.
            WaitUntilHandled(window.form);
            EXPECT_EQ(nullptr, app.MessageBoxWindow());
        }
    }
    Click(quit);
    EXPECT_EQ(0u, app.WaitForExit());
    EXPECT_EQ(Names({L"我的 照片"}), Listing());
    EXPECT_FALSE(Exists(folder_ + L"\\dat.ini"));
}

TEST_F(EndToEnd, WithoutAFolderTheEncryptWindowRefusesAndEnds) {
    DrivenProcess app(FolderLockExe(), {});
    const EncryptWindow window = OpenEncryptWindow(app);
    SetText(window.first, L"abc");
    SetText(window.second, L"abc");
    Click(ChildByText(window.form, L"Button", L"加密"));
    ExpectMessageBox(app, kBoxCaption, L"没有可加密的文件夹，请从文件夹上右键启动加密程序！");
    EXPECT_EQ(0u, app.WaitForExit());
}

// In locked mode the main window is hidden: closing the decrypt window, or
// 退出, must end the process instead of leaving it running with nothing on
// screen, and the folder stays locked.
TEST_F(EndToEnd, LeavingTheDecryptWindowEndsTheProgramAndKeepsTheLock) {
    LockThroughEncryptWindow(folder_, L"abc");
    ASSERT_EQ(Names({L"我的 照片."}), Listing());
    const std::string record = LockedRecord();

    const struct {
        const char* how;
        void (*leave)(HWND form);
    } kWays[] = {
        {"close box", [](HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"退出", [](HWND form) { Click(ChildByText(form, L"Button", L"退出")); }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.how);
        DrivenProcess app(FolderLockExe(), {folder_ + L"."});
        HWND edit = nullptr;
        HWND form = OpenDecryptWindow(app, &edit);
        SetText(edit, L"abc");  // typed but not submitted
        way.leave(form);
        EXPECT_EQ(0u, app.WaitForExit());
        EXPECT_EQ(Names({L"我的 照片."}), Listing());
        EXPECT_EQ(record, LockedRecord());
    }
}

// A path ending in "." that names no locked folder: refused, nothing created.
TEST_F(EndToEnd, DecryptWindowRefusesAPathThatNamesNoLockedFolder) {
    const std::wstring missing = parent_ + L"\\不存在.";
    DrivenProcess app(FolderLockExe(), {missing});
    HWND edit = nullptr;
    HWND form = OpenDecryptWindow(app, &edit);
    SetText(edit, L"abc");
    Click(ChildByText(form, L"Button", L"解密"));
    ExpectMessageBox(app, kBoxCaption, L"没有找到加密的文件夹：" + missing);
    EXPECT_TRUE(app.Running()) << "the window stays open for another try";
    EXPECT_EQ(Names({L"我的 照片"}), Listing());
    Click(ChildByText(form, L"Button", L"退出"));
    EXPECT_EQ(0u, app.WaitForExit());
}

// The default value of a key below HKEY_CLASSES_ROOT; nullopt when missing.
std::optional<std::wstring> ClassesDefault(const std::wstring& key) {
    wchar_t value[4096];
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

// Every start writes the context-menu entry, in both modes, with the
// program's own path; 删除右键 and a double click on the decrypt window
// remove it, and the next start writes it again.
TEST_F(EndToEnd, EveryStartWritesTheMenuEntryAndTheWindowsRemoveIt) {
    const std::wstring menuKey = L"Folder\\Shell\\devadu";
    const std::wstring expectedCommand = L"\"" + FolderLockExe() + L"\" \"%1\"";
    const auto expectEntry = [&] {
        EXPECT_EQ(std::optional<std::wstring>(L"加密/解密文件夹"), ClassesDefault(menuKey));
        const std::optional<std::wstring> command = ClassesDefault(menuKey + L"\\command");
        ASSERT_TRUE(command.has_value());
        // The same path as the system names it; a drive letter may differ in case.
        EXPECT_EQ(CSTR_EQUAL, CompareStringOrdinal(command->c_str(), -1, expectedCommand.c_str(), -1, TRUE))
            << Utf8(*command);
    };
    {
        DrivenProcess app(FolderLockExe(), {parent_ + L"\\不存在."});  // locked mode
        HWND edit = nullptr;
        HWND form = OpenDecryptWindow(app, &edit);
        expectEntry();
        PostMessageW(form, WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));  // the window's own surface
        ExpectMessageBox(app, L"成功", L"成功删除系统右键菜单！");
        EXPECT_FALSE(ClassesDefault(menuKey).has_value());
        Click(ChildByText(form, L"Button", L"退出"));
        EXPECT_EQ(0u, app.WaitForExit());
    }
    DrivenProcess app(FolderLockExe(), {folder_});
    const EncryptWindow window = OpenEncryptWindow(app);
    expectEntry();
    Click(ChildByText(window.form, L"Button", L"删除右键"));
    ExpectMessageBox(app, L"成功", L"成功删除系统右键菜单！");
    EXPECT_FALSE(ClassesDefault(menuKey).has_value());
    EXPECT_TRUE(app.Running()) << "the window stays open";
    Click(ChildByText(window.form, L"Button", L"退出"));
    EXPECT_EQ(0u, app.WaitForExit());
}

// While it lives, ".html" files open with a command that copies the file to
// a place of the test's own: what the shell would show in the browser can be
// compared with the guide. The test prefix has no ".html" type of its own.
class HtmlOpensByCopying {
public:
    explicit HtmlOpensByCopying(const std::wstring& destination) {
        const std::wstring command =
            L"\"C:\\windows\\system32\\cmd.exe\" /c copy \"%1\" \"" + destination + L"\"";
        Set(L".html", L"FolderlockTestPage");
        Set(L"FolderlockTestPage\\shell\\open\\command", command);
    }
    ~HtmlOpensByCopying() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"FolderlockTestPage");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".html");
    }
    HtmlOpensByCopying(const HtmlOpensByCopying&) = delete;
    HtmlOpensByCopying& operator=(const HtmlOpensByCopying&) = delete;

private:
    static void Set(const std::wstring& key, const std::wstring& value) {
        if (RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            throw DriveError(L"cannot write HKEY_CLASSES_ROOT\\" + key);
    }
};

// The link line of the real program, copied into a folder of its own: without
// the user guide beside it a click names the guide's place and the window
// stays open; with the guide (as the build places it beside folderlock.exe)
// a click hands that file to the shell.
TEST_F(EndToEnd, LinkLineOpensTheUserGuideBesideTheProgram) {
    if (sizeof(FOLDERLOCK_HOME_PAGE) > 1) GTEST_SKIP() << "built with a home page: a click would open the browser";
    ASSERT_EQ(ERROR_FILE_NOT_FOUND, RegGetValueW(HKEY_CLASSES_ROOT, L".html", nullptr, RRF_RT_ANY, nullptr, nullptr,
                                                 nullptr))
        << "the test prefix has an .html type of its own";
    const std::wstring programFolder = root_ + L"\\程序";
    MakeDir(programFolder);
    const std::wstring copy = programFolder + L"\\folderlock.exe";
    const std::wstring guide = programFolder + L"\\folderlock-guide.html";
    ASSERT_TRUE(CopyFileW(FolderLockExe().c_str(), copy.c_str(), TRUE));
    const std::wstring opened = root_ + L"\\opened.html";
    HtmlOpensByCopying shell(opened);

    DrivenProcess app(copy, {folder_});
    const EncryptWindow window = OpenEncryptWindow(app);
    HWND link = ChildByText(window.form, L"Static", L"点击打开使用说明（程序旁的网页文件）");
    ClickInto(link);
    ExpectMessageBox(app, kBoxCaption,
                     L"没有找到使用说明：" + guide +
                         L"\n使用说明随程序发布，请把压缩包中的 folderlock-guide.html 放到程序所在的文件夹。");
    EXPECT_TRUE(app.Running());
    EXPECT_FALSE(Exists(opened)) << "a missing guide is not handed to the shell";

    const std::wstring builtGuide =
        FolderLockExe().substr(0, FolderLockExe().find_last_of(L'\\') + 1) + L"folderlock-guide.html";
    ASSERT_TRUE(CopyFileW(builtGuide.c_str(), guide.c_str(), TRUE)) << "the build puts the guide beside the program";
    ClickInto(link);
    EXPECT_TRUE(WaitUntil(kWaitMs, [&] { return Exists(opened) && ReadBytes(opened) == ReadBytes(guide); }))
        << "the shell was not asked to open the guide";
    EXPECT_EQ(nullptr, app.MessageBoxWindow());
    Click(ChildByText(window.form, L"Button", L"退出"));
    EXPECT_EQ(0u, app.WaitForExit());
}

}  // namespace

