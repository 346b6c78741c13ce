// TRegistry: keys and string values under one root key, opened with full
// access (KEY_ALL_ACCESS), through the Unicode registry calls.
#pragma once

#include "platform/UniqueHandle.h"

#include <windows.h>

#include <string>

class TRegistry {
public:
    explicit TRegistry(HKEY root) : root_(root) {}

    // Opens path below the root (creating it and any missing key above it when
    // canCreate), closing the key opened before. False when it cannot be opened.
    bool OpenKey(const std::wstring& path, bool canCreate);

    // Writes a REG_SZ value into the open key ("" = the default value).
    // Raises Exception "Failed to set data for '<name>'" when that fails,
    // with the system's reason on the next line.
    void WriteString(const std::wstring& name, const std::wstring& value);

    // Deletes path below the root with everything below it: subkeys first,
    // deepest first, among siblings the last-listed first. ERROR_SUCCESS when
    // the key itself was deleted; otherwise the reason of the first deletion
    // that failed (ERROR_FILE_NOT_FOUND when there was no such key).
    LSTATUS DeleteKey(const std::wstring& path);

    // Whether path exists below the root, also when it may not be opened.
    bool KeyExists(const std::wstring& path) const;

private:
    HKEY root_;
    UniqueHKey current_;
};
