// The link line's choice: the address built in, or the user guide beside the
// program, looked for on disk in a real folder.
#include <windows.h>

#include "ui/HelpLink.h"
#include "win/TestFolders.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kAddress[] = L"https://example.org/folderlock/";
constexpr wchar_t kOpensAddress[] = L"点击在浏览器中打开鹭汀软件主页";
constexpr wchar_t kOpensGuide[] = L"点击打开使用说明（程序旁的网页文件）";

enum class Beside { Nothing, Guide, FolderOfThatName };

struct LinkCase {
    const char* name;
    const wchar_t* homePage;
    Beside beside;
    bool guideMeant;  // else the address is the target
    bool missing;
};

const LinkCase kLinkCases[] = {
    {"address, no guide", kAddress, Beside::Nothing, false, false},
    {"address wins over the guide", kAddress, Beside::Guide, false, false},
    {"guide beside the program", L"", Beside::Guide, true, false},
    {"no guide", L"", Beside::Nothing, true, true},
    {"a folder is no guide", L"", Beside::FolderOfThatName, true, true},
};

class HelpLinkTest : public TempFolderTest {};

TEST_F(HelpLinkTest, OpensTheAddressOrTheGuideBesideTheProgram) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = root_ + L"\\程序 " + std::to_wstring(&c - kLinkCases);
        MakeDir(folder);
        const std::wstring guide = folder + L"\\folderlock-guide.html";
        if (c.beside == Beside::Guide) WriteBytes(guide, "<!doctype html>");
        if (c.beside == Beside::FolderOfThatName) MakeDir(guide);

        const HelpLink link = ChooseHelpLink(c.homePage, folder + L"\\folderlock.exe");
        EXPECT_EQ(link.text, c.guideMeant ? kOpensGuide : kOpensAddress);
        EXPECT_EQ(link.target, c.guideMeant ? guide : std::wstring(kAddress));
        EXPECT_EQ(link.guideMissing, c.missing);
    }
}

// Without the program's path there is nowhere to look: the guide is missing.
TEST_F(HelpLinkTest, WithoutTheProgramPathTheGuideIsMissing) {
    const HelpLink link = ChooseHelpLink(L"", L"");
    EXPECT_EQ(link.target, L"folderlock-guide.html");
    EXPECT_TRUE(link.guideMissing);
}

}  // namespace
