// The program's error boundary: whatever is thrown, in an event handler, a
// window procedure or start-up, ends in the application's error box and goes
// no further; a window that cannot be made stops start-up with the system's
// reason instead of a null window.
#include <windows.h>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "win/FormHarness.h"
#include "win/ImportPatch.h"
#include "win/ScratchRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The program's entry (src/app/WinMain.cpp, built into this test).
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int);

namespace {

constexpr wchar_t kTitle[] = L"鹭汀软件之文件加密";
constexpr wchar_t kUnknownError[] = L"发生了未知错误，当前操作已中止。";

// A form with one control, as small as a form gets.
class SmallForm : public TForm {
public:
    explicit SmallForm(TApplication& app) : TForm(app) {
        Caption = L"小窗口";
        ClientWidth = 200;
        ClientHeight = 100;
        Button.SetBounds(10, 10, 75, 25);
        Button.Caption = L"确定";
    }
    TButton Button{*this};
};

// ---- stand-ins for the system calls a failure is injected into ----

DWORD injectedError = 0;
int createCalls = 0;
int failingCreateCall = 0;  // CreateWindowExW: the call that fails (1 = the form's own)
ULONG_PTR realCreateWindow = 0;

ATOM WINAPI FailingRegisterClass(const WNDCLASSEXW*) {
    SetLastError(injectedError);
    return 0;
}

HWND WINAPI CountedCreateWindow(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y, int width,
                                int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (++createCalls == failingCreateCall) {
        SetLastError(injectedError);
        return nullptr;
    }
    return reinterpret_cast<decltype(&CreateWindowExW)>(realCreateWindow)(exStyle, className, name, style, x, y, width,
                                                                         height, parent, menu, instance, param);
}

BOOL WINAPI ThrowingShowWindow(HWND, int) { throw 42; }

std::vector<Box> shownByWinMain;
int WINAPI RecordedMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT flags) {
    shownByWinMain.push_back({text, caption, flags});
    return IDOK;
}

class ErrorBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override { app_.Title = kTitle; }

    TApplication app_;
    BoxRecorder boxes_{app_};
};

// A handler that throws anything is stopped at Invoke: a std::exception
// shows its message, anything else a general text, always in the error box.
TEST_F(ErrorBoundaryTest, InvokeShowsWhateverIsThrown) {
    app_.Invoke([] { throw Exception("Error: not a Hex String"); });
    app_.Invoke([] { throw 42; });
    app_.Invoke([] { throw "a text"; });
    EXPECT_EQ(boxes_.Seen(), (std::vector<Box>{{L"Error: not a Hex String.", kTitle, MB_ICONERROR},
                                        {kUnknownError, kTitle, MB_ICONERROR},
                                        {kUnknownError, kTitle, MB_ICONERROR}}));
}

// The window procedure catches a throw of its own code that is no
// std::exception too, rather than let it unwind through user32.
TEST_F(ErrorBoundaryTest, WindowProcedureShowsAThrowThatIsNoStdException) {
    SmallForm& form = app_.CreateForm<SmallForm>();
    {
        ImportPatch patch("ShowWindow", reinterpret_cast<ULONG_PTR>(&ThrowingShowWindow));
        ASSERT_TRUE(patch.Active());
        EXPECT_EQ(0, SendMessageW(form.Handle(), WM_CLOSE, 0, 0));  // hides the window with ShowWindow
    }
    EXPECT_EQ(boxes_.Seen(), (std::vector<Box>{{kUnknownError, kTitle, MB_ICONERROR}}));
    EXPECT_TRUE(IsWindow(form.Handle()));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// A window class or window that cannot be made raises with the system's
// reason; creation does not go on with a null window.
TEST_F(ErrorBoundaryTest, FailedWindowCreationRaisesWithTheSystemsReason) {
    const struct {
        const char* name;
        const char* import;
        int failingCall;  // of CreateWindowExW; 0 for RegisterClassExW
        DWORD error;
        std::wstring message;
    } cases[] = {
        {"window class", "RegisterClassExW", 0, ERROR_NOT_ENOUGH_MEMORY,
         L"无法注册窗口类：" + SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)},
        {"the form's window", "CreateWindowExW", 1, ERROR_NOT_ENOUGH_MEMORY,
         L"无法创建窗口“小窗口”：" + SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)},
        {"a control", "CreateWindowExW", 2, ERROR_NO_SYSTEM_RESOURCES,
         L"无法创建窗口“小窗口”的控件：" + SystemErrorText(ERROR_NO_SYSTEM_RESOURCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        injectedError = c.error;
        createCalls = 0;
        failingCreateCall = c.failingCall;
        std::string raised = "(nothing raised)";
        {
            ImportPatch patch(c.import, c.failingCall ? reinterpret_cast<ULONG_PTR>(&CountedCreateWindow)
                                                      : reinterpret_cast<ULONG_PTR>(&FailingRegisterClass));
            ASSERT_TRUE(patch.Active());
            realCreateWindow = patch.Original();
            TApplication app;
            try {
                app.CreateForm<SmallForm>();
            } catch (const Exception& error) {
                raised = error.what();
            }
        }
        EXPECT_EQ(raised, WideToUtf8(c.message));
    }
}

// What escapes start-up in the program's entry is shown in the error box,
// and the program ends with a failure code instead of running on without
// a window.
TEST_F(ErrorBoundaryTest, EntryShowsAStartUpFailureAndEnds) {
    ScratchRegistry registry;  // start-up would write the menu entry
    shownByWinMain.clear();
    injectedError = ERROR_NOT_ENOUGH_MEMORY;
    int result = 0;
    {
        ImportPatch registerClass("RegisterClassExW", reinterpret_cast<ULONG_PTR>(&FailingRegisterClass));
        ImportPatch messageBox("MessageBoxW", reinterpret_cast<ULONG_PTR>(&RecordedMessageBox));
        ASSERT_TRUE(registerClass.Active() && messageBox.Active());
        // Should start-up go on after all, its message loop ends at once
        // (with 0) instead of waiting for a user.
        PostQuitMessage(0);
        result = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shownByWinMain, (std::vector<Box>{{L"无法注册窗口类：" + SystemErrorText(ERROR_NOT_ENOUGH_MEMORY),
                                                 kTitle, MB_ICONERROR | MB_OK}}));
}

}  // namespace
