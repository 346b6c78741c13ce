// The program's entry: the application object, the two windows, and the
// choice between them by the folder path's last character.
#include <windows.h>

#include "lock/LockPaths.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/SystemLibrary.h"
#include "ui/Main.h"
#include "ui/Messages.h"
#include "ui/Unit2.h"

namespace {

// The path that chooses the window; the windows act on FolderPath, which the
// encrypt window sets from the same reading while it is created.
std::wstring StartPath;

void ReadStartPath(const StartArguments& start) { StartPath = start.path; }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // First, before any library is loaded on demand: none from the program's
    // folder or the current directory.
    RestrictLibrarySearchToSystemFolder();
    TApplication application;
    application.Title = msg::kTitle;
    // Handlers and window procedures report their own errors; what escapes
    // start-up (a window that cannot be made, memory that runs out) is
    // shown here before the program ends, never dropped in silence.
    try {
        // The command line is read here, once; the windows get it from here.
        const StartArguments start = ReadStartArguments(GetCommandLineW());
        application.CreateForm<TForm1>(start);
        TForm2& form2 = application.CreateForm<TForm2>();
        ReadStartPath(start);
        // A locked folder's path ends in ".": only the decrypt window is shown.
        if (EndsInDot(StartPath)) {
            application.ShowMainForm = false;
            form2.Show();
        }
        return application.Run();
    } catch (...) {
        application.HandleException();
        return 1;
    }
}
