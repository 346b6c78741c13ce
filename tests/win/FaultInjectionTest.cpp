// Interrupted work. A lock (LockFolder, and 加密 in the encrypt window) and
// an unlock attempt (解密 in the decrypt window, right and wrong password)
// are run again and again with the file calls they make replaced by
// stand-ins (through the executable's import table, win/ImportPatch.h):
//
//  - one call fails: the first call of a kind (rename, open, read, write,
//    flush, the rename that puts a rewritten dat.ini in place, delete) in
//    the first run, the second in the next, and so on until a run no longer
//    reaches the call that is to fail;
//  - two calls fail: every pair of file calls, so that the second failure
//    also meets the steps that take the first one back;
//  - the disk is lost: the N-th file call and every one after it fail, for
//    N = 1, 2, ... (the state on disk is then that of a crash at step N).
//
// A failing write first puts half of its bytes in the file, as a write cut
// short does. After every run the folder must be plain, or locked with a
// record of the right password (never locked without it); the folder's
// other files untouched; dat.ini whole (as before, or as the finished
// operation leaves it, never a mixture of the two); and the one message
// shown must tell the truth: a success only when the folder is in that
// state, an error or warning whenever the operation did not finish. A
// temporary file of the dat.ini rewrite may stay only when the program's
// delete of it failed (as after a crash); a wrong password must leave the
// folder locked and dat.ini as it was whatever fails.
#include <windows.h>

#include "lock/FolderLock.h"
#include "lock/Messages.h"
#include "lock/PasswordRecord.h"
#include "platform/Application.h"
#include "platform/Text.h"
#include "platform/WinError.h"
#include "ui/Main.h"
#include "ui/Messages.h"
#include "ui/Unit2.h"
#include "win/FormHarness.h"
#include "win/ImportPatch.h"
#include "win/ScratchRegistry.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- the stand-ins ----

enum Call { kMove, kCreate, kRead, kWrite, kFlush, kReplace, kDelete, kCallCount };

struct CallInfo {
    const char* import;
    DWORD error;  // of an injected failure of this call alone
    const char* errorName;
};

// Each with the error a real cause of its failure gives.
const CallInfo kCalls[kCallCount] = {
    {"MoveFileW", ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED"},            // a file in the folder is open
    {"CreateFileW", ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION"},  // dat.ini open elsewhere
    {"ReadFile", ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION"},           // a range of it locked
    {"WriteFile", ERROR_DISK_FULL, "ERROR_DISK_FULL"},                    // after half the bytes
    {"FlushFileBuffers", ERROR_WRITE_FAULT, "ERROR_WRITE_FAULT"},
    {"MoveFileExW", ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED"},          // dat.ini held open elsewhere
    {"DeleteFileW", ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION"},
};

// Every call of a lost disk fails so.
constexpr DWORD kDiskLostError = ERROR_NOT_READY;

enum class Mode {
    None,
    OneCall,   // the at-th call of one kind fails
    TwoCalls,  // the at-th and the second-th file call fail: a failure, and another on the way back
    DiskLost,  // the at-th file call and every one after it fail
};

// One file call of a run, in order: the handle a write or flush went to,
// the flags of a MoveFileExW.
struct Event {
    Call call;
    HANDLE handle = nullptr;
    DWORD flags = 0;
};

// Which call fails, and what the calls of the run were.
struct Faults {
    Mode mode = Mode::None;
    Call call = kMove;  // OneCall: the kind of call that fails
    int at = INT_MAX;
    int second = INT_MAX;
    int counts[kCallCount] = {};
    int total = 0;
    bool injected = false;
    std::string log;  // the calls in order, a failed one marked "!"
    std::vector<Event> events;  // the calls in order
    // What another program writes as a new file of the name that the next
    // CreateFileW with CREATE_NEW asks for, just before that call runs.
    std::optional<std::string> appears;
    // The files whose DeleteFileW failed.
    std::vector<std::wstring> undeleted;
    // A failing MoveFileW renames all the same (as seen under Wine and on
    // network shares): the error is reported, the rename has happened.
    bool moveHappens = false;
    // ... and the record inside the renamed folder is gone afterwards.
    bool recordVanishes = false;
    // A MoveFileW that reports success and changes nothing (a file system
    // that drops the final "." of the new name).
    bool moveNotShown = false;
};

// The stand-ins are plain functions: they find the plan, and the real
// functions, here.
Faults faults;
ULONG_PTR real[kCallCount];

template <class Function>
Function Real(Call call) {
    return reinterpret_cast<Function>(real[call]);
}

// Counts and records the call and decides whether it fails; a failing call
// has its error set as last error.
bool Fails(Call call, HANDLE handle = nullptr, DWORD flags = 0) {
    faults.events.push_back({call, handle, flags});
    ++faults.counts[call];
    ++faults.total;
    bool fail = false;
    DWORD error = 0;
    if (faults.mode == Mode::OneCall) {
        fail = call == faults.call && faults.counts[call] == faults.at;
        error = kCalls[call].error;
    } else if (faults.mode == Mode::TwoCalls) {
        fail = faults.total == faults.at || faults.total == faults.second;
        error = kCalls[call].error;
    } else if (faults.mode == Mode::DiskLost) {
        fail = faults.total >= faults.at;
        error = kDiskLostError;
    }
    if (faults.total <= 40) {
        faults.log += (faults.log.empty() ? "" : " ") + std::string(kCalls[call].import) + (fail ? "!" : "");
    }
    if (fail) {
        faults.injected = true;
        SetLastError(error);
    }
    return fail;
}

BOOL WINAPI MoveStandIn(LPCWSTR from, LPCWSTR to) {
    if (Fails(kMove)) {
        if (faults.moveHappens) {
            const DWORD error = GetLastError();
            Real<decltype(&MoveFileW)>(kMove)(from, to);
            if (faults.recordVanishes) Real<decltype(&DeleteFileW)>(kDelete)((std::wstring(to) + L"\\dat.ini").c_str());
            SetLastError(error);
        }
        return FALSE;
    }
    if (faults.moveNotShown) return TRUE;
    return Real<decltype(&MoveFileW)>(kMove)(from, to);
}

HANDLE WINAPI CreateStandIn(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (Fails(kCreate)) return INVALID_HANDLE_VALUE;
    if (faults.appears && disposition == CREATE_NEW) {
        HANDLE other = Real<decltype(&CreateFileW)>(kCreate)(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        Real<decltype(&WriteFile)>(kWrite)(other, faults.appears->data(), static_cast<DWORD>(faults.appears->size()),
                                           &written, nullptr);
        CloseHandle(other);
        faults.appears.reset();
    }
    return Real<decltype(&CreateFileW)>(kCreate)(name, access, share, security, disposition, flags, templateFile);
}

BOOL WINAPI ReadStandIn(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
    if (Fails(kRead)) return FALSE;
    return Real<decltype(&ReadFile)>(kRead)(file, buffer, size, got, overlapped);
}

// A failing write is cut short: its first half reaches the file.
BOOL WINAPI WriteStandIn(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    if (!Fails(kWrite, file)) return Real<decltype(&WriteFile)>(kWrite)(file, data, size, written, overlapped);
    const DWORD error = GetLastError();
    DWORD part = 0;
    Real<decltype(&WriteFile)>(kWrite)(file, data, size / 2, &part, overlapped);
    if (written) *written = 0;
    SetLastError(error);
    return FALSE;
}

BOOL WINAPI FlushStandIn(HANDLE file) {
    if (Fails(kFlush, file)) return FALSE;
    return Real<decltype(&FlushFileBuffers)>(kFlush)(file);
}

BOOL WINAPI ReplaceStandIn(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (Fails(kReplace, nullptr, flags)) return FALSE;
    return Real<decltype(&MoveFileExW)>(kReplace)(from, to, flags);
}

BOOL WINAPI DeleteStandIn(LPCWSTR name) {
    if (Fails(kDelete)) {
        faults.undeleted.emplace_back(name);
        return FALSE;
    }
    return Real<decltype(&DeleteFileW)>(kDelete)(name);
}

const ULONG_PTR kStandIns[kCallCount] = {
    reinterpret_cast<ULONG_PTR>(&MoveStandIn),  reinterpret_cast<ULONG_PTR>(&CreateStandIn),
    reinterpret_cast<ULONG_PTR>(&ReadStandIn),  reinterpret_cast<ULONG_PTR>(&WriteStandIn),
    reinterpret_cast<ULONG_PTR>(&FlushStandIn), reinterpret_cast<ULONG_PTR>(&ReplaceStandIn),
    reinterpret_cast<ULONG_PTR>(&DeleteStandIn),
};

// The stand-ins in place, with plan, for as long as it lives. The test's own
// file calls go through them too: nothing but the operation may run then.
class InjectedFaults {
public:
    explicit InjectedFaults(const Faults& plan) {
        faults = plan;
        for (int call = 0; call < kCallCount; ++call) {
            patches_.push_back(std::make_unique<ImportPatch>(kCalls[call].import, kStandIns[call]));
            real[call] = patches_.back()->Original();
        }
    }
    bool Active() const {
        for (const auto& patch : patches_) {
            if (!patch->Active()) return false;
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<ImportPatch>> patches_;
};

// ---- what an attempt shows and leaves ----

constexpr wchar_t kTitle[] = L"鹭汀软件之文件加密";
const Box kLockedBox{msg::kLocked, msg::kCaption, MB_ICONINFORMATION};
const Box kUnlockedBox{msg::kUnlocked, msg::kCaption, MB_ICONINFORMATION};
const Box kWrongBox{msg::kWrongPassword, msg::kCaption, MB_ICONWARNING};

bool IsError(const Box& box) { return box.flags == static_cast<unsigned>(MB_ICONERROR) && box.caption == kTitle; }
bool Says(const Box& box, const std::wstring& part) { return box.text.find(part) != std::wstring::npos; }
// The unlock happened, but the record stayed in dat.ini: a warning that says both.
bool IsRecordLeft(const Box& box) {
    return box.flags == static_cast<unsigned>(MB_ICONWARNING) && box.caption == msg::kCaption &&
           box.text.starts_with(std::wstring(msg::kUnlocked) + L"\n" + msg::kRecordLeft);
}

using Files = std::vector<std::pair<std::wstring, std::string>>;

// The folder on disk: plain or locked, dat.ini, the other files.
struct FolderState {
    bool locked = false;
    std::optional<std::string> datIni;
    Files others;
    std::optional<std::string> storedPassword;  // the record decoded, when locked
};

// Shown as text in failure messages (dat.ini with its line breaks visible).
std::string Show(const std::optional<std::string>& bytes) {
    if (!bytes) return "(no dat.ini)";
    std::string out = "\"";
    for (const char c : *bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A temporary file of the dat.ini rewrite ("dat.ini.<process id>.<n>.tmp")
// that the run tried to delete and could not: the one kind of file a run
// may leave behind.
bool IsUndeletedTemporary(const std::wstring& name, const Faults& calls) {
    if (!name.starts_with(L"dat.ini.") || !name.ends_with(L".tmp")) return false;
    for (const std::wstring& path : calls.undeleted) {
        if (path.ends_with(L"\\" + name)) return true;
    }
    return false;
}

void DropQuitRequest() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// ---- the scenarios ----

enum class Action {
    Lock,           // LockFolder on a plain folder
    EncryptWindow,  // 加密 in the encrypt window, both boxes filled
    DecryptRight,   // 解密 in the decrypt window with the right password
    DecryptWrong,   // the same with a wrong one
};

constexpr wchar_t kLockPassword[] = L"密码abc";
constexpr wchar_t kRecordPassword[] = L"abc";  // the password of the locked scenarios' records
constexpr wchar_t kWrongPassword[] = L"abd";
const std::string kAbcRecord = "[111]\r\nkey=84FAABF62CFF447E\r\n";  // DesEncryptHex("abc", "TORVAN")

// Settings of another program that shares the file name.
const std::string kViewer = "; photo viewer settings\r\n[view]\r\nmode=thumbnails\r\nsort=date\r\n";
const std::string kPrint = "[print]\r\ncopies=2\r\n";
// A record left by an earlier lock with a longer password: the new record
// is shorter, so the rewritten file must also be cut to its new length.
const std::string kOldLongRecord = "[111]\r\nkey=00112233445566778899AABBCCDDEEFF0011223344556677\r\n";

struct Scenario {
    const char* name;
    Action action;
    std::optional<std::string> datIni;  // in the folder before; the decrypt actions find the folder locked with it
};

const Scenario kScenarios[] = {
    {"lock, no dat.ini", Action::Lock, std::nullopt},
    {"lock, another program's dat.ini", Action::Lock, kViewer},
    {"lock, dat.ini with a longer old record and another program's settings", Action::Lock,
     kOldLongRecord + kViewer},
    {"encrypt window, no dat.ini", Action::EncryptWindow, std::nullopt},
    {"encrypt window, another program's dat.ini", Action::EncryptWindow, kViewer},
    {"encrypt window, dat.ini with a longer old record", Action::EncryptWindow, kOldLongRecord + kViewer},
    {"decrypt, right password, record alone", Action::DecryptRight, kAbcRecord},
    {"decrypt, right password, record between another program's sections", Action::DecryptRight,
     kViewer + kAbcRecord + kPrint},
    {"decrypt, wrong password, record alone", Action::DecryptWrong, kAbcRecord},
    {"decrypt, wrong password, record between another program's sections", Action::DecryptWrong,
     kViewer + kAbcRecord + kPrint},
};

bool IsDecrypt(Action action) { return action == Action::DecryptRight || action == Action::DecryptWrong; }

// One attempt: the boxes it showed (a raised Exception counts as an error
// box), whether it ended the program, what it left on disk, and its calls.
struct Attempt {
    std::vector<Box> boxes;
    bool terminated = false;
    FolderState after;
    Faults calls;
};

class FaultInjectionTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        folder_ = root_ + L"\\照片 2024";
    }
    void TearDown() override {
        FolderPath.clear();
        DropQuitRequest();
        TempFolderTest::TearDown();
    }

    // The scenario's folder, fresh: a few files, its dat.ini, locked by a
    // plain rename for the decrypt actions.
    FolderState Prepare(const Scenario& scenario) {
        RemoveTree(folder_);
        RemoveTree(folder_ + L".");
        MakeFolder(folder_.substr(root_.size() + 1));
        if (scenario.datIni) WriteBytes(folder_ + L"\\dat.ini", *scenario.datIni);
        if (IsDecrypt(scenario.action)) {
            EXPECT_TRUE(MoveFileW(Extended(folder_).c_str(), Extended(folder_ + L".").c_str()));
        }
        return Observe();
    }

    FolderState Observe() {
        FolderState state;
        const std::wstring name = folder_.substr(root_.size() + 1);
        const std::vector<std::wstring> names = ListNames(root_);
        state.locked = names == std::vector<std::wstring>{name + L"."};
        EXPECT_TRUE(state.locked || names == std::vector<std::wstring>{name})
            << "the folder must be there under exactly one of its two names";
        const std::wstring path = state.locked ? folder_ + L"." : folder_;
        if (Exists(path + L"\\dat.ini")) state.datIni = ReadBytes(path + L"\\dat.ini");
        state.others = Snapshot(path);
        std::erase_if(state.others, [](const auto& file) { return file.first == L"dat.ini"; });
        if (state.locked) {
            try {
                state.storedPassword = ReadLockedStoredPassword(folder_ + L".");
            } catch (const std::exception&) {
            }
        }
        return state;
    }

    Attempt Run(const Scenario& scenario, const Faults& plan) {
        Attempt attempt;
        TApplication app;
        app.Title = kTitle;
        BoxRecorder recorder(app);
        TButton* button = nullptr;
        if (scenario.action == Action::EncryptWindow) {
            TForm1& form = OpenEncryptWindow(app, folder_);
            form.Edit1.SetText(kLockPassword);
            form.Edit2.SetText(kLockPassword);
            button = &form.Button1;
        } else if (IsDecrypt(scenario.action)) {
            TForm2& form = OpenDecryptWindow(app, folder_ + L".");
            form.Edit1.SetText(scenario.action == Action::DecryptRight ? kRecordPassword : kWrongPassword);
            button = &form.Button1;
        }
        {
            InjectedFaults injected(plan);
            if (!injected.Active()) {
                ADD_FAILURE() << "a file call of the program is not in the import table";
                return attempt;
            }
            if (button) {
                SendMessageW(button->Handle(), BM_CLICK, 0, 0);
                app.ProcessMessages();
            } else {
                try {
                    LockFolder(folder_, std::wstring(kLockPassword));
                } catch (const std::exception& error) {
                    attempt.boxes.push_back({Utf8ToWide(error.what()), kTitle, MB_ICONERROR});
                }
            }
            attempt.calls = faults;
        }
        // The window's boxes before a raised error's (only one kind comes).
        const std::vector<Box> shown = recorder.Take();
        attempt.boxes.insert(attempt.boxes.begin(), shown.begin(), shown.end());
        attempt.terminated = app.Terminated();
        DropQuitRequest();
        attempt.after = Observe();
        return attempt;
    }

    // The scenario without faults: it must succeed; its end state is what a
    // finished operation leaves.
    FolderState Finished(const Scenario& scenario) {
        Prepare(scenario);
        const Attempt clean = Run(scenario, Faults{});
        EXPECT_EQ(clean.boxes, Succeeds(scenario.action)) << "without faults";
        return clean.after;
    }

    static std::vector<Box> Succeeds(Action action) {
        switch (action) {
        case Action::Lock:
            return {};
        case Action::EncryptWindow:
            return {kLockedBox};
        case Action::DecryptRight:
            return {kUnlockedBox};
        case Action::DecryptWrong:
            return {kWrongBox};
        }
        return {};
    }

    // The checks of one attempt, given the folder before it and after the
    // same attempt without faults.
    void Check(const Scenario& scenario, Mode mode, const FolderState& before, const FolderState& finished,
               const Attempt& attempt) {
        const FolderState& after = attempt.after;
        Files others = after.others;
        std::erase_if(others, [&attempt](const auto& file) { return IsUndeletedTemporary(file.first, attempt.calls); });
        EXPECT_EQ(others, before.others) << "the folder's other files changed";
        if (scenario.action == Action::Lock) {
            ASSERT_LE(attempt.boxes.size(), 1u) << "LockFolder raises at most one error";
        } else {
            ASSERT_EQ(attempt.boxes.size(), 1u) << "one message";
        }
        const bool succeeded = attempt.boxes == Succeeds(scenario.action);
        const bool recordLeft = scenario.action == Action::DecryptRight && IsRecordLeft(attempt.boxes[0]);
        const Box* error = !succeeded && !attempt.boxes.empty() && IsError(attempt.boxes[0]) ? &attempt.boxes[0] : nullptr;
        if (!succeeded && !recordLeft) {
            ASSERT_NE(error, nullptr) << "neither the success message nor an error: " << attempt.boxes[0];
            EXPECT_FALSE(attempt.terminated) << "the window must stay open after an error";
        }
        if (after.locked) {
            EXPECT_EQ(after.storedPassword.value_or("(record unreadable)"),
                      *PasswordBytes(scenario.action == Action::Lock || scenario.action == Action::EncryptWindow
                                         ? kLockPassword
                                         : kRecordPassword))
                << "locked, so its record must hold the password: " << Show(after.datIni);
        }

        switch (scenario.action) {
        case Action::Lock:
        case Action::EncryptWindow:
            EXPECT_EQ(succeeded, after.locked) << "success shown exactly when the folder got locked";
            if (after.locked) {
                EXPECT_EQ(Show(after.datIni), Show(finished.datIni));
            } else if (mode == Mode::OneCall) {  // the failed write taken back
                EXPECT_EQ(Show(after.datIni), Show(before.datIni)) << "dat.ini must be as before the failed lock";
            } else {
                // When taking the write back fails too, dat.ini may hold the
                // new record (the error says so), and a file the lock created
                // may be cut short; a file that was there must be whole.
                const bool asBefore = after.datIni == before.datIni;
                const bool asFinished = after.datIni == finished.datIni;
                const bool ownCutShort = !before.datIni && after.datIni && finished.datIni &&
                                         finished.datIni->starts_with(*after.datIni);
                EXPECT_TRUE(asBefore || asFinished || ownCutShort)
                    << "dat.ini is a mixture: " << Show(after.datIni) << "\nbefore: " << Show(before.datIni)
                    << "\nlocked: " << Show(finished.datIni);
            }
            if (error) {
                ExpectLockErrorToMatchTheDisk(scenario.action, *error, attempt.calls, before, finished, after);
            }
            break;
        case Action::DecryptRight:
        case Action::DecryptWrong: {
            // An attempt only reads the record; with the right password it
            // may remove it once the folder is plain.
            const bool whole = after.datIni == before.datIni ||
                               (scenario.action == Action::DecryptRight && !after.locked &&
                                after.datIni == finished.datIni);
            EXPECT_TRUE(whole) << "dat.ini is not whole: " << Show(after.datIni) << "\nbefore: " << Show(before.datIni);
            if (scenario.action == Action::DecryptRight) {
                EXPECT_NE(attempt.boxes[0], kWrongBox) << "the right password called wrong";
                if (succeeded) {
                    EXPECT_FALSE(after.locked) << "success shown but the folder is locked";
                    EXPECT_EQ(Show(after.datIni), Show(finished.datIni)) << "success shown but the record stayed";
                }
                // Unlocked with the record left whole in dat.ini: the user
                // learns where it is and why it stayed; the program ends.
                if (recordLeft) {
                    EXPECT_FALSE(after.locked) << attempt.boxes[0];
                    EXPECT_EQ(Show(after.datIni), Show(before.datIni));
                    EXPECT_TRUE(Says(attempt.boxes[0], L"“" + folder_ + L"\\dat.ini”")) << attempt.boxes[0];
                    const Faults& plan = attempt.calls;
                    if (mode != Mode::TwoCalls) {
                        const DWORD reason = mode == Mode::OneCall ? kCalls[plan.call].error : kDiskLostError;
                        EXPECT_TRUE(Says(attempt.boxes[0], SystemErrorText(reason))) << attempt.boxes[0];
                    }
                    EXPECT_TRUE(attempt.terminated);
                }
            } else {
                // The record is read through the locked name: nothing is renamed.
                EXPECT_TRUE(after.locked) << "a wrong password left the folder plain";
                EXPECT_FALSE(attempt.terminated);
            }
            // An error tells whether the folder was left without its lock.
            if (error) {
                EXPECT_EQ(Says(*error, L"没有加密"), !after.locked) << *error;
            }
            break;
        }
        }
    }

    // The error of a lock that did not happen, as the disk found after it
    // calls for: before the rename was tried, the record write failed and
    // took itself back (a file it was creating may be left cut short when
    // deleting it failed too); after a failed rename, the error says
    // whether dat.ini was restored, and that must be what is on the disk.
    void ExpectLockErrorToMatchTheDisk(Action action, const Box& error, const Faults& calls, const FolderState& before,
                                       const FolderState& finished, const FolderState& after) const {
        if (calls.counts[kMove] == 0) {
            // The first line as always, then the system's reason: that of the
            // failed call (of either, when two failed).
            const std::wstring unableToWrite = L"Unable to write to " + folder_ + L"\\dat.ini.\n";
            EXPECT_TRUE(error.text.starts_with(unableToWrite)) << error;
            if (calls.mode != Mode::TwoCalls) {
                std::wstring reason = SystemErrorText(calls.mode == Mode::OneCall ? kCalls[calls.call].error
                                                                                  : kDiskLostError);
                // The error box adds a final "." to a text that ends in a letter.
                if (action == Action::EncryptWindow && !reason.empty() && reason.back() > L'.' &&
                    std::wstring_view(L"。！？").find(reason.back()) == std::wstring_view::npos) {
                    reason += L'.';
                }
                EXPECT_EQ(error.text, unableToWrite + reason);
            }
            return;
        }
        const std::wstring head = L"无法加密文件夹“" + folder_ + L"”：";
        const std::wstring restored = L"\n文件夹没有加密，保持原名，其中的 dat.ini 已恢复原状。";
        const std::wstring notRestored =
            L"\n文件夹没有加密，保持原名；但其中的 dat.ini 未能恢复原状，现在存有这次写入的密码记录。";
        EXPECT_TRUE(error.text.starts_with(head)) << error;
        if (after.datIni == before.datIni) {
            EXPECT_TRUE(error.text.ends_with(restored)) << "dat.ini is as before: " << error;
        } else {
            EXPECT_TRUE(error.text.ends_with(notRestored)) << "dat.ini is not as before: " << error;
            EXPECT_EQ(Show(after.datIni), Show(finished.datIni)) << "the error says dat.ini holds the new record";
        }
    }

    static std::string Describe(const Faults& plan) {
        switch (plan.mode) {
        case Mode::OneCall:
            return std::string(kCalls[plan.call].import) + " call " + std::to_string(plan.at) + " fails with " +
                   kCalls[plan.call].errorName;
        case Mode::TwoCalls:
            return "file calls " + std::to_string(plan.at) + " and " + std::to_string(plan.second) + " fail";
        case Mode::DiskLost:
            return "disk lost from file call " + std::to_string(plan.at);
        case Mode::None:
            break;
        }
        return "no faults";
    }

    // One run of the scenario under plan, checked when a failure was
    // injected; returns the run's calls.
    Faults RunAndCheck(const Scenario& scenario, const FolderState& finished, const Faults& plan) {
        const FolderState before = Prepare(scenario);
        const Attempt attempt = Run(scenario, plan);
        if (attempt.calls.injected) {
            SCOPED_TRACE(Describe(plan) + "; calls: " + attempt.calls.log);
            Check(scenario, plan.mode, before, finished, attempt);
        }
        return attempt.calls;
    }

    // Each call of one kind fails in turn: the first, then the second, ...
    // until a run makes no more calls of that kind.
    void FailEachCallOf(const Scenario& scenario, const FolderState& finished, Call call) {
        Faults plan;
        plan.mode = Mode::OneCall;
        plan.call = call;
        for (plan.at = 1; RunAndCheck(scenario, finished, plan).injected; ++plan.at) {}
    }

    // The disk is lost from each step on, as in a crash.
    void LoseDiskAtEachStep(const Scenario& scenario, const FolderState& finished) {
        Faults plan;
        plan.mode = Mode::DiskLost;
        for (plan.at = 1; RunAndCheck(scenario, finished, plan).injected; ++plan.at) {}
    }

    // Every pair of file calls fails, the second one often on the way that
    // takes the first failure back.
    void FailEachPairOfCalls(const Scenario& scenario, const FolderState& finished) {
        Faults plan;
        plan.mode = Mode::TwoCalls;
        for (plan.at = 1;; ++plan.at) {
            Faults calls;
            for (plan.second = plan.at + 1;; ++plan.second) {
                calls = RunAndCheck(scenario, finished, plan);
                if (calls.total < plan.second) break;
            }
            if (calls.total < plan.at) break;
        }
    }

    std::wstring folder_;
    ScratchRegistry registry_;
};

// For each kind of call, its first call fails, then its second, ... until
// a run makes no more calls of that kind.
TEST_F(FaultInjectionTest, OneFileCallFailsAtEachStep) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        const FolderState finished = Finished(scenario);
        for (int call = 0; call < kCallCount; ++call) FailEachCallOf(scenario, finished, static_cast<Call>(call));
    }
}

// Every pair of file calls fails, the second one often on the way that
// takes the first failure back. One case for each scenario: the pairs are
// many, and a case that hangs is then named with its scenario.
class FaultInjectionEachScenario : public FaultInjectionTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FaultInjectionEachScenario, TwoFileCallsFail) {
    const Scenario& scenario = kScenarios[GetParam()];
    SCOPED_TRACE(scenario.name);
    FailEachPairOfCalls(scenario, Finished(scenario));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultInjectionEachScenario, ::testing::Range<size_t>(0, std::size(kScenarios)));

// The state a crash at each step leaves, and what the program says when
// it is still running.
TEST_F(FaultInjectionTest, DiskLostAtEachStep) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        LoseDiskAtEachStep(scenario, Finished(scenario));
    }
}

// The record is on the disk before the folder is renamed: every file the
// lock wrote to is flushed after its last write and before the rename, and
// a dat.ini that is replaced is replaced write-through. Otherwise a crash
// just after the rename could leave the folder locked without its record.
TEST_F(FaultInjectionTest, RecordIsFlushedBeforeTheRename) {
    for (const Scenario& scenario : kScenarios) {
        if (IsDecrypt(scenario.action)) continue;
        SCOPED_TRACE(scenario.name);
        Prepare(scenario);
        const Attempt attempt = Run(scenario, Faults{});
        ASSERT_TRUE(attempt.after.locked);
        SCOPED_TRACE("calls: " + attempt.calls.log);
        const std::vector<Event>& events = attempt.calls.events;
        const auto rename = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.call == kMove; });
        ASSERT_NE(rename, events.end()) << "the folder was renamed without MoveFileW";
        ASSERT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.call == kMove; }), 1);
        int writes = 0;
        for (auto call = events.begin(); call != rename; ++call) {
            if (call->call == kWrite) {
                ++writes;
                const HANDLE file = call->handle;
                EXPECT_TRUE(std::any_of(call + 1, rename,
                                        [file](const Event& e) { return e.call == kFlush && e.handle == file; }))
                    << "a write not flushed before the rename";
            }
            if (call->call == kReplace) {
                EXPECT_NE(call->flags & MOVEFILE_WRITE_THROUGH, 0u) << "dat.ini replaced without write-through";
            }
        }
        EXPECT_GT(writes, 0) << "the record was written before the rename";
    }
}

// Another program creates dat.ini after the lock has found none and before
// the lock creates it. That program's file must stay: either the lock fails
// and leaves it as it is, or the lock adds its record to it.
TEST_F(FaultInjectionTest, DatIniCreatedMeanwhileByAnotherProgramIsKept) {
    for (const Scenario& scenario : kScenarios) {
        if (IsDecrypt(scenario.action) || scenario.datIni) continue;
        SCOPED_TRACE(scenario.name);
        const FolderState before = Prepare(scenario);
        Faults plan;
        plan.appears = kViewer;
        const Attempt attempt = Run(scenario, plan);
        EXPECT_TRUE(!attempt.calls.appears) << "no file was created";
        EXPECT_EQ(attempt.after.others, before.others);
        if (attempt.after.locked) {
            EXPECT_EQ(attempt.boxes, Succeeds(scenario.action));
            EXPECT_TRUE(attempt.after.datIni && attempt.after.datIni->starts_with(kViewer))
                << Show(attempt.after.datIni);
            EXPECT_EQ(attempt.after.storedPassword.value_or("(record unreadable)"), *PasswordBytes(kLockPassword));
        } else {
            ASSERT_EQ(attempt.boxes.size(), 1u);
            EXPECT_TRUE(IsError(attempt.boxes[0])) << attempt.boxes[0];
            EXPECT_EQ(Show(attempt.after.datIni), Show(kViewer)) << "the other program's dat.ini";
        }
    }
}

// Files another program wrote without a final line end or with CR-only
// line ends, and a record with CR line ends: every fault as above. Without
// faults, the right password leaves the other program's bytes exactly.
const std::string kViewerUnended = "[view]\r\nmode=thumbnails";
const std::string kViewerCr = "[view]\rmode=thumbnails\r";

struct LineEndScenario {
    Scenario scenario;
    std::optional<std::string> unlocked;  // DecryptRight: dat.ini after it
};

const LineEndScenario kLineEndScenarios[] = {
    {{"lock, another program's dat.ini without a final line end", Action::Lock, kViewerUnended}, {}},
    {{"lock, another program's dat.ini with CR line ends", Action::Lock, kViewerCr}, {}},
    {{"decrypt, right password, record after another program's last line", Action::DecryptRight,
      kViewerUnended + "\r\n[111]\r\nkey=84FAABF62CFF447E"},
     kViewerUnended},
    {{"decrypt, right password, record with CR line ends", Action::DecryptRight,
      kViewerCr + "[111]\rkey=84FAABF62CFF447E\r"},
     kViewerCr},
    {{"decrypt, wrong password, record with CR line ends", Action::DecryptWrong, "[111]\rkey=84FAABF62CFF447E\r"},
     {}},
};

// One case for each scenario, as above.
class FaultInjectionEachLineEnd : public FaultInjectionTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FaultInjectionEachLineEnd, UnusualLineEndsUnderEveryFault) {
    const auto& [scenario, unlocked] = kLineEndScenarios[GetParam()];
    SCOPED_TRACE(scenario.name);
    const FolderState finished = Finished(scenario);
    if (scenario.action == Action::DecryptRight) {
        EXPECT_EQ(Show(unlocked), Show(finished.datIni));
    }
    for (int call = 0; call < kCallCount; ++call) FailEachCallOf(scenario, finished, static_cast<Call>(call));
    LoseDiskAtEachStep(scenario, finished);
    FailEachPairOfCalls(scenario, finished);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultInjectionEachLineEnd,
                         ::testing::Range<size_t>(0, std::size(kLineEndScenarios)));

// A rename that reported an error although it had happened was taken for a
// failure: the message said the folder was not locked, while it was locked
// with its record. The disk says what is true, and that is reported.
TEST_F(FaultInjectionTest, RenameThatHappensDespiteItsError) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        const FolderState finished = Finished(scenario);
        Faults plan;
        plan.mode = Mode::OneCall;
        plan.call = kMove;
        plan.moveHappens = true;
        for (plan.at = 1;; ++plan.at) {
            const FolderState before = Prepare(scenario);
            const Attempt attempt = Run(scenario, plan);
            if (!attempt.calls.injected) break;
            SCOPED_TRACE(Describe(plan) + ", renamed all the same; calls: " + attempt.calls.log);
            Check(scenario, plan.mode, before, finished, attempt);
            EXPECT_EQ(attempt.boxes, Succeeds(scenario.action)) << "the operation did happen";
            EXPECT_EQ(attempt.after.locked, finished.locked);
            EXPECT_EQ(Show(attempt.after.datIni), Show(finished.datIni));
        }
    }
}

// A rename that reports success was taken for one: a file system that
// keeps no final "." would have got "加密成功" for a folder still open.
// Success now needs the disk to list the new name and not the old; the
// lock takes its record back, and the folder is as it was.
TEST_F(FaultInjectionTest, RenameThatTheDiskDoesNotShow) {
    for (const Scenario& scenario : kScenarios) {
        if (scenario.action == Action::DecryptWrong) continue;  // renames nothing
        SCOPED_TRACE(scenario.name);
        const FolderState before = Prepare(scenario);
        Faults plan;
        plan.moveNotShown = true;
        const Attempt attempt = Run(scenario, plan);
        ASSERT_EQ(attempt.boxes.size(), 1u);
        EXPECT_TRUE(IsError(attempt.boxes[0])) << attempt.boxes[0];
        EXPECT_TRUE(Says(attempt.boxes[0], msg::lock::kRenameNotOnDisk)) << attempt.boxes[0];
        const bool lock = !IsDecrypt(scenario.action);
        EXPECT_TRUE(Says(attempt.boxes[0], lock ? msg::lock::kNotLockedRecordRestored : msg::lock::kStillLockedUnchanged))
            << attempt.boxes[0];
        EXPECT_FALSE(attempt.terminated);
        EXPECT_EQ(attempt.after.locked, before.locked);
        EXPECT_EQ(Show(attempt.after.datIni), Show(before.datIni));
        EXPECT_EQ(attempt.after.others, before.others);
    }
}

// The rename happened despite its error, but the record is not in the
// locked folder afterwards: the folder is locked, and the user learns that
// its record is missing.
TEST_F(FaultInjectionTest, LockedButTheRecordIsGone) {
    for (const Scenario& scenario : kScenarios) {
        if (IsDecrypt(scenario.action)) continue;
        SCOPED_TRACE(scenario.name);
        Prepare(scenario);
        Faults plan;
        plan.mode = Mode::OneCall;
        plan.call = kMove;
        plan.at = 1;
        plan.moveHappens = true;
        plan.recordVanishes = true;
        const Attempt attempt = Run(scenario, plan);
        ASSERT_EQ(attempt.boxes.size(), 1u);
        EXPECT_TRUE(IsError(attempt.boxes[0])) << attempt.boxes[0];
        EXPECT_TRUE(Says(attempt.boxes[0], L"\n" + std::wstring(msg::lock::kLockedRecordMissing))) << attempt.boxes[0];
        EXPECT_TRUE(attempt.after.locked);
        EXPECT_FALSE(attempt.after.datIni.has_value());
    }
}

// A crash in the middle of a rewrite of dat.ini left its temporary file
// ("dat.ini.<process id>.<n>.tmp") in the user's folder for good. The next
// operation on the folder, whatever it is and however it ends, removes it.
TEST_F(FaultInjectionTest, NextOperationRemovesWhatACrashLeft) {
    int leftovers = 0;  // crashes that left a file behind, over all scenarios
    for (const Scenario& scenario : kScenarios) {
        if (!scenario.datIni) continue;  // only an existing dat.ini is rewritten
        SCOPED_TRACE(scenario.name);
        Faults plan;
        plan.mode = Mode::DiskLost;
        for (plan.at = 1;; ++plan.at) {
            Prepare(scenario);
            const Attempt crash = Run(scenario, plan);
            if (!crash.calls.injected) break;
            SCOPED_TRACE(Describe(plan) + "; calls: " + crash.calls.log);
            leftovers += static_cast<int>(crash.calls.undeleted.size());
            // The next operation: a lock of a plain folder, an attempt with
            // some password on a locked one.
            const Scenario next{"next", crash.after.locked ? Action::DecryptWrong : Action::Lock, std::nullopt};
            Run(next, Faults{});
            const std::wstring path = Observe().locked ? folder_ + L"." : folder_;
            for (const std::wstring& name : ListNames(path)) {
                EXPECT_FALSE(name.starts_with(L"dat.ini.") && name.ends_with(L".tmp"))
                    << WideToUtf8(name) << " is still in the folder";
            }
        }
    }
    EXPECT_GT(leftovers, 0) << "no crash left a temporary file: the test shows nothing";
}

}  // namespace
