/*
 * Implements the harness: BoxRecorder installs a callback on the application's message-box hook
 * that records each box and returns a fixed answer, and the window helpers build start arguments
 * from a context-menu command line before creating and showing the forms.
 */
#include "win/FormHarness.h"

#include "platform/Text.h"

#include <utility>

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "flags " << box.flags << ": " << WideToUtf8(box.caption) << " / " << WideToUtf8(box.text);
}

BoxRecorder::BoxRecorder(TApplication& app, int answer) : app_(app) {
    // The lambda captures this, so the recorder must outlive the hook; the destructor removes it.
    app_.OnMessageBox = [this, answer](const std::wstring& text, const std::wstring& caption, unsigned flags) {
        boxes_.push_back({text, caption, flags});
        return answer;
    };
}

BoxRecorder::~BoxRecorder() { app_.OnMessageBox = nullptr; }

// Returns the recorded boxes and leaves boxes_ empty in one step.
std::vector<Box> BoxRecorder::Take() { return std::exchange(boxes_, {}); }

StartArguments MenuStart(const std::wstring& folder) {
    std::wstring line = L"\"C:\\Tools\\folderlock.exe\"";
    // For folder D:\x the line becomes "C:\Tools\folderlock.exe" "D:\x"; an empty folder adds
    // nothing.
    if (!folder.empty()) line += L" \"" + folder + L"\"";
    return ReadStartArguments(line);
}

TForm1& CreateEncryptWindow(TApplication& app, const StartArguments& start) {
    return app.CreateForm<TForm1>(start);
}

TForm1& CreateEncryptWindow(TApplication& app, const std::wstring& folder) {
    return CreateEncryptWindow(app, MenuStart(folder));
}

TForm1& OpenEncryptWindow(TApplication& app, const std::wstring& folder) {
    TForm1& form = CreateEncryptWindow(app, folder);
    form.Show();
    // Pumps pending messages so those queued by Show are handled before the form is returned.
    app.ProcessMessages();
    return form;
}

TForm2& OpenDecryptWindow(TApplication& app, const std::wstring& lockedPath) {
    // This encrypt window is created but never shown.
    CreateEncryptWindow(app, lockedPath);
    TForm2& form = app.CreateForm<TForm2>();
    form.Show();
    app.ProcessMessages();
    return form;
}
