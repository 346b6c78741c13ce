#include "platform/Controls.h"

#include "platform/Application.h"
#include "platform/Contrast.h"
#include "platform/Display.h"
#include "platform/Form.h"

TControl::TControl(TForm& owner) : owner_(owner) { owner.Register(*this); }

void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

HWND TControl::Handle() const {
    owner_.Handle();  // the form makes its controls with its own window
    return handle_;
}

POINT TControl::FormPosition() const {
    POINT p{Left, Top};
    if (Parent) {
        const POINT parent = Parent->FormPosition();
        p.x += parent.x;
        p.y += parent.y;
    }
    return p;
}

std::wstring TControl::Text() const {
    if (!handle_) return Caption;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TControl::SetText(const std::wstring& text) {
    Caption = text;
    if (handle_) SetWindowTextW(handle_, text.c_str());
}

void TControl::SetFocus() { owner_.FocusControl(*this); }


void TControl::Notify(WORD) {}

SIZE TControl::TextNeeds(HDC, const TEXTMETRICW&, int) const { return {0, 0}; }

SIZE TControl::CaptionExtent(HDC dc) const {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, Caption.c_str(), static_cast<int>(Caption.size()), &extent);
    return extent;
}

DWORD TEdit::WindowStyle() const {
    return ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | (PasswordChar ? ES_PASSWORD : 0);
}

void TEdit::Created() {
    if (PasswordChar) SendMessageW(Handle(), EM_SETPASSWORDCHAR, PasswordChar, 0);
    // No length limit: the edit control's own stops typing at 32,767 characters.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

// One line of the font inside the client edge (2 pixels each side) and the
// control's own margin above and below the text.
SIZE TEdit::TextNeeds(HDC, const TEXTMETRICW& font, int dpi) const {
    return {0, font.tmHeight + 2 * MulDiv(4, dpi, 96)};
}

void TButton::Click() {
    if (OnClick) Owner().Application().Invoke(OnClick);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED) Click();
}

// The caption inside the button's 3-D edge and focus rectangle.
SIZE TButton::TextNeeds(HDC dc, const TEXTMETRICW& font, int dpi) const {
    return {CaptionExtent(dc).cx + 2 * MulDiv(8, dpi, 96), font.tmHeight + 2 * MulDiv(4, dpi, 96)};
}

void TLabel::Notify(WORD code) {
    if (code == STN_CLICKED && OnClick) Owner().Application().Invoke(OnClick);
}

namespace {

Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

}  // namespace

// The designed colour where it can be read on the window's background. A
// dark scheme that the system does not report as high contrast (Wine never
// does) would leave blue on black, 2.4:1: then the system's link colour for
// a link, else the text colour of the scheme, whichever can be read.
COLORREF TLabel::TextColor() const {
    if (HighContrast()) return GetSysColor(OnClick ? COLOR_HOTLIGHT : COLOR_WINDOWTEXT);
    if (FontColor == CLR_INVALID) return TControl::TextColor();
    const Rgb background = ToRgb(GetSysColor(COLOR_BTNFACE));
    const Rgb text = ToRgb(GetSysColor(COLOR_BTNTEXT));
    const Rgb chosen = OnClick ? ReadableOn(background, {ToRgb(FontColor), ToRgb(GetSysColor(COLOR_HOTLIGHT)), text})
                               : ReadableOn(background, {ToRgb(FontColor), text});
    return RGB(chosen.r, chosen.g, chosen.b);
}

SIZE TLabel::TextNeeds(HDC dc, const TEXTMETRICW& font, int) const {
    return {CaptionExtent(dc).cx, font.tmHeight};
}

// The caption is drawn into the frame's top line, indented from its corner;
// the room it needs above the controls inside is the form's to give.
SIZE TGroupBox::TextNeeds(HDC dc, const TEXTMETRICW&, int dpi) const {
    return {CaptionExtent(dc).cx + 2 * MulDiv(8, dpi, 96), 0};
}
