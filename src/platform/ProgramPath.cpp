/*
 * Returns the running program's full path, doubling the buffer until GetModuleFileNameW's result
 * fits; an empty string means the call failed.
 */
#include "platform/ProgramPath.h"

#include <windows.h>

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        // Only a length below the buffer size is complete: for example, 260 in a 260-character
        // buffer means truncation.
        if (length < size) {
            path.resize(length);
            return path;
        }
        // Truncated: the result filled the whole buffer.
        path.resize(path.size() * 2);
    }
}
