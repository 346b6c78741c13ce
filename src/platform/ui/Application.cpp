#include "platform/Application.h"

#include "platform/Form.h"
#include "platform/Messages.h"
#include "platform/StartupTiming.h"
#include "platform/Text.h"

#include <commctrl.h>

#include <string_view>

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
    StartupMark("form_fields");
    TForm& ref = *form;
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = &ref;
    // The main window is made now; another form's window when it is first
    // shown (the decrypt window, in the usual start, never is).
    if (mainForm_ == &ref) ref.CreateHandle();
    if (ref.OnCreate) Invoke(ref.OnCreate);
    StartupMark("on_create");
}

int TApplication::Run() {
    if (ShowMainForm && mainForm_ && !terminated_) mainForm_->Show();
    MSG msg;
#ifdef FOLDERLOCK_STARTUP_TIMING
    // The start-up ends when the program first finds nothing to do.
    while (!terminated_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return 0;
        if (DispatchDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    StartupMark("idle");
    StartupMarksWrite();
#endif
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
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_OK);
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
