#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Exception.h"
#include "platform/Layout.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WinError.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

namespace {

constexpr wchar_t kFormClass[] = L"FolderLockForm";
constexpr int kAppIcon = 1;  // resource id of the application icon

// Registers the forms' window class, once per process: a later call finds it
// registered already. Raises Exception with the system's reason when the
// class cannot be registered.
void RegisterFormClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kAppIcon));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw Exception(WideToUtf8(msg::platform::CannotRegisterWindowClass(SystemErrorText(GetLastError()))));
    }
}

// A window that CreateWindowExW could not make: the program cannot go on
// with a null window. The call does not always set a reason (a window
// procedure that refuses WM_NCCREATE or WM_CREATE sets none).
// controls: the window was made, one of its controls was not.
[[noreturn]] void FailCreateWindow(const std::wstring& caption, bool controls) {
    const DWORD error = GetLastError();
    const std::wstring reason = error != ERROR_SUCCESS ? SystemErrorText(error) : msg::platform::kNoReasonGiven;
    throw Exception(WideToUtf8(controls ? msg::platform::CannotCreateControls(caption, reason)
                                        : msg::platform::CannotCreateWindow(caption, reason)));
}

int ScaleTo(int pixels96, int dpi) { return MulDiv(pixels96, dpi, 96); }

// The user's message font (Microsoft YaHei UI on Chinese Windows, which
// Windows links to a CJK font for the Chinese texts anyway), in the size the
// user set.
HFONT CreateUiFont(int dpi) {
    const LOGFONTW font = MessageFont(dpi);
    return CreateFontIndirectW(&font);
}

LayoutBox ToBox(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const LayoutBox& b) { return {b.left, b.top, b.right, b.bottom}; }

// Controls of one parent in tab order, each container followed by its own.
void CollectInTabOrder(const TControl* parent, const std::vector<TControl*>& all, std::vector<TControl*>& out) {
    std::vector<TControl*> level;
    for (TControl* c : all)
        if (c->Parent == parent) level.push_back(c);
    std::stable_sort(level.begin(), level.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* c : level) {
        out.push_back(c);
        CollectInTabOrder(c, all, out);
    }
}

}  // namespace

TForm::TForm(TApplication& app) : app_(app) {}

TForm::~TForm() {
    controls_.clear();  // the control fields are gone already
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    if (font_) DeleteObject(font_);
}

int TForm::Scale(int pixels96) const { return ScaleTo(pixels96, dpi_); }

DWORD TForm::Style() const {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (SystemMenu) style |= WS_SYSMENU;
    return style;
}

// The design scaled to dpi, then grown where a text needs more room than its
// control has at this font: controls, a frame's caption above the controls
// inside it, and the client area around all of them.
TForm::Arrangement TForm::Arrange(int dpi, HFONT font) const {
    // One item per control, one per frame's caption, one for the client area.
    const size_t controlCount = controls_.size();
    size_t frameCount = 0;
    for (const TControl* c : controls_) frameCount += c->IsFrame() ? 1 : 0;
    std::vector<LayoutItem> items(controlCount + frameCount + 1);

    HDC dc = GetDC(nullptr);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (size_t i = 0; i < controlCount; ++i) {
        const TControl* c = controls_[i];
        const POINT at = c->FormPosition();
        const int left = ScaleTo(at.x, dpi), top = ScaleTo(at.y, dpi);
        const SIZE need = c->TextNeeds(dc, metrics, dpi);
        items[i] = {{left, top, left + ScaleTo(c->Width, dpi), top + ScaleTo(c->Height, dpi)},
                    static_cast<int>(need.cx), static_cast<int>(need.cy), c->IsFrame()};
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);

    // A frame's caption is drawn across its top line: the controls inside
    // start a little below the caption's text. (A frame with nothing inside
    // keeps an empty item.)
    size_t next = controlCount;
    for (size_t f = 0; f < controlCount; ++f) {
        if (!items[f].container) continue;
        const LayoutBox frame = items[f].box;
        int firstInside = INT_MAX;
        for (size_t i = 0; i < controlCount; ++i) {
            const LayoutBox& b = items[i].box;
            if (i != f && b.left >= frame.left && b.right <= frame.right && b.top >= frame.top &&
                b.bottom <= frame.bottom)
                firstInside = std::min(firstInside, b.top);
        }
        if (firstInside != INT_MAX && firstInside > frame.top)
            items[next] = {{frame.left, frame.top, frame.right, firstInside}, 0, metrics.tmHeight + ScaleTo(4, dpi)};
        ++next;
    }

    const RECT noClient = FrameAround(RECT{0, 0, 0, 0}, Style(), 0, dpi);
    const SIZE frameSize{noClient.right - noClient.left, noClient.bottom - noClient.top};
    // A window designed by its outer size keeps the client area that size
    // leaves at this DPI's frame.
    const SIZE client = OuterWidth ? SIZE{ScaleTo(OuterWidth, dpi) - frameSize.cx,
                                          ScaleTo(OuterHeight, dpi) - frameSize.cy}
                                   : SIZE{ScaleTo(ClientWidth, dpi), ScaleTo(ClientHeight, dpi)};
    items.back() = {{0, 0, client.cx, client.cy}, 0, 0, true};

    Arrangement arrangement{GrowLayout(items), {}};
    const LayoutBox grownClient = arrangement.controls.back();
    arrangement.window = {grownClient.Width() + frameSize.cx, grownClient.Height() + frameSize.cy};
    return arrangement;
}

// Asking is what makes a form's window that is not shown yet: whoever asks
// for the window gets one (the form does not change otherwise).
HWND TForm::Handle() const {
    if (!windowMade_) const_cast<TForm*>(this)->CreateHandle();
    return handle_;
}

void TForm::CreateHandle() {
    if (windowMade_) return;
    windowMade_ = true;
    RegisterFormClass(&TForm::WndProc);
    dpi_ = SystemDpi();
    font_ = CreateUiFont(dpi_);
    Arrangement arrangement = Arrange(dpi_, font_);

    // At the designed position unless the window would not fit inside the
    // work area there; then moved the least distance that makes it fit.
    const RECT designed{Scale(Left), Scale(Top), Scale(Left) + arrangement.window.cx,
                        Scale(Top) + arrangement.window.cy};
    const RECT window = ToRect(MoveInside(ToBox(designed), ToBox(WorkAreaNear(designed))));
    if (!CreateWindowExW(0, kFormClass, Caption.c_str(), Style(), window.left, window.top,
                         window.right - window.left, window.bottom - window.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), this)) {
        FailCreateWindow(Caption, false);
    }
    // With per-monitor DPI the window may have opened on a monitor whose DPI
    // is not the system's: laid out again at the monitor's own.
    if (const int dpi = WindowDpi(handle_); dpi != dpi_) {
        ResizeInsideWorkArea(Rescale(dpi));
        arrangement = Arrange(dpi_, font_);
    }

    // Each new child window goes below its siblings, so creating the controls
    // in stacking order stacks them without moving any afterwards.
    int id = 100;
    for (TControl* c : StackingOrder()) {
        const size_t i = static_cast<size_t>(std::find(controls_.begin(), controls_.end(), c) - controls_.begin());
        const RECT r = ToRect(arrangement.controls[i]);
        c->handle_ = CreateWindowExW(c->ExtendedStyle(), c->WindowClass(), c->Caption.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | c->WindowStyle(), r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, handle_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleW(nullptr),
                                     nullptr);
        if (!c->handle_) FailCreateWindow(Caption, true);
        SendMessageW(c->handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        c->Created();
        SetWindowSubclass(c->handle_, &TForm::ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
}

SIZE TForm::Rescale(int dpi) {
    const HFONT oldFont = font_;
    dpi_ = dpi;
    font_ = CreateUiFont(dpi_);
    const Arrangement arrangement = Arrange(dpi_, font_);
    for (size_t i = 0; i < controls_.size(); ++i) {
        const HWND control = controls_[i]->handle_;
        if (!control) continue;
        const RECT r = ToRect(arrangement.controls[i]);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (oldFont) DeleteObject(oldFont);  // no control uses it any more
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
    return arrangement.window;
}

void TForm::RedrawAll() {
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm::ResizeInsideWorkArea(SIZE size) {
    RECT now{};
    GetWindowRect(handle_, &now);
    const RECT wanted{now.left, now.top, now.left + size.cx, now.top + size.cy};
    const RECT r = ToRect(MoveInside(ToBox(wanted), ToBox(WorkAreaNear(wanted))));
    SetWindowPos(handle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog manager walks the z-order for Tab, so the focusable controls are
// stacked in tab order; group boxes go to the bottom so they never cover the
// controls drawn inside them.
std::vector<TControl*> TForm::StackingOrder() const {
    std::vector<TControl*> order;
    CollectInTabOrder(nullptr, controls_, order);
    std::stable_partition(order.begin(), order.end(), [](const TControl* c) { return !c->IsFrame(); });
    return order;
}

void TForm::Show() {
    CreateHandle();
    if (OnShow) app_.Invoke(OnShow);
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
    SetActiveWindow(handle_);
    UpdateWindow(handle_);
}

bool TForm::Visible() const { return handle_ && IsWindowVisible(handle_); }

void TForm::FocusControl(TControl& control) {
    if (GetActiveWindow() == handle_ && IsWindowVisible(handle_))
        ::SetFocus(control.Handle());
    else
        focus_ = control.Handle();  // takes effect when the form is activated
}

// VCL-style OnExit: raised after the focus has moved from one control of the
// form to another, not when the whole window loses activation.
void TForm::ControlFocused(HWND control) {
    const HWND previous = focus_;
    focus_ = control;
    if (!previous || previous == control) return;
    if (TControl* left = FindControl(previous); left && left->OnExit) app_.Invoke(left->OnExit);
}

TControl* TForm::FindControl(HWND window) const {
    if (!window) return nullptr;
    for (TControl* c : controls_)
        if (c->Handle() == window) return c;
    return nullptr;
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Only notifications from controls; IDOK / IDCANCEL that the dialog
        // manager sends for Enter and Esc press nothing.
        if (TControl* c = FindControl(reinterpret_cast<HWND>(lParam))) c->Notify(HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND target = focus_ && IsWindow(focus_) ? focus_ : GetNextDlgTabItem(handle_, nullptr, FALSE);
            if (target) ::SetFocus(target);
        }
        return 0;
    case WM_CLOSE:
        if (OnClose) app_.Invoke(OnClose);
        if (this == app_.MainForm()) app_.Terminate();
        ShowWindow(handle_, SW_HIDE);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (OnDblClick) app_.Invoke(OnDblClick);
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        if (TControl* c = FindControl(reinterpret_cast<HWND>(lParam))) SetTextColor(dc, c->TextColor());
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_GETDPISCALEDSIZE: {
        // Moving to a monitor with another DPI: the size our own layout needs
        // there, which Windows then suggests in WM_DPICHANGED.
        const int dpi = static_cast<int>(wParam);
        const HFONT font = CreateUiFont(dpi);
        const SIZE size = Arrange(dpi, font).window;
        DeleteObject(font);
        *reinterpret_cast<SIZE*>(lParam) = size;
        return TRUE;
    }
    case WM_DPICHANGED: {
        Rescale(LOWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETTINGCHANGE:
        // The user changed the message font or its size, or high contrast.
        if (wParam == SPI_SETNONCLIENTMETRICS) ResizeInsideWorkArea(Rescale(dpi_));
        if (wParam == SPI_SETHIGHCONTRAST) RedrawAll();
        return DefWindowProcW(handle_, message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
        RedrawAll();  // the labels take their colours from the system's when painted
        return 0;
    default:
        return DefWindowProcW(handle_, message, wParam, lParam);
    }
}

LRESULT CALLBACK TForm::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {  // last message: unhook first
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {  // never unwind through user32, whatever was thrown
        form->app_.HandleException();
        return 0;
    }
}

LRESULT CALLBACK TForm::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data) {
    auto* form = reinterpret_cast<TForm*>(data);
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        form->ControlFocused(window);
        return result;
    }
    case WM_NCHITTEST:
        // A group box is a control of its own: clicks on it are not clicks on
        // the form's surface.
        if (const TControl* c = form->FindControl(window); c && c->IsFrame()) return HTCLIENT;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, &TForm::ControlProc, id);
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
