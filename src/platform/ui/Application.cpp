#include "platform/Application.h"

#include "platform/Form.h"
#include "platform/MessageText.h"
#include "platform/Messages.h"
#include "platform/Text.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

// The width of the frame the system's message box lays its text out in: 176
// dialog units of the dialog font (MS Shell Dlg, 8 points), as its template
// has it. A longer line is broken again by the box (Wine does so where it
// measures, then sizes the box as if it had not: twice as tall as the text).
int MessageFrameWidth(HDC dc) {
    LOGFONTW dialog{};
    dialog.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    dialog.lfWeight = FW_NORMAL;
    dialog.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(dialog.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&dialog);
    const HGDIOBJ old = SelectObject(dc, font);
    constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, kLetters, 52, &extent);
    SelectObject(dc, old);
    DeleteObject(font);
    const int baseUnit = (extent.cx / 26 + 1) / 2;  // the average character width, as dialogs compute it
    return MulDiv(176, baseUnit, 4);
}

// text laid out so that its box fits the work area of the monitor it opens
// on, whatever path it names (platform/MessageText.h), measured in the font
// the system gives message boxes; a text the box can lay out itself stays as
// it is, line for line. The room for the text: the box's own text
// frame, at most half the work area's width (the box adds its icon and
// margins); and the work area's height less the caption, the button row and
// the margins.
std::wstring FitToWorkArea(const std::wstring& text, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return text;
    }
    const HDC dc = GetDC(nullptr);
    const int frameWidth = MessageFrameWidth(dc);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    const auto measure = [dc](std::wstring_view piece) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, piece.data(), static_cast<int>(piece.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    const RECT& work = monitor.rcWork;
    const int lineHeight = std::max<int>(line.tmHeight, 1);
    // A text the box can break where it needs is left as it is: one that is
    // neither too wide (a run it cannot break, such as a path without
    // blanks) nor, broken to the frame, too tall.
    const int maxWidth = std::min<int>(frameWidth, (work.right - work.left) / 2);
    const int maxLines = (work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION) - 8 * lineHeight) / lineHeight;
    bool fits = WidestUnbreakableRun(text, measure) <= (work.right - work.left) / 2;
    if (fits) {
        const std::wstring broken = FitMessageText(text, measure, maxWidth, INT_MAX);
        fits = std::count(broken.begin(), broken.end(), L'\n') < maxLines;
    }
    std::wstring fitted = fits ? text : FitMessageText(text, measure, maxWidth, maxLines);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return fitted;
}

}  // namespace

TApplication::TApplication() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

// Forms go in reverse order of creation: a later form may refer to an
// earlier one, never the other way round.
TApplication::~TApplication() {
    while (!forms_.empty()) forms_.pop_back();
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm& ref = *form;
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = &ref;
    // The main window is made now; another form's window when it is first
    // shown (the decrypt window, in the usual start, never is).
    if (mainForm_ == &ref) ref.CreateHandle();
    if (ref.OnCreate) Invoke(ref.OnCreate);
}

int TApplication::Run() {
    if (ShowMainForm && mainForm_ && !terminated_) mainForm_->Show();
    MSG msg;
    while (!terminated_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (DispatchDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        if (DispatchDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Tab and Shift+Tab move the focus between a form's controls, as in a dialog.
bool TApplication::DispatchDialogKeys(MSG& msg) {
    for (const auto& form : forms_) {
        HWND window = form->handle_;  // a form not made yet has no messages
        if (window && (msg.hwnd == window || IsChild(window, msg.hwnd))) return IsDialogMessageW(window, &msg) != 0;
    }
    return false;
}

void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    PostQuitMessage(0);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    if (OnMessageBox) return OnMessageBox(text, caption, flags);
    HWND owner = GetActiveWindow();
    if (!owner && mainForm_ && IsWindowVisible(mainForm_->handle_)) owner = mainForm_->handle_;
    return ::MessageBoxW(owner, FitToWorkArea(text, owner).c_str(), caption.c_str(), flags | MB_OK);
}

void TApplication::ShowException(const std::exception& error) {
    MessageBox(msg::platform::ErrorBoxText(Utf8ToWide(error.what())), Title, MB_ICONERROR);
}

void TApplication::HandleException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        MessageBox(msg::platform::kUnknownError, Title, MB_ICONERROR);
    }
}

void TApplication::Invoke(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleException();
    }
}
