// TForm: a top-level window made of TControl fields. It creates the native
// windows in the user's message font, scales the 96-DPI layout to the DPI of
// its monitor and grows it where a text needs more room (Layout.h), opens
// inside the work area, follows DPI and font changes, keeps the Tab order of its
// controls, tracks which control has the focus (to raise OnExit when the
// focus moves on within the form) and routes notifications to the controls'
// handlers through the application, which reports any exception.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Layout.h"

class TApplication;

class TForm {
public:
    explicit TForm(TApplication& app);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Window settings, read when the window is created (96-DPI pixels). The
    // position is kept unless the window would not fit inside the work area
    // of its monitor; the size grows where a text needs more room.
    std::wstring Caption;
    int Left = 0, Top = 0;
    int ClientWidth = 0, ClientHeight = 0;  // used when OuterWidth is 0
    int OuterWidth = 0, OuterHeight = 0;    // border and caption included
    bool SystemMenu = true;                 // false: no system menu and no close box

    std::function<void()> OnCreate, OnShow, OnClose, OnDblClick;

    // The native window. The main form makes it while it is created; any
    // other form when it is first shown or its window is first asked for, so
    // that a window which stays hidden costs nothing at start-up.
    HWND Handle() const;
    TApplication& Application() const { return app_; }

    // Makes the window visible (running OnShow first) and brings it to the
    // front; makes it first if need be.
    void Show();
    bool Visible() const;

    int Scale(int pixels96) const;

private:
    friend class TApplication;
    friend class TControl;

    // The layout at one DPI and font: the controls' rectangles on the client
    // area, in the order of controls_ (and after them the layout's own
    // items), and the window's outer size.
    struct Arrangement {
        std::vector<LayoutBox> controls;
        SIZE window;
    };
    Arrangement Arrange(int dpi, HFONT font) const;
    DWORD Style() const;
    // Takes dpi and the message font at it, and lays the controls out again;
    // returns the window size that the new layout needs.
    SIZE Rescale(int dpi);
    // Resizes the window keeping its top-left corner, inside the work area.
    void ResizeInsideWorkArea(SIZE size);
    void RedrawAll();

    // Makes the native window and its controls, once: a window that was made
    // (or failed to be made) is not made again.
    void CreateHandle();
    void Register(TControl& control) { controls_.push_back(&control); }
    std::vector<TControl*> StackingOrder() const;
    void FocusControl(TControl& control);
    void ControlFocused(HWND control);
    TControl* FindControl(HWND window) const;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR form);

    TApplication& app_;
    HWND handle_ = nullptr;
    bool windowMade_ = false;  // CreateHandle has run
    HFONT font_ = nullptr;
    int dpi_ = 96;
    std::vector<TControl*> controls_;
    HWND focus_ = nullptr;  // the control with the focus, or to focus on activation
};
