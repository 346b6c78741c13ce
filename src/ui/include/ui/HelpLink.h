// What the link line of the encrypt window (Label2) opens: the web address
// set when the program was built (CMake cache variable FOLDERLOCK_HOME_PAGE),
// or, when none was set, the user guide that ships beside the program.
#pragma once

#include <string>
#include <string_view>

// The user guide's file name beside folderlock.exe: ASCII, so that the zip
// tools of every Windows version keep it.
inline constexpr wchar_t kUserGuideName[] = L"folderlock-guide.html";

// The address set at build time; empty when none was.
std::wstring_view BuiltInHomePage();

struct HelpLink {
    std::wstring text;    // the line's text: says what a click opens
    std::wstring target;  // the address or the guide's full path
    bool guideMissing;    // the guide is meant but not there
};

// The link for homePage (empty: the guide beside programPath, the full path
// of the program's file).
HelpLink ChooseHelpLink(std::wstring_view homePage, const std::wstring& programPath);
