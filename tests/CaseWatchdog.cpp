// Linked into every test program: a test case that runs longer than its limit
// (90 s, or the seconds in FOLDERLOCK_CASE_TIMEOUT) stops the whole program
// with a message that names the case. A hang then fails within a minute or
// two and says where, instead of running into CTest's timeout for the
// whole program, which names only the program.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Kept for the life of the process and never destroyed: the watching thread
// may still wait on it while the program exits.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string running;  // "Suite.Case", empty between cases
    Clock::time_point deadline;
};

std::chrono::seconds Limit() {
    const char* text = std::getenv("FOLDERLOCK_CASE_TIMEOUT");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 90);
}

[[noreturn]] void StopProgram() {
#ifdef _WIN32
    // Not ExitProcess: the hang may hold a lock that ending the process
    // normally would wait for.
    TerminateProcess(GetCurrentProcess(), 3);
#endif
    std::_Exit(3);
}

void WatchCases(Watch& watch, std::chrono::seconds limit) {
    std::unique_lock lock(watch.mutex);
    for (;;) {
        if (watch.running.empty()) {
            watch.changed.wait(lock);
            continue;
        }
        const std::string running = watch.running;
        if (watch.changed.wait_until(lock, watch.deadline) == std::cv_status::timeout && watch.running == running &&
            Clock::now() >= watch.deadline) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "\n%s has run for over %lld s: stopped as hanging (FOLDERLOCK_CASE_TIMEOUT sets the limit)\n",
                         running.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            StopProgram();
        }
    }
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    CaseWatchdog() : watch_(*new Watch), limit_(Limit()) {
        std::thread([&watch = watch_, limit = limit_] { WatchCases(watch, limit); }).detach();
    }

    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::lock_guard lock(watch_.mutex);
        watch_.running = std::string(test.test_suite_name()) + "." + test.name();
        watch_.deadline = Clock::now() + limit_;
        watch_.changed.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::lock_guard lock(watch_.mutex);
        watch_.running.clear();
        watch_.changed.notify_all();
    }

private:
    Watch& watch_;
    const std::chrono::seconds limit_;
};

// Registered while the program's statics are made, before main runs the tests.
[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog);
    return true;
}();

}  // namespace
