// The two windows, created for real in this process: text typed with
// WM_CHAR, keys and clicks sent as window messages, message boxes captured
// through the application object, and the folder checked on disk.
#include <windows.h>
#include <sddl.h>

#include "lock/FolderLock.h"
#include "lock/Messages.h"
#include "lock/PasswordRecord.h"
#include "platform/Application.h"
#include "platform/ProgramPath.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "ui/HelpLink.h"
#include "ui/Main.h"
#include "core/MessageCatalog.h"
#include "ui/Messages.h"
#include "ui/Unit2.h"
#include "win/ImportPatch.h"
#include "win/ScratchRegistry.h"
#include "win/FormHarness.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

namespace {

const Box kNoFolder{msg::kNoFolder, msg::kCaption, MB_ICONWARNING};
const Box kEmpty{msg::kEmptyPassword, msg::kCaption, MB_ICONWARNING};
const Box kMismatch{msg::kMismatch, msg::kCaption, MB_ICONWARNING};
const Box kLocked{msg::kLocked, msg::kCaption, MB_ICONINFORMATION};
const Box kUnencodable{msg::lock::kUnencodablePassword, msg::kCaption, MB_ICONWARNING};
const Box kUnlocked{msg::kUnlocked, msg::kCaption, MB_ICONINFORMATION};
const Box kWrong{msg::kWrongPassword, msg::kCaption, MB_ICONWARNING};
const Box kMenuRemoved{L"成功删除系统右键菜单！", L"成功", MB_ICONINFORMATION};

void DropQuitRequest() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

constexpr wchar_t kTitle[] = L"鹭汀软件之文件加密";
constexpr wchar_t kThai[] = L"\u0E01\u0E02";  // no form in code page 936

class FormsTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        app_.Title = kTitle;
    }
    void TearDown() override {
        FolderPath.clear();
        DropQuitRequest();  // it must not reach the next test
        TempFolderTest::TearDown();
    }

    void Pump() { app_.ProcessMessages(); }

    void Type(TEdit& edit, const std::wstring& text) {
        for (wchar_t c : text) PostMessageW(edit.Handle(), WM_CHAR, c, 1);
        Pump();
    }
    void Key(WPARAM key) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
        Pump();
    }
    void Click(TButton& button) {
        SendMessageW(button.Handle(), BM_CLICK, 0, 0);
        Pump();
    }
    // Every box the windows show is one of the catalog (so the user guide
    // explains it), with its caption and icon.
    std::vector<Box> TakeBoxes() {
        std::vector<Box> boxes = boxes_.Take();
        for (const Box& box : boxes) {
            const unsigned kind = box.flags & MB_ICONMASK;
            const BoxIcon icon = kind == MB_ICONINFORMATION ? BoxIcon::Information
                                 : kind == MB_ICONWARNING   ? BoxIcon::Warning
                                                            : BoxIcon::Error;
            EXPECT_TRUE(FindInCatalog(box.text, box.caption, icon)) << "a box the catalog does not know: " << box;
        }
        return boxes;
    }

    TForm1& ShowEncryptWindow(const std::wstring& folder) { return OpenEncryptWindow(app_, folder); }
    TForm2& ShowDecryptWindow(const std::wstring& lockedPath) { return OpenDecryptWindow(app_, lockedPath); }
    std::wstring LockedFolder(const std::wstring& name, const std::wstring& password) {
        const std::wstring folder = MakeFolder(name);
        LockFolder(folder, password);
        return folder;
    }

    ScratchRegistry registry_;
    TApplication app_;
    BoxRecorder boxes_{app_};
};

constexpr wchar_t kMenuKey[] = L"Folder\\Shell\\devadu";

TEST_F(FormsTest, CreatingTheEncryptWindowWritesTheMenuEntry) {
    ASSERT_FALSE(ScratchRegistry::KeyExists(HKEY_CLASSES_ROOT, kMenuKey));
    CreateEncryptWindow(app_, L"");
    std::wstring text;
    EXPECT_TRUE(ScratchRegistry::ReadDefault(HKEY_CLASSES_ROOT, kMenuKey, text));
    EXPECT_EQ(text, L"加密/解密文件夹");
    EXPECT_TRUE(boxes_.Seen().empty());
}

LSTATUS WINAPI RefuseSetValue(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_ACCESS_DENIED; }

// A registry error while the window is created is shown, start-up goes on
// with the window, and the folder given on the command line can still be
// locked: the error must not take it away.
TEST_F(FormsTest, MenuWriteErrorDuringCreationIsShownAndTheFolderStaysUsable) {
    const std::wstring folder = MakeFolder(L"Photos");
    FolderPath.clear();
    TForm1* form = nullptr;
    {
        ImportPatch patch("RegSetValueExW", reinterpret_cast<ULONG_PTR>(&RefuseSetValue));
        ASSERT_TRUE(patch.Active());
        form = &CreateEncryptWindow(app_, folder);
        EXPECT_EQ(app_.MainForm(), form);
        EXPECT_NE(form->Handle(), nullptr);
    }
    // The system's reason ends in a full stop of its own.
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{L"Failed to set data for ''\n" + SystemErrorText(ERROR_ACCESS_DENIED),
                                              kTitle, MB_ICONERROR}}));
    EXPECT_EQ(FolderPath, folder);
    app_.CreateForm<TForm2>();  // start-up goes on

    form->Show();
    Pump();
    form->Edit1.SetText(L"abc");
    form->Edit2.SetText(L"abc");
    Click(form->Button1);
    EXPECT_EQ(TakeBoxes(), std::vector<Box>{kLocked});
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
}

// A path typed without quotes is refused at start, and the window keeps no
// folder from it: the last piece alone ("Folder", in the current folder)
// names another folder, which 加密 must not lock.
TEST_F(FormsTest, PathTypedWithoutQuotesIsRefusedAndNothingCanBeLocked) {
    const std::wstring wanted = MakeFolder(L"My Folder");
    MakeFolder(L"Folder");
    const std::vector<std::wstring> before = ListNames(root_);
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, current));
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));

    const StartArguments start = ReadStartArguments(L"\"C:\\Tools\\folderlock.exe\" " + wanted);
    ASSERT_TRUE(start.splitPath);
    TForm1& form = CreateEncryptWindow(app_, start);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{msg::SplitPath(start.arguments), kTitle, MB_ICONERROR}}));
    EXPECT_EQ(FolderPath, L"");

    form.Show();
    Pump();
    form.Edit1.SetText(L"abc");
    form.Edit2.SetText(L"abc");
    Click(form.Button1);
    SetCurrentDirectoryW(current);
    EXPECT_EQ(TakeBoxes(), std::vector<Box>{kNoFolder});
    EXPECT_EQ(ListNames(root_), before);
}

// The link line says what it opens. Built without an address, a click with no
// user guide beside the program (this test's exe) says so in a box instead of
// handing a missing file to the shell, and the window stays open.
TEST_F(FormsTest, LinkLineReportsAMissingUserGuide) {
    if (!BuiltInHomePage().empty()) GTEST_SKIP() << "built with a home page: a click would open the browser";
    const std::wstring program = ProgramPath();
    const std::wstring guide = program.substr(0, program.find_last_of(L'\\') + 1) + L"folderlock-guide.html";
    ASSERT_FALSE(Exists(guide));

    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    wchar_t text[64] = {};
    GetWindowTextW(form.Label2.Handle(), text, 64);
    EXPECT_STREQ(text, L"点击打开使用说明（程序旁的网页文件）");
    PostMessageW(form.Label2.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(form.Label2.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    const std::wstring expected = std::wstring(msg::kGuideMissing) + guide + msg::kGuideMissingHint;
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{expected, msg::kCaption, MB_ICONWARNING}}));
    EXPECT_FALSE(app_.Terminated());
}

TEST_F(FormsTest, EncryptWindowStartsInFirstBoxAndTabCyclesInOrder) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    EXPECT_TRUE(GetFocus() == form.Edit1.Handle());
    form.Button1.SetFocus();
    Pump();
    const HWND expected[] = {form.Edit1.Handle(), form.Edit2.Handle(), form.Button5.Handle(),
                             form.Button2.Handle(), form.Button1.Handle()};
    for (HWND next : expected) {
        Key(VK_TAB);
        EXPECT_EQ(GetFocus(), next);
    }
    EXPECT_TRUE(boxes_.Seen().empty());  // both boxes empty: leaving Edit2 says nothing
}

// The tests of 加密, in order; only the first failing one is reported.
struct EncryptCase {
    const char* name;
    bool withFolder;
    const wchar_t* edit1;
    const wchar_t* edit2;
    const Box* box;
    bool terminated;
    bool locked;
};

const EncryptCase kEncryptCases[] = {
    {"no folder, same texts", false, L"abc", L"abc", &kNoFolder, true, false},
    {"no folder, both empty", false, L"", L"", &kNoFolder, true, false},
    {"both empty", true, L"", L"", &kEmpty, false, false},
    {"second empty", true, L"abc", L"", &kEmpty, false, false},
    {"first empty", true, L"", L"abc", &kEmpty, false, false},
    {"differ in case", true, L"abc", L"ABC", &kMismatch, false, false},
    {"trailing space", true, L"abc", L"abc ", &kMismatch, false, false},
    {"no GBK form", true, kThai, kThai, &kUnencodable, false, false},
    {"only spaces", true, L"   ", L"   ", &kLocked, true, true},
    {"Chinese", true, L"密码abc", L"密码abc", &kLocked, true, true},
};

TEST_F(FormsTest, EncryptButton) {
    for (const EncryptCase& c : kEncryptCases) {
        SCOPED_TRACE(c.name);
        TApplication app;
        BoxRecorder boxes(app);
        const std::wstring folder = MakeFolder(Utf8ToWide(c.name));
        TForm1& form = OpenEncryptWindow(app, c.withFolder ? folder : L"");
        // Typed with the focus kept in Edit1, so leaving Edit2 raises nothing.
        form.Edit1.SetText(c.edit1);
        form.Edit2.SetText(c.edit2);
        SendMessageW(form.Button1.Handle(), BM_CLICK, 0, 0);
        app.ProcessMessages();

        EXPECT_EQ(boxes.Take(), std::vector<Box>{*c.box});
        EXPECT_EQ(app.Terminated(), c.terminated);
        EXPECT_EQ(Exists(folder + L"."), c.locked);
        EXPECT_EQ(Exists(folder), !c.locked);
        if (!c.locked) {
            EXPECT_FALSE(Exists(folder + L"\\dat.ini"));
        }
        if (c.box == &kMismatch) {
            EXPECT_TRUE(GetFocus() == form.Edit2.Handle());
        }
        if (c.box == &kEmpty) {
            EXPECT_TRUE(GetFocus() == form.Button1.Handle());
        }
        EXPECT_EQ(form.Edit1.Text(), c.edit1);  // the texts stay as typed
        DropQuitRequest();
    }
}

TEST_F(FormsTest, EncryptLocksWithTheRecordOfTheTypedPassword) {
    const std::wstring folder = MakeFolder(L"My Photos 照片");
    const auto contents = Snapshot(folder);
    TForm1& form = ShowEncryptWindow(folder);
    Type(form.Edit1, L"abc");
    Key(VK_TAB);
    Type(form.Edit2, L"abc");
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), std::vector<Box>{kLocked});
    EXPECT_TRUE(app_.Terminated());
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"My Photos 照片."});
    EXPECT_EQ(ReadBytes(folder + L".\\dat.ini"), "[111]\r\nkey=84FAABF62CFF447E\r\n");
    EXPECT_EQ(LockOutcome::Unlocked, UnlockFolder(folder + L".", L"abc").outcome);
    EXPECT_EQ(Snapshot(folder), contents);
}

// A lock that fails is reported as an error, never as a success.
TEST_F(FormsTest, EncryptShowsTheErrorWhenTheLockFails) {
    const std::wstring folder = MakeFolder(L"Photos");
    MakeDir(folder + L".");  // the locked name is taken
    TForm1& form = ShowEncryptWindow(folder);
    form.Edit1.SetText(L"abc");
    form.Edit2.SetText(L"abc");
    Click(form.Button1);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_NE(boxes[0].text.find(folder), std::wstring::npos);
    EXPECT_FALSE(app_.Terminated());
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Edit2.Text(), L"abc");
    EXPECT_FALSE(Exists(folder + L"\\dat.ini"));
}

TEST_F(FormsTest, EncryptRefusesAMissingFolderWithTheRecordPath) {
    const std::wstring folder = root_ + L"\\missing";
    TForm1& form = ShowEncryptWindow(folder);
    form.Edit1.SetText(L"abc");
    form.Edit2.SetText(L"abc");
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{L"Unable to write to " + folder + L"\\dat.ini.\n" +
                                                  SystemErrorText(ERROR_PATH_NOT_FOUND),
                                              kTitle, MB_ICONERROR}}));
    EXPECT_FALSE(app_.Terminated());
}

struct LeaveCase {
    const char* name;
    const wchar_t* edit1;
    const wchar_t* edit2;
    bool warns;
};

const LeaveCase kLeaveCases[] = {
    {"second empty, first filled", L"abc", L"", true},
    {"second filled first", L"", L"abc", true},
    {"both empty", L"", L"", false},
    {"same", L"abc", L"abc", false},
    {"differ in case", L"abc", L"abC", true},
};

TEST_F(FormsTest, LeavingTheSecondBox) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.name);
        form.Edit1.SetText(c.edit1);
        form.Edit2.SetFocus();
        Pump();
        form.Edit2.SetText(c.edit2);
        Key(VK_TAB);
        EXPECT_EQ(TakeBoxes(), c.warns ? std::vector<Box>{kMismatch} : std::vector<Box>{});
        EXPECT_EQ(GetFocus(), c.warns ? form.Edit2.Handle() : form.Button5.Handle());
        form.Edit1.SetFocus();
        form.Edit2.SetText(c.edit1);
        Pump();
        TakeBoxes();
    }
}

TEST_F(FormsTest, EnterAndEscPressNothing) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    Type(form.Edit1, L"abc");
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_TRUE(boxes_.Seen().empty());
    EXPECT_FALSE(app_.Terminated());
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Edit1.Text(), L"abc");
}

TEST_F(FormsTest, RemoveMenuButtonReportsEveryTimeAndKeepsTheWindow) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    ASSERT_TRUE(ScratchRegistry::KeyExists(HKEY_CLASSES_ROOT, kMenuKey));
    Click(form.Button2);
    Click(form.Button2);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{kMenuRemoved, kMenuRemoved}));
    EXPECT_FALSE(ScratchRegistry::KeyExists(HKEY_CLASSES_ROOT, kMenuKey));
    EXPECT_FALSE(app_.Terminated());
    EXPECT_TRUE(form.Visible());
}

// Sets the permissions of a key below HKEY_CLASSES_ROOT (an SDDL text).
void SetKeyPermissions(const std::wstring& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR security = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &security, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(security);
}

// An entry that stays (here: no right to delete it, as for a machine-wide
// entry without administrator rights) is never reported removed: both
// windows show the error instead of the success message, and stay open.
TEST_F(FormsTest, RemovingAnEntryThatStaysShowsTheErrorInBothWindows) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    TForm2& decrypt = ShowDecryptWindow(folder + L".");
    TForm1& encrypt = static_cast<TForm1&>(*app_.MainForm());
    const std::wstring commandKey = std::wstring(kMenuKey) + L"\\command";
    constexpr wchar_t kReadOnly[] = L"D:P(A;;KRWD;;;WD)";  // read and change permissions: no delete
    SetKeyPermissions(commandKey, kReadOnly);
    SetKeyPermissions(kMenuKey, kReadOnly);

    SendMessageW(decrypt.Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Click(encrypt.Button2);

    const std::wstring stays = L"未能删除系统右键菜单，所有用户的菜单项仍在：HKEY_CLASSES_ROOT\\" + std::wstring(kMenuKey);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& box : boxes) {
        EXPECT_EQ(box.text.substr(0, stays.size() + 1), stays + L"\n") << WideToUtf8(box.text);
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.flags, static_cast<unsigned>(MB_ICONERROR));
    }
    EXPECT_TRUE(ScratchRegistry::KeyExists(HKEY_CLASSES_ROOT, commandKey));
    EXPECT_FALSE(app_.Terminated());
    EXPECT_TRUE(decrypt.Visible());
    SetKeyPermissions(kMenuKey, L"D:(A;;KA;;;WD)");  // so that the scratch keys can go
    SetKeyPermissions(commandKey, L"D:(A;;KA;;;WD)");
}

TEST_F(FormsTest, ExitButtonEndsTheProgram) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    Click(form.Button5);
    EXPECT_TRUE(app_.Terminated());
    EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(FormsTest, DecryptWindowStartsInThePasswordBox) {
    TForm2& form = ShowDecryptWindow(LockedFolder(L"Photos", L"abc") + L".");
    EXPECT_TRUE(GetFocus() == form.Edit1.Handle());
    EXPECT_FALSE(app_.MainForm()->Visible());
    Key(VK_TAB);
    EXPECT_TRUE(GetFocus() == form.Button1.Handle());
}

// The top-level windows of this thread with that caption.
int WindowsCaptioned(const std::wstring& caption) {
    struct Search {
        const std::wstring& caption;
        int found = 0;
    } search{caption};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t text[64] = {};
            GetWindowTextW(window, text, 64);
            if (s.caption == text) ++s.found;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The decrypt window, created hidden at every start, gets its window only
// when it is shown: the usual start (the encrypt window) makes one window,
// not two. Asked for, the window is there, once.
TEST_F(FormsTest, DecryptWindowIsMadeWhenFirstShown) {
    TForm1& encrypt = CreateEncryptWindow(app_, L"");
    TForm2& decrypt = app_.CreateForm<TForm2>();
    EXPECT_EQ(WindowsCaptioned(encrypt.Caption), 1);
    EXPECT_EQ(WindowsCaptioned(decrypt.Caption), 0);
    decrypt.Edit1.SetText(L"typed before");
    decrypt.Show();
    Pump();
    EXPECT_EQ(WindowsCaptioned(decrypt.Caption), 1);
    EXPECT_TRUE(decrypt.Visible());
    EXPECT_TRUE(GetFocus() == decrypt.Edit1.Handle());
    EXPECT_EQ(decrypt.Edit1.Text(), L"typed before");

    TForm2& asked = app_.CreateForm<TForm2>();
    EXPECT_NE(asked.Edit1.Handle(), nullptr);
    EXPECT_NE(asked.Handle(), nullptr);
    EXPECT_FALSE(asked.Visible());
    EXPECT_EQ(WindowsCaptioned(decrypt.Caption), 2);
    EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(FormsTest, WrongPasswordsLeaveTheFolderLockedThenTheRightOneUnlocks) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    const auto contents = Snapshot(folder + L".");
    const std::string record = ReadBytes(folder + L".\\dat.ini");
    TForm2& form = ShowDecryptWindow(folder + L".");
    for (const wchar_t* wrong : {L"", L"ABC", L"abc ", L"xyz"}) {
        form.Edit1.SetText(wrong);
        Click(form.Button1);
        EXPECT_EQ(TakeBoxes(), std::vector<Box>{kWrong});
        EXPECT_TRUE(GetFocus() == form.Edit1.Handle());
        EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
        EXPECT_EQ(ReadBytes(folder + L".\\dat.ini"), record);
        EXPECT_FALSE(app_.Terminated());
    }
    form.Edit1.SetText(L"abc");
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), std::vector<Box>{kUnlocked});
    EXPECT_TRUE(app_.Terminated());
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos"});
    EXPECT_FALSE(Exists(folder + L"\\dat.ini"));
    auto expected = contents;
    std::erase_if(expected, [](const auto& file) { return file.first == L"dat.ini"; });
    EXPECT_EQ(Snapshot(folder), expected);
}

TEST_F(FormsTest, ExitAndCloseEndTheProgramAndKeepTheLock) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    {
        TForm2& form = ShowDecryptWindow(folder + L".");
        Click(form.Button2);
        EXPECT_TRUE(app_.Terminated());
    }
    TApplication app;
    TForm2& form = OpenDecryptWindow(app, folder + L".");
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
    EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(FormsTest, DoubleClickOnTheDecryptWindowRemovesTheMenu) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    TForm2& form = ShowDecryptWindow(folder + L".");
    SendMessageW(form.Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(TakeBoxes(), std::vector<Box>{kMenuRemoved});
    EXPECT_FALSE(ScratchRegistry::KeyExists(HKEY_CLASSES_ROOT, kMenuKey));
    EXPECT_FALSE(app_.Terminated());
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
}

// The edit control's own limit would stop a pasted password at 32,767
// characters.
TEST_F(FormsTest, PasswordBoxesHaveNoLengthLimit) {
    const std::wstring pasted(40000, L'x');
    TForm1& encrypt = CreateEncryptWindow(app_, L"");
    TForm2& decrypt = app_.CreateForm<TForm2>();
    for (TEdit* edit : {&encrypt.Edit1, &encrypt.Edit2, &decrypt.Edit1}) {
        SendMessageW(edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        EXPECT_EQ(edit->Text().size(), pasted.size());
    }
}

// The colour the window gives a label's text, as it paints it.
COLORREF LabelColor(const TForm& form, const TLabel& label) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(label.Handle()));
    const COLORREF color = GetTextColor(dc);
    DeleteDC(dc);
    return color;
}

ULONG_PTR realSystemParametersInfo = 0;

// The system as under a high-contrast theme (Wine cannot switch one on).
BOOL WINAPI HighContrastOn(UINT action, UINT param, PVOID data, UINT flags) {
    if (action == SPI_GETHIGHCONTRAST) {
        static_cast<HIGHCONTRASTW*>(data)->dwFlags = HCF_HIGHCONTRASTON | HCF_AVAILABLE;
        return TRUE;
    }
    return reinterpret_cast<decltype(&SystemParametersInfoW)>(realSystemParametersInfo)(action, param, data, flags);
}

TEST_F(FormsTest, LabelsInTheWindowTextColourAndTheLinkBlueOrHotLight) {
    TForm1& form = ShowEncryptWindow(MakeFolder(L"Photos"));
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(LabelColor(form, form.Label1), windowText);
    EXPECT_EQ(LabelColor(form, form.Label4), windowText);
    EXPECT_EQ(LabelColor(form, form.Label2), RGB(0, 0, 255));

    ImportPatch patch("SystemParametersInfoW", reinterpret_cast<ULONG_PTR>(&HighContrastOn));
    ASSERT_TRUE(patch.Active());
    realSystemParametersInfo = patch.Original();
    EXPECT_EQ(LabelColor(form, form.Label1), windowText);
    EXPECT_EQ(LabelColor(form, form.Label2), GetSysColor(COLOR_HOTLIGHT));
}

// A path ending in "." that names no locked folder is never locked or written.
TEST_F(FormsTest, DecryptLeavesAFolderThatIsNotLockedAlone) {
    const std::wstring folder = MakeFolder(L"Photos");
    const auto contents = Snapshot(folder);
    TForm2& form = ShowDecryptWindow(folder + L".");
    form.Edit1.SetText(L"");
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{std::wstring(msg::kLockedFolderMissing) + folder + L".",
                                               msg::kCaption, MB_ICONWARNING}}));
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos"});
    EXPECT_EQ(Snapshot(folder), contents);
}

TEST_F(FormsTest, DecryptRefusesWithoutFolderOrWithAnUnencodablePassword) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    TForm2& form = ShowDecryptWindow(L"");
    Click(form.Button1);
    FolderPath = folder + L".";
    form.Edit1.SetText(kThai);
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{{msg::kNoLockedFolder, msg::kCaption, MB_ICONWARNING}, kUnencodable}));
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
}

// A record that cannot be decoded: the folder gets its locked name back
// before the error is shown, and the record is kept as it was.
TEST_F(FormsTest, DecryptRelocksWhenTheRecordIsNotHex) {
    const std::wstring folder = MakeFolder(L"Photos");
    const std::string record = "[111]\r\nkey=not hex, 16 long\r\n";
    WriteBytes(folder + L"\\dat.ini", record);
    ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(folder + L".").c_str()));
    TForm2& form = ShowDecryptWindow(folder + L".");
    form.Edit1.SetText(L"abc");
    Click(form.Button1);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::wstring(L"Error: not a Hex String\n") + msg::lock::kStillLocked);
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
    EXPECT_EQ(ReadBytes(folder + L".\\dat.ini"), record);
}

// An attempt only reads the record, so a read-only one does not block it.
// Fault fixed: the record that then stayed behind was not reported; the
// unlock is, and so are the record's place and the reason it stayed.
TEST_F(FormsTest, DecryptWorksWithAReadOnlyRecord) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    ASSERT_TRUE(SetFileAttributesW(Extended(folder + L".\\dat.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    TForm2& form = ShowDecryptWindow(folder + L".");
    form.Edit1.SetText(L"xyz");
    Click(form.Button1);
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos."});
    form.Edit1.SetText(L"abc");
    Click(form.Button1);
    const Box recordLeft{L"文件夹解密成功！\n但密码记录未能删除，仍在文件“" + folder + L"\\dat.ini”中：" +
                             SystemErrorText(ERROR_ACCESS_DENIED) +
                             L"\n请删除该文件中 [111] 段的 key 一行，以免他人从中还原密码。",
                         msg::kCaption, MB_ICONWARNING};
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{kWrong, recordLeft}));
    EXPECT_TRUE(app_.Terminated());
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos"});
    EXPECT_EQ(ReadBytes(folder + L"\\dat.ini"), "[111]\r\nkey=84FAABF62CFF447E\r\n");
}

// A locked folder without a record takes the empty password, and an attempt
// never writes a record into it.
TEST_F(FormsTest, DecryptOfAFolderWithoutRecord) {
    const std::wstring folder = MakeFolder(L"Photos");
    ASSERT_TRUE(MoveFileW(Extended(folder).c_str(), Extended(folder + L".").c_str()));
    TForm2& form = ShowDecryptWindow(folder + L".");
    form.Edit1.SetText(L"abc");
    Click(form.Button1);
    EXPECT_FALSE(Exists(folder + L".\\dat.ini"));
    form.Edit1.SetText(L"");
    Click(form.Button1);
    EXPECT_EQ(TakeBoxes(), (std::vector<Box>{kWrong, kUnlocked}));
    EXPECT_EQ(ListNames(root_), std::vector<std::wstring>{L"Photos"});
}

// When the folder cannot get its plain name, the user is told and it stays locked.
TEST_F(FormsTest, DecryptReportsAnUnlockThatFails) {
    const std::wstring folder = LockedFolder(L"Photos", L"abc");
    MakeDir(folder);  // the plain name is taken
    TForm2& form = ShowDecryptWindow(folder + L".");
    form.Edit1.SetText(L"abc");
    Click(form.Button1);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_FALSE(app_.Terminated());
    EXPECT_EQ(ListNames(root_), (std::vector<std::wstring>{L"Photos", L"Photos."}));
    EXPECT_TRUE(Exists(folder + L".\\dat.ini"));
}

}  // namespace
