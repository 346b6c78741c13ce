/*
 * Drives another program's windows from the test process. It starts the program with a quoted
 * command line, finds its top-level windows by process id, reads and sets control text, waits for
 * focus, message boxes and exit, and posts clicks and keys. DrivenProcess owns the process and
 * thread handles that CreateProcessW fills in. Its destructor ends a program that is still
 * running, and Detach gives the handles up so that the destructor does nothing. Window skips
 * dialog-class windows ("#32770"), which only MessageBoxWindow and WaitForMessageBox look for.
 * Text is read and set with timeouts, so a hung program returns empty text or an error rather than
 * blocking the driver.
 */
#include "e2e/Driving.h"

#include <algorithm>
#include <cwctype>

namespace {

// Compares class names ignoring case. The buffer keeps at most 63 characters, so a longer actual
// name has a different size from any longer className and never matches it.
bool SameClass(HWND window, const std::wstring& className) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    const std::wstring actual = name;
    return actual.size() == className.size() &&
           std::equal(actual.begin(), actual.end(), className.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// Yields 0 when the call does not write a process id, because process starts at 0.
DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The lambda has no captures, so it can convert to the callback pointer; the search state travels
// through the LPARAM instead. Returning TRUE keeps the enumeration going over every top-level
// window.
std::vector<HWND> TopLevelWindows(DWORD process) {
    std::vector<HWND> found;
    struct Search {
        DWORD process;
        std::vector<HWND>* found;
    } search{process, &found};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (ProcessOf(window) == s->process) s->found->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

}  // namespace

// std::runtime_error holds a narrow string, so the message is kept as UTF-8 and prints readably.
DriveError::DriveError(const std::wstring& message) : std::runtime_error(Utf8(message)) {}

// The first call only asks for the byte count and the second fills the string. Empty text returns
// early, because a zero-length input would make the size call fail.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Turns slashes into backslashes and puts "Z:" before a path rooted at a single backslash. For
// example "/tmp/x" becomes "Z:\tmp\x", while "//srv/s" becomes "\\srv\s" and is left as a UNC
// path.
std::wstring WindowsPath(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.size() >= 1 && path[0] == L'\\' && (path.size() == 1 || path[1] != L'\\')) path = L"Z:" + path;
    return path;
}

// Quotes the program and each argument, the way the folder menu's "%1" command does. For example
// exe C:\a.exe with argument C:\x y gives "C:\a.exe" "C:\x y".
std::wstring QuotedCommandLine(const std::wstring& exe, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::wstring& argument : arguments) line += L" \"" + argument + L"\"";
    return line;
}

DrivenProcess::DrivenProcess(const std::wstring& exe, const std::vector<std::wstring>& arguments) {
    std::wstring line = QuotedCommandLine(exe, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The command line is passed through line.data(), because CreateProcessW may write into that
    // buffer.
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
        throw DriveError(L"cannot start " + line + L" (error " + std::to_wstring(GetLastError()) + L")");
    // Returns once the program waits for input, usually with its window up;
    // callers still wait for the window itself.
    WaitForInputIdle(info_.hProcess, kWaitMs);
}

// After Detach both handles are null, so this does nothing. Otherwise a program still running is
// killed with exit code 1 and waited for before its handle is closed.
DrivenProcess::~DrivenProcess() {
    if (info_.hProcess) {
        if (Running()) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, kWaitMs);
        }
        CloseHandle(info_.hProcess);
    }
    if (info_.hThread) CloseHandle(info_.hThread);
}

// A zero-timeout wait: WAIT_TIMEOUT means the process handle is not yet signaled, so the process
// has not ended.
bool DrivenProcess::Running() const {
    return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void DrivenProcess::Detach() {
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    info_ = {};
}

// An empty caption matches the first top-level window that passes the class and visibility checks.
HWND DrivenProcess::Window(const std::wstring& caption, bool visibleOnly) const {
    for (HWND window : TopLevelWindows(info_.dwProcessId)) {
        if (SameClass(window, L"#32770")) continue;  // message boxes
        if (visibleOnly && !IsWindowVisible(window)) continue;
        if (caption.empty() || WindowText(window) == caption) return window;
    }
    return nullptr;
}

HWND DrivenProcess::WaitForWindow(const std::wstring& caption, DWORD timeoutMs) const {
    HWND window = nullptr;
    // The wait also stops when the program ends, so a program that exits early fails at once
    // rather than after the full timeout; window is then null and the error says so.
    if (!WaitUntil(timeoutMs, [&] { return (window = Window(caption, true)) != nullptr || !Running(); }) || !window)
        throw DriveError(L"no visible window \"" + caption + L"\" after " + std::to_wstring(timeoutMs / 1000) + L" s" +
                         (Running() ? L"" : L" (the program has ended)"));
    return window;
}

HWND DrivenProcess::MessageBoxWindow() const {
    for (HWND window : TopLevelWindows(info_.dwProcessId))
        if (SameClass(window, L"#32770") && IsWindowVisible(window)) return window;
    return nullptr;
}

SeenMessageBox DrivenProcess::WaitForMessageBox(DWORD timeoutMs) const {
    SeenMessageBox box;
    if (!WaitUntil(timeoutMs, [&] { return (box.window = MessageBoxWindow()) != nullptr || !Running(); }) ||
        !box.window)
        throw DriveError(L"no message box after " + std::to_wstring(timeoutMs / 1000) + L" s" +
                         (Running() ? L"" : L" (the program has ended)"));
    box.caption = WindowText(box.window);
    // The text is set while the box is created; wait for it rather than read
    // a half-built box.
    WaitUntil(2000, [&] { return !(box.text = WindowText(GetDlgItem(box.window, 0xFFFF))).empty(); });
    return box;
}

DWORD DrivenProcess::WaitForExit(DWORD timeoutMs) const {
    // On timeout the error names the text of any open message box, which is usually why the
    // program has not ended.
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        std::wstring shown;
        if (HWND box = MessageBoxWindow())
            shown = L" (a message box is open: " + WindowText(GetDlgItem(box, 0xFFFF)) + L")";
        throw DriveError(L"the program is still running after " + std::to_wstring(timeoutMs / 1000) + L" s" + shown);
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND DrivenProcess::Focus(HWND window) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // Reports the focus of the GUI thread that owns window, or nullptr when that thread's
    // information cannot be read.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool DrivenProcess::WaitForFocus(HWND form, HWND control) const {
    // The focus is first given 3 s to arrive by itself. Only when the form is not in the
    // foreground is it brought there and given kWaitMs more.
    if (WaitUntil(3000, [&] { return Focus(form) == control; })) return true;
    if (GetForegroundWindow() == form) return false;
    SetForegroundWindow(form);
    return WaitUntil(kWaitMs, [&] { return Focus(form) == control; });
}

std::string DrivenProcess::FocusReport(HWND window) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    auto describe = [](HWND w) -> std::wstring {
        if (!w) return L"none";
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        return std::wstring(name) + L" \"" + WindowText(w) + L"\"";
    };
    return Utf8(L"focus: " + describe(info.hwndFocus) + L", active: " + describe(info.hwndActive) + L", foreground: " +
                describe(GetForegroundWindow()));
}

// EnumChildWindows also reaches nested children. Sorting by top, then left, puts the controls in
// reading order.
std::vector<HWND> Children(HWND parent, const std::wstring& className) {
    struct Search {
        const std::wstring* className;
        std::vector<HWND> found;
    } search{&className, {}};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (SameClass(window, *s->className)) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    std::sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return search.found;
}

// Returns the first match in that reading order and throws when no child of the class has exactly
// this text.
HWND ChildByText(HWND parent, const std::wstring& className, const std::wstring& text) {
    for (HWND child : Children(parent, className))
        if (WindowText(child) == text) return child;
    throw DriveError(L"window \"" + WindowText(parent) + L"\" has no " + className + L" \"" + text + L"\"");
}

// Returns empty for a null window, a hung program or a failed send. Longer text is cut to the 1023
// characters that fit the buffer.
std::wstring WindowText(HWND window) {
    if (!window) return {};
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    // With a timeout: a hung program must not hang the driver.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    return std::wstring(text, std::min<size_t>(length, 1023));
}

void SetText(HWND control, const std::wstring& text) {
    DWORD_PTR result = 0;
    // A zero result means the control refused the text; that is treated as a failure like a
    // timed-out send.
    if (!SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                             &result) ||
        !result)
        throw DriveError(L"cannot set the text of a control to \"" + text + L"\"");
}

void WaitUntilHandled(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing in itself; its answer comes back only once the window's thread takes
    // sent messages from its message loop again.
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result))
        throw DriveError(L"window \"" + WindowText(window) + L"\" did not answer within " +
                         std::to_wstring(timeoutMs / 1000) + L" s");
}

// RDW_UPDATENOW sends the paint messages, and a sent message returns only
// once it has been handled, also in another program.
void PaintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WaitUntilHandled(window);
}

void Click(HWND button) {
    // Posted, so it returns before the button has acted; callers wait for the outcome, such as a
    // message box or the program's exit.
    if (!PostMessageW(button, BM_CLICK, 0, 0)) throw DriveError(L"cannot click \"" + WindowText(button) + L"\"");
}

void PressOk(const SeenMessageBox& box) {
    // Posts the OK command with the button's handle, as the button itself would send it. Success
    // is judged only by the box being destroyed or hidden within kWaitMs.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDOK)));
    if (!WaitUntil(kWaitMs, [&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }))
        throw DriveError(L"the message box \"" + box.text + L"\" did not close on OK");
}

// Posted to the control itself, not sent through the keyboard: the program's
// own message loop hands the key to its dialog navigation, as for a real key
// press, but nothing can reach another program's window that happens to be
// in the foreground (tests run in parallel on one display).
void PressTab(HWND control) {
    // The key's lParam has a repeat count of 1 and the scan code in bits 16 to 23. On the key-up
    // message bits 30 and 31 are also set, marking the previous-down and released state.
    constexpr LPARAM kTabScanCode = 0x0F << 16;
    if (!PostMessageW(control, WM_KEYDOWN, VK_TAB, kTabScanCode | 1) ||
        !PostMessageW(control, WM_KEYUP, VK_TAB, kTabScanCode | 1 | (LPARAM{3} << 30)))
        throw DriveError(L"cannot press Tab in a control");
}

void ClickInto(HWND control) {
    // Button down carries MK_LBUTTON and button up carries 0, since the button has been let go by
    // then. Both use the same client point, so the control sees a complete click.
    const LPARAM at = MAKELPARAM(4, 4);  // inside the control's client area
    if (!PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at) || !PostMessageW(control, WM_LBUTTONUP, 0, at))
        throw DriveError(L"cannot click into a control");
}
