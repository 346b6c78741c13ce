/*
 * Holds the disk helpers the Windows tests use, and each one passes its path through Extended
 * before any system call, so names ending in "." and long paths reach the file system unchanged.
 * MakeDir, WriteBytes and ReadBytes throw through Fail with the path and the error code. Exists,
 * IsDirectory, ListNames and RemoveTree report nothing and just return. Snapshot and RemoveTree
 * walk a tree through ListNames, whose sorted names give the same order for the same tree.
 * MakeScratchFolder clears and makes a folder per process and call, which MakeSampleFolder can
 * then fill.
 */
#include "win/TestFolders.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace {

// What failed, on which path, with the system's error code; the message is
// UTF-8 (gtest's Message converts the UTF-16 path).
[[noreturn]] void Fail(const char* what, const std::wstring& path, DWORD error) {
    throw std::runtime_error((::testing::Message() << what << " " << path << " (error " << error << ")").GetString());
}

// Walks depth first in ListNames order and builds each relative path from prefix; a tree with
// a.txt and sub\notes.txt gives "a.txt" then "sub\notes.txt". A folder with no files adds nothing.
void SnapshotInto(const std::wstring& dir, const std::wstring& prefix,
                  std::vector<std::pair<std::wstring, std::string>>& out) {
    for (const std::wstring& name : ListNames(dir)) {
        const std::wstring path = dir + L"\\" + name;
        if (IsDirectory(path))
            SnapshotInto(path, prefix + name + L"\\", out);
        else
            out.emplace_back(prefix + name, ReadBytes(path));
    }
}

}  // namespace

std::wstring Extended(const std::wstring& path) {
    // Already extended, so it is not prefixed twice.
    if (path.rfind(L"\\\\?\\", 0) == 0) return path;
    // Example: \\server\share\a becomes \\?\UNC\server\share\a, with the two leading backslashes
    // dropped.
    if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    // Example: C:\x becomes \\?\C:\x.
    return L"\\\\?\\" + path;
}

void MakeDir(const std::wstring& path) {
    // CreateDirectoryW fails when the path already exists or its parent is missing, so both cases
    // throw.
    if (!CreateDirectoryW(Extended(path).c_str(), nullptr)) Fail("cannot create", path, GetLastError());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file; share mode 0 keeps others out while writing.
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot write", path, GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const DWORD error = ok ? ERROR_WRITE_FAULT : GetLastError();  // a short write sets no error
    CloseHandle(file);
    if (!ok || written != bytes.size()) Fail("cannot write all of", path, error);
}

std::string ReadBytes(const std::wstring& path) {
    HANDLE file =
        CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot read", path, GetLastError());
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    BOOL ok = FALSE;
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) && got > 0) bytes.append(buffer, got);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) Fail("cannot read all of", path, error);
    return bytes;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(Extended(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> ListNames(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Extended(dir) + L"\\*").c_str(), &data);
    // A missing or unreadable folder gives an empty list, not an exception.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Sorting by code unit makes the order independent of what the file system returns.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::pair<std::wstring, std::string>> Snapshot(const std::wstring& dir) {
    std::vector<std::pair<std::wstring, std::string>> files;
    SnapshotInto(dir, L"", files);
    return files;
}

void RemoveTree(const std::wstring& path) {
    const std::wstring extended = Extended(path);
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    // A path that is already gone is not an error.
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Read-only first: a read-only folder's own entries go too.
    SetFileAttributesW(extended.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(extended.c_str());
        return;
    }
    // A reparse point is removed as itself; its target's entries are never listed.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        for (const std::wstring& name : ListNames(path)) RemoveTree(path + L"\\" + name);
    // Runs after the children are gone, because RemoveDirectoryW only removes an empty folder;
    // failures are ignored.
    RemoveDirectoryW(extended.c_str());
}

std::wstring MakeScratchFolder(const std::wstring& stem) {
    // Bumped on every call, so two folders with the same stem in one process differ, for example
    // ...-1 and ...-2.
    static unsigned count = 0;
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, temp)) Fail("no temp folder for", stem, GetLastError());
    std::wstring path = temp;
    // Makes sure the stem is appended after a separator.
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    path += stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    // Clears what an earlier process with the same id left, so MakeDir does not fail on an
    // existing path.
    RemoveTree(path);
    MakeDir(path);
    return path;
}

std::wstring MakeSampleFolder(const std::wstring& folder, const std::wstring& name) {
    const std::wstring path = folder + L"\\" + name;
    MakeDir(path);
    // The explicit length takes 24 bytes, the 23 written characters plus the literal's closing
    // zero byte.
    WriteBytes(path + L"\\photo.jpg", std::string("\xFF\xD8\xFF\xE0 not really a photo", 24));
    MakeDir(path + L"\\sub");
    WriteBytes(path + L"\\sub\\notes.txt", "keep me\r\n");
    return path;
}
