// The program's two windows made in the test's own process the way its
// start-up makes them, and the message boxes they show recorded instead of
// shown. Shared by the window, fault-injection, error-boundary, menu and
// layout tests.
#pragma once

#include <windows.h>

#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "ui/Main.h"
#include "ui/Unit2.h"

#include <ostream>
#include <string>
#include <vector>

// One message box as the program asked for it.
struct Box {
    std::wstring text, caption;
    unsigned flags = 0;
    bool operator==(const Box&) const = default;
};
// Flags, caption and text (in UTF-8), for failure messages.
std::ostream& operator<<(std::ostream& out, const Box& box);

// Takes over app's message boxes for as long as it lives: each is recorded
// and answered with answer, and none is shown on screen.
class BoxRecorder {
public:
    explicit BoxRecorder(TApplication& app, int answer = IDOK);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& Seen() const { return boxes_; }
    // The boxes shown so far; the record starts empty again.
    std::vector<Box> Take();
    void Clear() { boxes_.clear(); }

private:
    TApplication& app_;
    std::vector<Box> boxes_;
};

// The arguments as start-up reads them from the command line the folder
// context menu starts the program with: "<exe>" "<folder>", or the program
// alone when folder is empty.
StartArguments MenuStart(const std::wstring& folder);

// The encrypt window created as start-up does it, with the arguments start-up
// read; it sets FolderPath from them while it is created.
TForm1& CreateEncryptWindow(TApplication& app, const StartArguments& start);
// The same for a start from the context menu on folder ("" for a start
// without a folder).
TForm1& CreateEncryptWindow(TApplication& app, const std::wstring& folder);
// The same, and the window shown.
TForm1& OpenEncryptWindow(TApplication& app, const std::wstring& folder);
// Both windows created as start-up does it for lockedPath (the encrypt window
// first: it sets FolderPath), and the decrypt window shown.
TForm2& OpenDecryptWindow(TApplication& app, const std::wstring& lockedPath);
