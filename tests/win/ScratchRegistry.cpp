#include "win/ScratchRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A scratch key that cannot be made, or a redirection that does not take,
// stops the test before it runs: it would write the real keys otherwise.
void Require(LSTATUS status, const char* what) {
    if (status != ERROR_SUCCESS)
        throw std::runtime_error(std::string("scratch registry: ") + what + " failed with error " +
                                 std::to_string(status));
}

HKEY CreateScratch(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    Require(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            "creating a scratch key");
    return key;
}

}  // namespace

// The scratch keys live under HKEY_LOCAL_MACHINE, which neither override
// redirects, so they can be deleted after both overrides are undone.
ScratchRegistry::ScratchRegistry(bool alsoCurrentUser)
    : base_(L"Software\\FolderLockTests\\" + std::to_wstring(GetCurrentProcessId())) {
    const LSTATUS leftOver = RegDeleteTreeW(HKEY_LOCAL_MACHINE, base_.c_str());
    if (leftOver != ERROR_FILE_NOT_FOUND) Require(leftOver, "deleting an earlier scratch key");
    try {
        classes_ = CreateScratch(HKEY_LOCAL_MACHINE, base_ + L"\\classes");
        Require(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), "redirecting HKEY_CLASSES_ROOT");
        if (alsoCurrentUser) {
            user_ = CreateScratch(HKEY_LOCAL_MACHINE, base_ + L"\\user");
            Require(RegOverridePredefKey(HKEY_CURRENT_USER, user_), "redirecting HKEY_CURRENT_USER");
        }
    } catch (...) {
        Undo();  // no destructor runs for an object whose constructor failed
        throw;
    }
}

ScratchRegistry::~ScratchRegistry() { Undo(); }

void ScratchRegistry::Undo() {
    EXPECT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr)) << "undoing the redirection";
    if (user_) {
        EXPECT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CURRENT_USER, nullptr)) << "undoing the redirection";
    }
    if (classes_) RegCloseKey(classes_);
    if (user_) RegCloseKey(user_);
    classes_ = user_ = nullptr;
    const LSTATUS deleted = RegDeleteTreeW(HKEY_LOCAL_MACHINE, base_.c_str());
    EXPECT_TRUE(deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND)
        << "deleting the scratch keys failed with error " << deleted;
}

bool ScratchRegistry::ReadDefault(HKEY root, const std::wstring& path, std::wstring& value) {
    wchar_t buffer[2048];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    value = buffer;
    return true;
}

bool ScratchRegistry::KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}
