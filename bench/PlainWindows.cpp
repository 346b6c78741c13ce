// The start-up baseline of folderlock.exe: the same two windows with the same
// 13 controls, texts, colours, styles, positions, stacking and font, and the
// same icon, built straight on Win32 with nothing else (no layout, no registry
// entry, no C++ library beyond the compiler's own), shown the same way: the
// encrypt window in front with the focus in its first password box. It
// carries the program's manifest, so Windows gives it the same common
// controls and DPI awareness. scripts/bench.sh times its start-up next to
// folderlock.exe's: the ratio is what the program's own code costs.
// scripts/startup-steps.sh builds it once more with bench/StartupSteps.cpp,
// which times its steps from outside, as it does the program's.
#include <windows.h>

namespace {

struct Control {
    int window;  // 0: the encrypt window, 1: the decrypt window
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;
};

// In the program's stacking order: each new child window goes below its
// siblings, and a group box created before the controls inside it would lie
// above them and, with WS_CLIPSIBLINGS, clip them away (the window would show
// an empty frame). So each window's group box comes last.
const Control kControls[] = {
    {0, L"BUTTON", L"加密", BS_PUSHBUTTON | WS_TABSTOP, 0, 48, 104, 65, 25},
    {0, L"STATIC", L"点击打开使用说明（程序旁的网页文件）", SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX, 0,
     24, 152, 241, 13},
    {0, L"STATIC", L"输入密码：", SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX, 0, 41, 39, 60, 13},
    {0, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, WS_EX_CLIENTEDGE, 112, 36, 121, 21},
    {0, L"STATIC", L"确认密码：", SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX, 0, 41, 71, 60, 13},
    {0, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, WS_EX_CLIENTEDGE, 112, 68, 121, 21},
    {0, L"BUTTON", L"退出", BS_PUSHBUTTON | WS_TABSTOP, 0, 134, 104, 75, 25},
    {0, L"BUTTON", L"删除右键", BS_PUSHBUTTON | WS_TABSTOP, 0, 232, 104, 75, 25},
    {0, L"BUTTON", L" 加密文件夹 ", BS_GROUPBOX, 0, 24, 16, 297, 129},
    {1, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, WS_EX_CLIENTEDGE, 72, 56, 121, 21},
    {1, L"BUTTON", L"解密", BS_PUSHBUTTON | WS_TABSTOP, 0, 56, 88, 75, 25},
    {1, L"BUTTON", L"退出", BS_PUSHBUTTON | WS_TABSTOP, 0, 144, 88, 75, 25},
    {1, L"BUTTON", L" 解密密码 ", BS_GROUPBOX, 0, 40, 16, 185, 105},
};

// The link line at the bottom of the encrypt window, drawn in blue.
constexpr int kLinkId = 101;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kLinkId
                                                        ? RGB(0, 0, 255)
                                                        : GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"PlainWindows";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    RECT encryptFrame{0, 0, scale(345), scale(174)};
    AdjustWindowRectEx(&encryptFrame, style, FALSE, 0);
    HWND windows[2] = {
        CreateWindowExW(0, L"PlainWindows", L"文件夹加密-鹭汀软件2.0", style, scale(350), scale(342),
                        encryptFrame.right - encryptFrame.left, encryptFrame.bottom - encryptFrame.top, nullptr,
                        nullptr, instance, nullptr),
        CreateWindowExW(0, L"PlainWindows", L"解密窗口", style | WS_SYSMENU, scale(401), scale(278), scale(275),
                        scale(179), nullptr, nullptr, instance, nullptr),
    };
    int id = 100;
    HWND firstBox = nullptr;
    for (const Control& c : kControls) {
        HWND control = CreateWindowExW(c.exStyle, c.className, c.text,
                                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | c.style, scale(c.left), scale(c.top),
                                       scale(c.width), scale(c.height), windows[c.window],
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (c.style & ES_PASSWORD) {
            if (!firstBox) firstBox = control;
            SendMessageW(control, EM_SETPASSWORDCHAR, L'*', 0);
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
        }
    }
    ShowWindow(windows[0], SW_SHOW);
    SetForegroundWindow(windows[0]);
    SetFocus(firstBox);
    UpdateWindow(windows[0]);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(windows[0], &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}
