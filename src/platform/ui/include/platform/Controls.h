// The controls a form is built from: TEdit, TButton, TLabel, TGroupBox.
//
// A control is a field of its form and registers itself there; the form
// creates the native child windows when it creates its own. Positions are in
// pixels at 96 DPI, relative to the parent: the form's client area, or a group
// box (whose children are still child windows of the form, placed inside the
// box, so that one Tab cycle runs through the whole window as it appears).
// The designed size is the least a control gets: the form gives it more where
// its text needs more at the form's font (TextNeeds).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class TForm;

class TControl {
public:
    explicit TControl(TForm& owner);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TControl* Parent = nullptr;   // nullptr: the form itself
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int TabOrder = 0;             // order among the controls of one parent
    std::wstring Caption;         // initial text

    std::function<void()> OnClick;
    std::function<void()> OnExit; // the focus moved to another control of the form

    void SetBounds(int left, int top, int width, int height);
    HWND Handle() const;  // made with the form's window (TForm::Handle)
    TForm& Owner() const { return owner_; }

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    void SetFocus();

    // Position on the form's client area at 96 DPI (parents' offsets added).
    POINT FormPosition() const;

    // The colour the form draws the control's text in.
    virtual COLORREF TextColor() const { return GetSysColor(COLOR_WINDOWTEXT); }
    // A frame drawn around other controls: kept below them, and a click on
    // it is the frame's, not the form's.
    virtual bool IsFrame() const { return false; }

protected:
    friend class TForm;
    virtual const wchar_t* WindowClass() const = 0;
    virtual DWORD WindowStyle() const = 0;
    virtual DWORD ExtendedStyle() const { return 0; }
    virtual void Created() {}        // the native window exists now
    virtual void Notify(WORD code);  // WM_COMMAND notification from the control
    // The room the control's text needs, in pixels at dpi, with the form's
    // font selected into dc (whose metrics are font); 0: no need that way.
    virtual SIZE TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const;
    SIZE CaptionExtent(HDC dc) const;

private:
    TForm& owner_;
    HWND handle_ = nullptr;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    wchar_t PasswordChar = 0;     // 0: text shown as typed

protected:
    const wchar_t* WindowClass() const override { return L"EDIT"; }
    DWORD WindowStyle() const override;
    DWORD ExtendedStyle() const override { return WS_EX_CLIENTEDGE; }
    void Created() override;
    SIZE TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const override;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    void Click();                 // as if pressed

protected:
    const wchar_t* WindowClass() const override { return L"BUTTON"; }
    DWORD WindowStyle() const override { return BS_PUSHBUTTON | WS_TABSTOP; }
    void Notify(WORD code) override;
    SIZE TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const override;
};

// One line of text. It is as wide and as high as its text needs, and at
// least its designed size; the text is never wrapped.
class TLabel : public TControl {
public:
    using TControl::TControl;
    // Colour of the label's font; CLR_INVALID: the window text colour. Under
    // high contrast a clickable label (a link) takes the system's link
    // colour and any other the window text colour, whatever is set here.
    COLORREF FontColor = CLR_INVALID;
    COLORREF TextColor() const override;

protected:
    const wchar_t* WindowClass() const override { return L"STATIC"; }
    DWORD WindowStyle() const override { return SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX; }
    void Notify(WORD code) override;
    SIZE TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const override;
};

class TGroupBox : public TControl {
public:
    using TControl::TControl;
    bool IsFrame() const override { return true; }

protected:
    const wchar_t* WindowClass() const override { return L"BUTTON"; }
    DWORD WindowStyle() const override { return BS_GROUPBOX; }
    SIZE TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const override;
};
