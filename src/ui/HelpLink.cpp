#include "ui/HelpLink.h"

#include <windows.h>

#include "ui/Messages.h"

// The build passes the address as a narrow string literal; a wide empty
// literal before it makes the whole a wide one.
static constexpr wchar_t kHomePage[] = L"" FOLDERLOCK_HOME_PAGE;

std::wstring_view BuiltInHomePage() { return kHomePage; }

HelpLink ChooseHelpLink(std::wstring_view homePage, const std::wstring& programPath) {
    if (!homePage.empty()) return {msg::kHomePageLink, std::wstring(homePage), false};

    // GetModuleFileNameW gives the program's full path, so its folder ends at
    // the last separator; without a path only the name is left to report.
    const size_t separator = programPath.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? L"" : programPath.substr(0, separator + 1);
    HelpLink link{msg::kGuideLink, folder + kUserGuideName, true};
    if (!folder.empty()) {
        const DWORD attributes = GetFileAttributesW(link.target.c_str());
        link.guideMissing = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return link;
}
