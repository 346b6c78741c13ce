// What the display and the user's settings ask of a window: the pixels per
// inch of the screen or of a window's monitor, the message font at that
// scale, the frame around a client area, the work area of a monitor, high
// contrast. Calls that only newer Windows versions have (per-monitor DPI,
// Windows 10) are looked up at run time, with the system-wide values as the
// fallback, so that the program still starts on Windows 7.
#pragma once

#include <windows.h>

// WM_GETDPISCALEDSIZE is declared only for newer Windows versions than the
// one this program is built for.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The system-wide DPI (96 = 100 %).
int SystemDpi();

// The DPI of the monitor the window is on; the system DPI where Windows has
// no per-monitor DPI.
int WindowDpi(HWND window);

// The user's message font ("make text bigger" included), sized for dpi.
LOGFONTW MessageFont(int dpi);

// The window rectangle around a client rectangle, at dpi.
RECT FrameAround(RECT client, DWORD style, DWORD exStyle, int dpi);

// The work area (the screen without the taskbar) of the monitor nearest rect.
RECT WorkAreaNear(const RECT& rect);

bool HighContrast();
