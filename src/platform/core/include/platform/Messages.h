// Every text the platform layer raises for the user to read: failures of
// the windows, of files and of the registry, and the rule that gives an
// error box its final text. Portable (no <windows.h>), so that a native test
// can hold the user guide against them; a caller gives only the parts that
// vary (a path, a name, the system's reason).
#pragma once

#include <string>
#include <string_view>

namespace msg::platform {

// A throw that is no std::exception (an int, a string literal) carries no
// message of its own.
constexpr wchar_t kUnknownError[] = L"发生了未知错误，当前操作已中止。";
// Where a failed call set no reason.
constexpr wchar_t kNoReasonGiven[] = L"系统没有给出原因。";

inline std::wstring CannotRegisterWindowClass(std::wstring_view reason) {
    return std::wstring(L"无法注册窗口类：").append(reason);
}

// caption: the window's caption.
inline std::wstring CannotCreateWindow(std::wstring_view caption, std::wstring_view reason) {
    return std::wstring(L"无法创建窗口“").append(caption).append(L"”：").append(reason);
}

inline std::wstring CannotCreateControls(std::wstring_view caption, std::wstring_view reason) {
    return std::wstring(L"无法创建窗口“").append(caption).append(L"”的控件：").append(reason);
}

inline std::wstring CannotMakeFullPath(std::wstring_view path, std::wstring_view reason) {
    return std::wstring(L"无法取得路径“").append(path).append(L"”的完整形式：").append(reason);
}

inline std::wstring CannotReadFile(std::wstring_view path, std::wstring_view reason) {
    return std::wstring(L"无法读取文件“").append(path).append(L"”：").append(reason);
}

// The English first line is the one the INI write has always raised; the
// second says why, in the system's words.
inline std::wstring UnableToWrite(std::wstring_view path, std::wstring_view reason) {
    return std::wstring(L"Unable to write to ").append(path).append(L".\n").append(reason);
}

// name: the registry value's name (empty for a key's default value). The
// English first line is the one the registry write has always raised; the
// second says why, in the system's words.
inline std::wstring FailedToSetData(std::wstring_view name, std::wstring_view reason) {
    return std::wstring(L"Failed to set data for '").append(name).append(L"'\n").append(reason);
}

// The reason for an error code that the system has no text for.
inline std::wstring SystemError(unsigned long code) { return L"系统错误 " + std::to_wstring(code); }

// What an error box shows for an error's text: a text whose last character
// sorts after "." gets a final "." (so an English system text reads as a
// sentence); one that already ends in a full-width sentence mark is left as
// it is.
inline std::wstring ErrorBoxText(std::wstring text) {
    constexpr std::wstring_view kSentenceEnds = L"。！？";
    if (!text.empty() && text.back() > L'.' && kSentenceEnds.find(text.back()) == std::wstring_view::npos)
        text += L'.';
    return text;
}

}  // namespace msg::platform
