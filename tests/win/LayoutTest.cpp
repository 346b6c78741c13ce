// Both windows as they open under a display configuration: its DPI, its
// dialog font (a CJK font behind the usual UI font names), the user's message
// font size and the screen. Every control's text must fit the control,
// measured with the control's own font; controls must not overlap (a frame
// holds whole controls, below its caption); the window must lie inside the
// work area, at its designed place where it fits there; and where the font
// fits the design, the design must hold to the pixel.
//
// WindowLayout.* checks the settings this process started with.
// Configurations.EveryRow runs it once per row of the table in a child
// process, after writing the row's settings into the registry; Wine reads them
// when a process starts. It changes the prefix's settings, so it runs only in
// a prefix of its own (layout-test.sh, which also provides the screens).
#include <windows.h>

#include "platform/Application.h"
#include "platform/Contrast.h"
#include "platform/Display.h"  // WM_GETDPISCALEDSIZE
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "ui/Main.h"
#include "ui/Messages.h"
#include "ui/Unit2.h"
#include "win/FormHarness.h"
#include "win/ScratchRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

// RECT is a global type: its operators must be found there.
std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

namespace {

struct Named {
    const char* name;
    const TControl* control;
};

std::vector<Named> ControlsOf(const TForm1& f) {
    return {{"GroupBox1", &f.GroupBox1}, {"Label1", &f.Label1}, {"Edit1", &f.Edit1},   {"Edit2", &f.Edit2},
            {"Label4", &f.Label4},       {"Button5", &f.Button5}, {"Button2", &f.Button2}, {"Button1", &f.Button1},
            {"Label2", &f.Label2}};
}
std::vector<Named> ControlsOf(const TForm2& f) {
    return {{"GroupBox1", &f.GroupBox1}, {"Edit1", &f.Edit1}, {"Button1", &f.Button1}, {"Button2", &f.Button2}};
}

// The control's rectangle on its form's client area.
RECT OnForm(const TControl& c) {
    RECT r{};
    GetWindowRect(c.Handle(), &r);
    MapWindowPoints(nullptr, c.Owner().Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}
bool IsFrame(const TControl& c) {
    return ClassOf(c.Handle()) == L"Button" && (GetWindowLongW(c.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The control's own font (WM_GETFONT) selected into a DC of the control.
class OwnFont {
public:
    explicit OwnFont(HWND control) : control_(control), dc_(GetDC(control)) {
        old_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc_, &metrics_);
    }
    ~OwnFont() {
        SelectObject(dc_, old_);
        ReleaseDC(control_, dc_);
    }
    OwnFont(const OwnFont&) = delete;
    OwnFont& operator=(const OwnFont&) = delete;
    int LineHeight() const { return metrics_.tmHeight; }
    int TextWidth(const std::wstring& text) const {
        SIZE extent{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
        return extent.cx;
    }

private:
    HWND control_;
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRICW metrics_{};
};

// The control's text, measured with its own font, inside the part of the
// control that shows text.
void ExpectTextFits(const Named& n, int dpi) {
    SCOPED_TRACE(n.name);
    const HWND h = n.control->Handle();
    const OwnFont font(h);
    const int width = font.TextWidth(n.control->Text());
    RECT client{};
    GetClientRect(h, &client);
    const std::wstring kind = ClassOf(h);
    if (kind == L"Static") {
        EXPECT_LE(width, client.right);
        EXPECT_LE(font.LineHeight(), client.bottom);
    } else if (kind == L"Edit") {
        // The line the edit control shows (its formatting rectangle) lies
        // inside its client area and holds one line of the font.
        RECT line{};
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
        EXPECT_GE(line.top, 0);
        EXPECT_LE(line.bottom, client.bottom);
        EXPECT_GE(line.bottom - line.top, font.LineHeight());
    } else if (IsFrame(*n.control)) {
        // The caption is drawn into the top line, indented from the corner.
        EXPECT_LE(width + 2 * MulDiv(8, dpi, 96), client.right);
    } else {
        // A push button: inside its edge and focus rectangle.
        const int inset = MulDiv(4, dpi, 96);
        EXPECT_LE(width + 2 * inset, client.right);
        EXPECT_LE(font.LineHeight() + 2 * inset, client.bottom);
    }
}

// Texts fit, nothing overlaps but a frame and the controls whole inside it,
// below its caption, and everything lies on the client area.
void ExpectLaidOut(const TForm& form, const std::vector<Named>& controls) {
    RECT client{};
    GetClientRect(form.Handle(), &client);
    for (size_t i = 0; i < controls.size(); ++i) {
        ExpectTextFits(controls[i], form.Scale(96));
        const RECT a = OnForm(*controls[i].control);
        RECT inside{};
        IntersectRect(&inside, &a, &client);
        EXPECT_EQ(inside, a) << controls[i].name << " lies outside the client area " << client;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECT b = OnForm(*controls[j].control);
            RECT both{};
            if (!IntersectRect(&both, &a, &b)) continue;
            SCOPED_TRACE(std::string(controls[i].name) + " and " + controls[j].name);
            const bool aFrame = IsFrame(*controls[i].control);
            ASSERT_TRUE(aFrame || IsFrame(*controls[j].control)) << a << " overlaps " << b;
            const RECT frame = aFrame ? a : b;
            const RECT held = aFrame ? b : a;
            EXPECT_EQ(both, held) << "not whole inside the frame " << frame;
            const OwnFont captionFont((aFrame ? controls[i] : controls[j]).control->Handle());
            EXPECT_GE(held.top, frame.top + captionFont.LineHeight()) << "reaches into the frame's caption";
        }
    }
}

// Where a window of size length designed at from lies in [areaFrom, areaTo):
// where it was designed when it fits there, else pushed in by the edge it
// crossed.
int PlacedAt(int from, int length, int areaFrom, int areaTo) {
    if (from + length > areaTo) return areaTo - length;
    if (from < areaFrom) return areaFrom;
    return from;
}

// Inside the work area of its monitor; at the designed place (scaled) along
// each axis where the window fits there, else at the edge it was pushed from.
void ExpectOnScreen(const TForm& form) {
    RECT window{};
    GetWindowRect(form.Handle(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT inside{};
    IntersectRect(&inside, &window, &work);
    EXPECT_EQ(inside, window) << "the work area is " << work;
    const int left = form.Scale(form.Left), top = form.Scale(form.Top);
    const int width = window.right - window.left, height = window.bottom - window.top;
    EXPECT_EQ(window.left, PlacedAt(left, width, work.left, work.right)) << "width " << width;
    EXPECT_EQ(window.top, PlacedAt(top, height, work.top, work.bottom)) << "height " << height;
}

// The design, scaled: every control, and the client area or outer size.
void ExpectDesign(const TForm& form, const std::vector<Named>& controls, SIZE client, SIZE outer) {
    for (const Named& n : controls) {
        SCOPED_TRACE(n.name);
        const TControl& c = *n.control;
        const POINT at = c.FormPosition();
        const RECT designed{form.Scale(at.x), form.Scale(at.y), form.Scale(at.x) + form.Scale(c.Width),
                            form.Scale(at.y) + form.Scale(c.Height)};
        EXPECT_EQ(OnForm(c), designed);
    }
    RECT r{};
    if (client.cx) {
        GetClientRect(form.Handle(), &r);
        EXPECT_EQ(r.right, form.Scale(client.cx));
        EXPECT_EQ(r.bottom, form.Scale(client.cy));
    } else {
        GetWindowRect(form.Handle(), &r);
        EXPECT_EQ(r.right - r.left, form.Scale(outer.cx));
        EXPECT_EQ(r.bottom - r.top, form.Scale(outer.cy));
    }
}

// What Windows does when the window is dragged onto a monitor with another
// DPI: asks the size there, then suggests a rectangle of that size.
void MoveToMonitorWithDpi(TForm& form, int dpi) {
    SIZE size{};
    ASSERT_TRUE(SendMessageW(form.Handle(), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi),
                             reinterpret_cast<LPARAM>(&size)));
    RECT now{};
    GetWindowRect(form.Handle(), &now);
    const RECT suggested{now.left + 40, now.top + 30, now.left + 40 + size.cx, now.top + 30 + size.cy};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(form.Handle(), &after);
    EXPECT_EQ(after, suggested) << "the window takes the suggested rectangle";
    EXPECT_EQ(form.Scale(96), dpi);
}

std::string WindowRect(const TForm& form) {
    RECT r{};
    GetWindowRect(form.Handle(), &r);
    std::ostringstream text;
    text << r;
    return text.str();
}

bool ExpectDesignToHold() {
    const char* exact = std::getenv("FOLDERLOCK_LAYOUT_EXACT");
    return exact && std::string(exact) == "1";
}

TEST(WindowLayout, BothWindows) {
    ScratchRegistry registry;  // the encrypt window writes the menu entry
    TApplication app;
    BoxRecorder boxes(app);
    TForm1& encrypt = CreateEncryptWindow(app, L"");
    TForm2& decrypt = app.CreateForm<TForm2>();
    encrypt.Show();
    decrypt.Show();
    app.ProcessMessages();
    const int dpi = encrypt.Scale(96);
    std::printf("  %d DPI: encrypt window %s, decrypt window %s\n", dpi, WindowRect(encrypt).c_str(),
                WindowRect(decrypt).c_str());
    {
        SCOPED_TRACE("encrypt window");
        ExpectLaidOut(encrypt, ControlsOf(encrypt));
        ExpectOnScreen(encrypt);
        if (ExpectDesignToHold()) ExpectDesign(encrypt, ControlsOf(encrypt), {345, 174}, {0, 0});
    }
    {
        SCOPED_TRACE("decrypt window");
        ExpectLaidOut(decrypt, ControlsOf(decrypt));
        ExpectOnScreen(decrypt);
        if (ExpectDesignToHold()) ExpectDesign(decrypt, ControlsOf(decrypt), {0, 0}, {275, 179});
    }
    // The user makes the text bigger while the windows are open: Windows
    // tells every window, and the layout grows to the new font. (Not saved:
    // Wine keeps it for the session only, and the next row drops it.)
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    const LONG before = metrics.lfMessageFont.lfHeight;
    metrics.lfMessageFont.lfHeight = before * 3 / 2;
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    for (TForm* form : {static_cast<TForm*>(&encrypt), static_cast<TForm*>(&decrypt)})
        SendMessageW(form->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    {
        SCOPED_TRACE("text made bigger while open");
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
        EXPECT_LT(metrics.lfMessageFont.lfHeight, before);
        LOGFONTW used{};
        GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(encrypt.Label1.Handle(), WM_GETFONT, 0, 0)), sizeof(used),
                   &used);
        EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
        ExpectLaidOut(encrypt, ControlsOf(encrypt));
        ExpectOnScreen(encrypt);
        ExpectLaidOut(decrypt, ControlsOf(decrypt));
        ExpectOnScreen(decrypt);
    }
    metrics.lfMessageFont.lfHeight = before;  // and back, before the next step
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    for (TForm* form : {static_cast<TForm*>(&encrypt), static_cast<TForm*>(&decrypt)})
        SendMessageW(form->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);

    // Dragged onto a second monitor with a higher DPI: the fonts and the
    // layout follow. (Higher, because Wine draws every frame at the system's
    // DPI: a window moved to a lower DPI keeps a thicker frame than Windows
    // would give it there, and so a smaller client area than its layout asks.)
    const int otherDpi = dpi * 3 / 2;
    for (TForm* form : {static_cast<TForm*>(&encrypt), static_cast<TForm*>(&decrypt)}) {
        SCOPED_TRACE(std::string(form == &encrypt ? "encrypt" : "decrypt") + " window moved to " +
                     std::to_string(otherDpi) + " DPI");
        MoveToMonitorWithDpi(*form, otherDpi);
        if (form == &encrypt)
            ExpectLaidOut(encrypt, ControlsOf(encrypt));
        else
            ExpectLaidOut(decrypt, ControlsOf(decrypt));
    }
}

// ---- Message boxes and the link line.

// A path as long as a folder path may be (2,032 characters), without a
// blank, or with blanks where the box can break it.
std::wstring LongPath(const wchar_t* folder = L"Folder") {
    std::wstring path = L"C:";
    const std::wstring name = folder;
    while (path.size() + name.size() + 4 <= 2032) path += L"\\" + name + std::to_wstring(100 + path.size() % 900);
    return path;
}

struct ShownBox {
    bool found = false;
    RECT window{};
    RECT text{};      // the text's static control, on the screen
    RECT needed{};    // what its text needs at the control's width, in its font
    RECT client{};    // the control's client area
};
ShownBox shown;

// Called by a timer while the box is modal: notes where the box and its
// text are, then closes it.
void CALLBACK NoteAndCloseBox(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND box, LPARAM) -> BOOL {
            if (ClassOf(box) != L"#32770" || !IsWindowVisible(box)) return TRUE;
            shown.found = true;
            GetWindowRect(box, &shown.window);
            const HWND text = GetDlgItem(box, 0xFFFF);
            GetWindowRect(text, &shown.text);
            GetClientRect(text, &shown.client);
            const int length = GetWindowTextLengthW(text);
            std::wstring content(static_cast<size_t>(length) + 1, L'\0');
            GetWindowTextW(text, content.data(), length + 1);
            shown.needed = {0, 0, shown.client.right, 0};
            HDC dc = GetDC(text);
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
            DrawTextW(dc, content.c_str(), length, &shown.needed,
                      DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(text, dc);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
}

// Fault fixed: a message naming a 2,032-character path was a box about
// 6,700 pixels wide (9,800 at 150 %): only its 确定 button was on screen.
TEST(WindowLayout, MessageBoxesFitWhateverThePath) {
    const std::wstring path = LongPath();
    const std::wstring reason = SystemErrorText(ERROR_ACCESS_DENIED);
    struct LongBox {
        const char* name;
        std::wstring text;
        const wchar_t* caption;
        unsigned flags;
    };
    const LongBox boxes[] = {
        {"record left", msg::UnlockedRecordLeft(path + L"\\dat.ini", reason), msg::kCaption, MB_ICONWARNING},
        {"locked folder missing", msg::LockedFolderMissing(path + L"."), msg::kCaption, MB_ICONWARNING},
        {"unable to write", msg::platform::UnableToWrite(path + L"\\dat.ini", reason), msg::kTitle, MB_ICONERROR},
        {"locked folder missing, blanks in the path", msg::LockedFolderMissing(LongPath(L"My Folder ") + L"."),
         msg::kCaption, MB_ICONWARNING},
        {"name taken", L"无法加密文件夹“" + path + L"”：" + SystemErrorText(ERROR_ALREADY_EXISTS) +
                           L"\n文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。",
         msg::kTitle, MB_ICONERROR},
    };
    TApplication app;
    for (const LongBox& box : boxes) {
        SCOPED_TRACE(box.name);
        shown = {};
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, NoteAndCloseBox);
        app.MessageBox(box.text, box.caption, box.flags);
        KillTimer(nullptr, timer);
        ASSERT_TRUE(shown.found) << "no message box seen";
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromRect(&shown.window, MONITOR_DEFAULTTONEAREST), &monitor);
        RECT inside{};
        IntersectRect(&inside, &shown.window, &monitor.rcWork);
        EXPECT_EQ(inside, shown.window) << "the work area is " << monitor.rcWork;
        IntersectRect(&inside, &shown.text, &shown.window);
        EXPECT_EQ(inside, shown.text) << "the text reaches out of the box " << shown.window;
        EXPECT_LE(shown.needed.right, shown.client.right) << "the text is cut on the right";
        EXPECT_LE(shown.needed.bottom, shown.client.bottom) << "the text is cut at the bottom";
    }
}

Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Fault fixed: under a dark scheme that is not reported as high contrast
// (Wine never reports it) the link line stayed blue, 2.4:1 on black.
TEST(WindowLayout, LinkLineCanBeReadOnEveryScheme) {
    const int elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOWTEXT, COLOR_HOTLIGHT};
    COLORREF saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = GetSysColor(elements[i]);
    struct Scheme {
        const char* name;
        COLORREF colors[4];  // button face, button text, window text, link
    };
    const Scheme schemes[] = {
        {"light", {RGB(240, 240, 240), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 102, 204)}},
        {"dark", {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 128)}},
        {"dark, light link colour", {RGB(32, 32, 32), RGB(255, 255, 255), RGB(255, 255, 255), RGB(26, 235, 255)}},
    };
    ScratchRegistry registry;  // the encrypt window writes the menu entry
    TApplication app;
    BoxRecorder boxes(app);
    TForm1& encrypt = CreateEncryptWindow(app, L"");
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(SetSysColors(4, elements, scheme.colors));
        const COLORREF link = encrypt.Label2.TextColor();
        EXPECT_GE(ContrastRatio(ToRgb(link), ToRgb(scheme.colors[0])), kReadableContrast);
        if (scheme.colors[0] == RGB(240, 240, 240)) {
            EXPECT_EQ(link, RGB(0, 0, 255)) << "the designed blue";
        }
        if (scheme.colors[3] == RGB(26, 235, 255)) {
            EXPECT_EQ(link, scheme.colors[3]) << "the system's link colour";
        }
    }
    SetSysColors(4, elements, saved);
}

// ---- The configurations.

struct Configuration {
    int dpi;
    const wchar_t* font;  // the CJK font behind the UI font names
    bool largeText;       // the message font at 150 %
    bool designHolds;     // the font fits the design: every figure as designed
};

constexpr wchar_t kWenQuanYi[] = L"WenQuanYi Micro Hei";  // short line
constexpr wchar_t kNoto[] = L"Noto Sans CJK SC";          // tall line, like the Chinese Windows UI font

const Configuration kConfigurations[] = {
    {96, kWenQuanYi, false, true},   {120, kWenQuanYi, false, false}, {144, kWenQuanYi, false, true},
    {192, kWenQuanYi, false, true},  {96, kNoto, false, false},       {120, kNoto, false, false},
    {144, kNoto, false, false},      {192, kNoto, false, false},      {96, kWenQuanYi, true, false},
    {120, kWenQuanYi, true, false},  {144, kWenQuanYi, true, false},  {192, kWenQuanYi, true, false},
    {96, kNoto, true, false},        {120, kNoto, true, false},       {144, kNoto, true, false},
    {192, kNoto, true, false},
};

void SetValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(k);
}

// Wine reads these when a process starts: the DPI (both places), the fonts
// behind the names the system and the program ask for, and the message font
// (stored at 96 DPI; without it, the system's default, 8 points).
void WriteSettings(const Configuration& c) {
    // A setting changed without being saved (as the text-bigger check of the
    // previous child does) lives on for the Wine session in this volatile
    // key, ahead of the saved one: gone, the row's own settings count.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\Temporary System Parameters");
    const DWORD dpi = static_cast<DWORD>(c.dpi);
    SetValue(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
    SetValue(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts",
             L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
    for (const wchar_t* name :
         {L"Tahoma", L"MS Shell Dlg", L"MS Shell Dlg 2", L"MS Sans Serif", L"Segoe UI", L"Microsoft YaHei UI"})
        SetValue(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", name, REG_SZ, c.font,
                 static_cast<DWORD>((wcslen(c.font) + 1) * sizeof(wchar_t)));
    constexpr wchar_t kMetrics[] = L"Control Panel\\Desktop\\WindowMetrics";
    if (c.largeText) {
        LOGFONTW font{};
        font.lfHeight = -17;  // 150 % of the default -11
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        std::wcsncpy(font.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
        SetValue(HKEY_CURRENT_USER, kMetrics, L"MessageFont", REG_BINARY, &font, sizeof(font));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kMetrics, L"MessageFont");
    }
}

// Runs WindowLayout.* in a child process; its output, and whether it passed.
bool RunChild(bool designHolds, std::string& output) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"FOLDERLOCK_LAYOUT_EXACT", designHolds ? L"1" : L"0");
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return false;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = write;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=WindowLayout.* --gtest_brief=1";
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(write);
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
    }
    CloseHandle(read);
    if (!started) return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code == 0;
}

TEST(Configurations, EveryRow) {
    const char* owned = std::getenv("FOLDERLOCK_LAYOUT_OWN_PREFIX");
    if (!owned || std::string(owned) != "1")
        GTEST_SKIP() << "changes the prefix's display settings: run by tests/win/layout-test.sh in a prefix of its own";
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::printf("screen %d x %d, work area %ld,%ld-%ld,%ld\n", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), work.left, work.top, work.right, work.bottom);
    for (const Configuration& c : kConfigurations) {
        const std::string row = std::to_string(c.dpi) + " DPI, " + WideToUtf8(c.font) +
                                (c.largeText ? ", message font 150 %" : "");
        SCOPED_TRACE(row);
        WriteSettings(c);
        std::string output;
        const bool passed = RunChild(c.designHolds, output);
        std::printf("%s: %s\n%s", row.c_str(), passed ? "passed" : "FAILED", output.c_str());
        EXPECT_TRUE(passed);
    }
    WriteSettings({96, kWenQuanYi, false, true});
}

}  // namespace
