// One owner for every kind of system handle: it closes what it holds when it
// goes, with the close call of the handle's kind. Null and
// INVALID_HANDLE_VALUE both count as "nothing held", whichever the opening
// call uses to say it failed (CreateMutexW and RegOpenKeyExW leave null,
// CreateFileW and FindFirstFileW INVALID_HANDLE_VALUE), so neither is ever
// passed to a close call.
#pragma once

#include <windows.h>

#include <utility>

// Traits give the handle type and its close call:
//     struct Traits { using Handle = ...; static void Close(Handle) noexcept; };
template <class Traits>
class UniqueOwner {
public:
    using Handle = typename Traits::Handle;

    UniqueOwner() = default;
    explicit UniqueOwner(Handle handle) : handle_(handle) {}
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;
    UniqueOwner(UniqueOwner&& other) noexcept : handle_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueOwner() { reset(); }

    static bool IsEmpty(Handle handle) {
        return handle == nullptr || handle == reinterpret_cast<Handle>(INVALID_HANDLE_VALUE);
    }

    Handle get() const { return handle_; }
    bool valid() const { return !IsEmpty(handle_); }
    explicit operator bool() const { return valid(); }

    // Closes what is held and takes handle (an empty one: holds nothing).
    void reset(Handle handle = nullptr) {
        const Handle old = std::exchange(handle_, handle);
        if (!IsEmpty(old)) Traits::Close(old);
    }
    // Gives the handle up without closing it.
    Handle release() { return std::exchange(handle_, nullptr); }
    // For an out-parameter: closes what is held and gives the slot. Where a
    // call leaves no defined value on failure, open into a local and reset()
    // with it on success instead.
    Handle* put() {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = nullptr;
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE handle) noexcept { CloseHandle(handle); }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE handle) noexcept { FindClose(handle); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static void Close(HKEY key) noexcept { RegCloseKey(key); }
};

// Files, mutexes, events, processes and other kernel objects (CloseHandle).
using UniqueHandle = UniqueOwner<KernelHandleTraits>;
// A search of FindFirstFileW (FindClose).
using UniqueFind = UniqueOwner<FindHandleTraits>;
// An open registry key (RegCloseKey).
using UniqueHKey = UniqueOwner<RegistryKeyTraits>;
