#include "win/FormHarness.h"

#include "platform/Text.h"

#include <stdexcept>
#include <utility>

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "flags " << box.flags << ": " << WideToUtf8(box.caption) << " / " << WideToUtf8(box.text);
}

BoxRecorder::BoxRecorder(TApplication& app, int answer) : app_(app) {
    app_.OnMessageBox = [this, answer](const std::wstring& text, const std::wstring& caption, unsigned flags) {
        boxes_.push_back({text, caption, flags});
        return answer;
    };
}

BoxRecorder::~BoxRecorder() { app_.OnMessageBox = nullptr; }

std::vector<Box> BoxRecorder::Take() { return std::exchange(boxes_, {}); }

namespace {

std::wstring commandLine;
LPWSTR WINAPI GivenCommandLine() { return commandLine.data(); }

}  // namespace

CommandLinePatch::CommandLinePatch(const std::wstring& argument)
    : patch_("GetCommandLineW", reinterpret_cast<ULONG_PTR>(&GivenCommandLine)) {
    commandLine = L"\"C:\\Tools\\folderlock.exe\"";
    if (!argument.empty()) commandLine += L" \"" + argument + L"\"";
}

TForm1& CreateEncryptWindow(TApplication& app, const std::wstring& folder) {
    const CommandLinePatch given(folder);
    if (!given.Active()) throw std::runtime_error("GetCommandLineW is not in the import table");
    return app.CreateForm<TForm1>();
}

TForm1& OpenEncryptWindow(TApplication& app, const std::wstring& folder) {
    TForm1& form = CreateEncryptWindow(app, folder);
    form.Show();
    app.ProcessMessages();
    return form;
}

TForm2& OpenDecryptWindow(TApplication& app, const std::wstring& lockedPath) {
    CreateEncryptWindow(app, lockedPath);
    TForm2& form = app.CreateForm<TForm2>();
    form.Show();
    app.ProcessMessages();
    return form;
}
