/*
 * Helpers for DPI, fonts and monitor geometry that use the per-DPI user32 functions where the
 * system has them and fall back to the system-wide calls otherwise. WindowDpi, MessageFont and
 * FrameAround each look up their function by name. When it is absent or fails, they use the system
 * DPI or the unscaled call, so callers get the same kind of result either way.
 */
#include "platform/Display.h"

#include "platform/SystemLibrary.h"

namespace {

// A function of user32 that older Windows versions lack; nullptr there.
// (Looked up at each use: a handful of times per window.)
template <class Function>
Function User32(const char* name) {
    return ModuleFunction<Function>(GetModuleHandleW(L"user32.dll"), name);
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A zero or negative reading counts as 96, so callers never scale by zero.
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
    const auto getDpiForWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

LOGFONTW MessageFont(int dpi) {
    const auto forDpi = User32<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi)))
        return metrics.lfMessageFont;
    // Older systems give the font at the system DPI.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    // Rescaled from the system DPI to the one asked for: lfHeight -12 at 96 becomes MulDiv(-12,
    // 144, 96) = -18 at 144.
    font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
    return font;
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, int dpi) {
    const auto forDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    // Without the per-DPI call, the frame is measured at the system DPI, whatever dpi was given.
    if (!forDpi || !forDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}

RECT WorkAreaNear(const RECT& rect) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The monitor nearest the rectangle, even one lying off every screen; only if that lookup
    // fails is the primary monitor's work area used.
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool HighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}
