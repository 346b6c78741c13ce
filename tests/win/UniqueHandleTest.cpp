// The handle owner: what it closes, when, and what it never passes to a close
// call (null and INVALID_HANDLE_VALUE, the two ways opening calls fail).
#include <windows.h>

#include "platform/UniqueHandle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Counts the close calls instead of making them.
struct RecordingTraits {
    using Handle = HANDLE;
    // Shared by every Recorded owner; SetUp clears it so each test sees only its own closes.
    static inline std::vector<HANDLE> closed;
    // Records instead of closing, so the fake handle values below never reach a real close call.
    static void Close(HANDLE handle) noexcept { closed.push_back(handle); }
};
using Recorded = UniqueOwner<RecordingTraits>;

// Distinct values that only the recording traits ever see.
HANDLE Fake(ULONG_PTR value) { return reinterpret_cast<HANDLE>(value); }

class UniqueOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingTraits::closed.clear(); }
    static const std::vector<HANDLE>& Closed() { return RecordingTraits::closed; }
};

TEST_F(UniqueOwnerTest, NullAndInvalidAreEmptyAndNeverClosed) {
    // Both empty values go through construction, reset and put, none of which may record a close.
    for (const HANDLE empty : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
        SCOPED_TRACE(empty);
        {
            Recorded owner(empty);
            EXPECT_FALSE(owner.valid());
            EXPECT_FALSE(owner);
            owner.reset(empty);
            *owner.put() = empty;
        }
        // Checked after the scope, so the destructor is covered too.
        EXPECT_TRUE(Closed().empty());
    }
}

TEST_F(UniqueOwnerTest, ClosesWhatItHoldsOnceWhenItGoes) {
    {
        const Recorded owner(Fake(0x10));
        EXPECT_TRUE(owner.valid());
        EXPECT_EQ(Fake(0x10), owner.get());
        EXPECT_TRUE(Closed().empty());
    }
    // Exactly one close, made only when the owner goes out of scope.
    EXPECT_EQ(std::vector<HANDLE>{Fake(0x10)}, Closed());
}

TEST_F(UniqueOwnerTest, ResetAndPutCloseTheOldHandleFirst) {
    Recorded owner(Fake(0x10));
    // The old handle is recorded at once, before 0x20 is held.
    owner.reset(Fake(0x20));
    EXPECT_EQ(std::vector<HANDLE>{Fake(0x10)}, Closed());
    *owner.put() = Fake(0x30);
    // put closes 0x20 before handing out its slot for 0x30.
    EXPECT_EQ((std::vector<HANDLE>{Fake(0x10), Fake(0x20)}), Closed());
    // With no argument, reset closes 0x30 and leaves the owner empty.
    owner.reset();
    EXPECT_EQ((std::vector<HANDLE>{Fake(0x10), Fake(0x20), Fake(0x30)}), Closed());
    EXPECT_FALSE(owner.valid());
}

TEST_F(UniqueOwnerTest, ReleaseGivesUpWithoutClosing) {
    Recorded owner(Fake(0x10));
    EXPECT_EQ(Fake(0x10), owner.release());
    EXPECT_FALSE(owner.valid());
    // After release the owner holds nothing, so this reset records no close.
    owner.reset();
    EXPECT_TRUE(Closed().empty());
}

TEST_F(UniqueOwnerTest, MovingHandsOverWithoutClosing) {
    {
        Recorded first(Fake(0x10));
        Recorded second(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(Fake(0x10), second.get());
        Recorded third(Fake(0x20));
        third = std::move(second);  // third's own handle goes first
        EXPECT_EQ(std::vector<HANDLE>{Fake(0x20)}, Closed());
        EXPECT_EQ(Fake(0x10), third.get());
    }
    // Only third still held a handle at scope end; first and second were left empty by the moves,
    // so 0x10 is closed once.
    EXPECT_EQ((std::vector<HANDLE>{Fake(0x20), Fake(0x10)}), Closed());
}

// The real kinds close with their own call: a closed handle is unknown to
// the system afterwards.
TEST(UniqueHandleKinds, KernelHandleIsClosed) {
    HANDLE raw = nullptr;
    {
        const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event.valid());
        raw = event.get();
        DWORD flags = 0;
        // Succeeds while the event is open, which shows the check below can tell the difference.
        EXPECT_TRUE(GetHandleInformation(raw, &flags));
    }
    DWORD flags = 0;
    // After the owner's destructor the system no longer knows the handle.
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST(UniqueHandleKinds, RegistryKeyIsClosed) {
    HKEY raw = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &raw));
    {
        const UniqueHKey key(raw);
        EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    // The key the owner closed is refused as an invalid handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(UniqueHandleKinds, FailedSearchHoldsNothing) {
    WIN32_FIND_DATAW data;
    // The search fails with INVALID_HANDLE_VALUE, which the owner takes as empty.
    const UniqueFind find(FindFirstFileW(L"C:\\no such folder here\\*", &data));
    EXPECT_FALSE(find.valid());
}

}  // namespace
