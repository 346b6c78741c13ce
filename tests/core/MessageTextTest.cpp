#include "platform/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A font of fixed widths: 1 for a narrow character, 2 for a Chinese one.
int Width(std::wstring_view text) {
    int width = 0;
    for (const wchar_t c : text) width += c >= 0x2E80 ? 2 : 1;
    return width;
}

std::wstring Fit(std::wstring_view text, int maxWidth, int maxLines = 1000) {
    return FitMessageText(text, Width, maxWidth, maxLines);
}

struct FitCase {
    const wchar_t* text;
    int maxWidth;
    const wchar_t* fitted;
};

const FitCase kCases[] = {
    // Texts that fit stay as they are, line breaks and all.
    {L"文件夹解密成功！", 20, L"文件夹解密成功！"},
    {L"Unable to write to C:\\a\\dat.ini.\nAccess is denied.", 40, L"Unable to write to C:\\a\\dat.ini.\nAccess is denied."},
    // A path breaks after its separators.
    {L"C:\\Data\\Photos\\2026\\Holiday", 12, L"C:\\Data\\\nPhotos\\2026\\\nHoliday"},
    {L"\\\\server\\share\\folder", 9, L"\\\\server\\\nshare\\\nfolder"},
    // A name longer than the line breaks where the line ends.
    {L"C:\\abcdefghijklmnop", 8, L"C:\\\nabcdefgh\nijklmnop"},
    // A blank where a line breaks is not shown.
    {L"Unable to write to X.", 9, L"Unable to\nwrite to\nX."},
    // Beside Chinese characters, but not before a closing mark.
    {L"没有找到加密的文件夹：C:\\照片.", 12, L"没有找到加密\n的文件夹：\nC:\\照片."},
    {L"无法加密“C:\\a”：这是链接", 10, L"无法加密\n“C:\\a”：这\n是链接"},
    // Each paragraph by itself.
    {L"第一行\nC:\\aaaa\\bbbb", 6, L"第一行\nC:\\\naaaa\\\nbbbb"},
};

TEST(FitMessageText, Cases) {
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "max " << c.maxWidth);
        EXPECT_EQ(Fit(c.text, c.maxWidth), c.fitted);
    }
}

TEST(FitMessageText, WidestUnbreakableRun) {
    EXPECT_EQ(WidestUnbreakableRun(L"", Width), 0);
    EXPECT_EQ(WidestUnbreakableRun(L"Unable to write to C:\\Data\\dat.ini.\nAccess is denied.", Width), 16);
    EXPECT_EQ(WidestUnbreakableRun(L"没有找到加密的文件夹：C:\\照片\\abc.", Width), 5);
    EXPECT_EQ(WidestUnbreakableRun(L"文件夹解密成功！", Width), 0);
}

std::wstring LongPath(int folders) {
    std::wstring path = L"C:";
    for (int i = 0; i < folders; ++i) path += L"\\folder" + std::to_wstring(i % 10);
    return path;
}

// Fault fixed: a 2,032-character path without blanks made a box as wide as
// the path, far wider than the screen.
TEST(FitMessageText, EveryLineFitsAndNothingIsLostWhileTheLinesFit) {
    const std::wstring path = LongPath(254);  // 2 + 254 * 8 = 2,034 characters
    const std::wstring text = L"没有找到加密的文件夹：" + path + L".";
    const std::wstring fitted = Fit(text, 60);
    std::wstring joined;
    std::size_t start = 0;
    for (std::size_t end; start <= fitted.size(); start = end + 1) {
        end = std::min(fitted.find(L'\n', start), fitted.size());
        const std::wstring_view line = std::wstring_view(fitted).substr(start, end - start);
        EXPECT_LE(Width(line), 60) << std::string(line.begin(), line.end());
        joined += line;
    }
    EXPECT_EQ(joined, text);
}

// More lines than the screen holds: the middle of the longest paragraph
// gives way to "…", its beginning and end stay, other paragraphs stay whole.
TEST(FitMessageText, LeavesOutTheMiddleWhenTooTall) {
    const std::wstring path = LongPath(100);
    const std::wstring text = L"Unable to write to " + path + L"\\dat.ini.\nAccess is denied.";
    const std::wstring fitted = Fit(text, 40, 8);
    EXPECT_EQ(std::count(fitted.begin(), fitted.end(), L'\n'), 7);
    EXPECT_TRUE(fitted.starts_with(L"Unable to write to C:\\folder0\\folder1\\\n")) << fitted.substr(0, 60).size();
    EXPECT_NE(fitted.find(L"\n…\n"), std::wstring::npos);
    EXPECT_TRUE(fitted.ends_with(L"folder9\\dat.ini.\nAccess is denied."));
    // Where nothing more can be left out, the lines stay as they are.
    EXPECT_EQ(Fit(L"a\nb\nc\nd", 10, 2), L"a\nb\nc\nd");
}

}  // namespace
