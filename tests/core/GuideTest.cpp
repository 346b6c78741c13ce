// The user guide (docs/folderlock-guide.md, the Markdown source of the page
// that ships with the program) against the program's message boxes, both
// ways: every box of the catalog is quoted in the guide's tables with its
// caption and icon (and marked when only a command line leads to it), and
// every message the guide quotes, in a table or in its running text, is one
// the program can show. A changed text fails here until the guide follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "core/MessageCatalog.h"
#include "ui/Messages.h"

namespace {

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // wchar_t is UTF-16 on Windows: join a surrogate pair.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string IconName(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return "信息图标";
    case BoxIcon::Warning:
        return "警告图标";
    case BoxIcon::Error:
        return "错误图标";
    }
    return "?";
}

// One message as the guide quotes it.
struct GuideMessage {
    std::string text;
    std::string box;  // caption "\n" icon name; empty outside a table row
    bool commandLineOnly = false;
};

std::string ReadGuide() {
    std::ifstream in(FOLDERLOCK_GUIDE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The text a message's Markdown stands for. A quoted message is plain text:
// <br> is a line break of the message, a backslash before ASCII punctuation
// escapes it (as CommonMark reads it), and the few entities the guide may
// need stand for their characters. Emphasis, code or any other tag inside a
// quoted message would change what the page shows, so it fails here.
std::string MessageText(std::string_view markdown) {
    std::string out;
    for (std::size_t i = 0; i < markdown.size();) {
        if (markdown.substr(i).starts_with("<br>")) {
            out += '\n';
            i += 4;
        } else if (markdown[i] == '\\' && i + 1 < markdown.size() && markdown[i + 1] > ' ' &&
                   markdown[i + 1] < 0x7F && !std::isalnum(static_cast<unsigned char>(markdown[i + 1]))) {
            out += markdown[i + 1];
            i += 2;
        } else if (markdown[i] == '&') {
            static const std::map<std::string, std::string> kEntities{
                {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}};
            const std::size_t end = markdown.find(';', i);
            const auto entity = kEntities.find(std::string(markdown.substr(i, end - i + 1)));
            if (entity == kEntities.end()) {
                ADD_FAILURE() << "unknown entity at " << markdown.substr(i, 10);
                out += markdown[i++];
            } else {
                out += entity->second;
                i = end + 1;
            }
        } else {
            if (markdown[i] == '*' || markdown[i] == '`' || markdown[i] == '<' || markdown[i] == '|')
                ADD_FAILURE() << "markup inside a quoted message: " << markdown;
            out += markdown[i++];
        }
    }
    return out;
}

// The cells of a table row "| a | b | c |" (an escaped "\|" stays in its cell).
std::vector<std::string_view> Cells(std::string_view row) {
    std::vector<std::string_view> cells;
    std::size_t start = 1;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\') {
            ++i;
        } else if (row[i] == '|') {
            std::string_view cell = row.substr(start, i - start);
            while (cell.starts_with(' ')) cell.remove_prefix(1);
            while (cell.ends_with(' ')) cell.remove_suffix(1);
            cells.push_back(cell);
            start = i + 1;
        }
    }
    return cells;
}

// The guide quotes a message in two ways. In the tables of its last part,
// each row is one box: | message | caption<br>icon | what it means | what to
// do |, and a meaning that starts with the bold words 手工输入命令时 marks a
// box that only a command line leads to. In running text (and anywhere else)
// a message or a part of one stands in <samp>...</samp>, on one line.
constexpr std::string_view kCommandLineMark = "**手工输入命令时**";

std::vector<GuideMessage> QuotedMessages(const std::string& markdown) {
    std::vector<GuideMessage> found;
    for (const std::string& line : Lines(markdown)) {
        const std::string_view text = line;
        if (text.starts_with('|')) {
            const std::vector<std::string_view> cells = Cells(text);
            if (cells.size() != 4) {
                ADD_FAILURE() << "a table row without the four cells: " << line;
                continue;
            }
            if (cells[0] == "提示" || cells[0].starts_with("---")) continue;  // heading, alignment row
            found.push_back({MessageText(cells[0]), MessageText(cells[1]), cells[2].starts_with(kCommandLineMark)});
        }
        for (std::size_t at = text.find("<samp>"); at != std::string_view::npos; at = text.find("<samp>", at + 1)) {
            const std::size_t start = at + std::string_view("<samp>").size();
            const std::size_t end = text.find("</samp>", start);
            if (end == std::string_view::npos) {
                ADD_FAILURE() << "<samp> not closed on its line: " << line;
                break;
            }
            found.push_back({MessageText(text.substr(start, end - start)), "", false});
        }
    }
    return found;
}

struct Guide {
    std::vector<GuideMessage> messages = QuotedMessages(ReadGuide());

    const GuideMessage* Find(const std::string& text) const {
        for (const GuideMessage& m : messages)
            if (m.text == text && !m.box.empty()) return &m;
        return nullptr;
    }
};

TEST(Guide, QuotesEveryBoxWithItsCaptionAndIcon) {
    const Guide guide;
    ASSERT_FALSE(guide.messages.empty()) << "no messages read from " << FOLDERLOCK_GUIDE;
    for (const CatalogBox& box : MessageCatalog()) {
        const std::string text = Utf8(box.text);
        SCOPED_TRACE(text);
        const GuideMessage* quoted = guide.Find(text);
        if (!quoted) {
            ADD_FAILURE() << "the guide has no table row for this message";
            continue;
        }
        EXPECT_EQ(quoted->box, Utf8(box.caption) + "\n" + IconName(box.icon));
        EXPECT_EQ(quoted->commandLineOnly, box.commandLineOnly) << "the mark " << kCommandLineMark << " at the start of the meaning";
    }
}

// A table row quotes a whole box; a message in running text is a whole box
// or a part of one (a reason that stands for a placeholder, a line).
TEST(Guide, QuotesOnlyMessagesTheProgramShows) {
    std::vector<std::string> shown;
    for (const CatalogBox& box : MessageCatalog()) shown.push_back(Utf8(box.text));
    for (const GuideMessage& quoted : Guide().messages) {
        if (!quoted.box.empty()) {
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), quoted.text) != shown.end())
                << "the guide quotes a message the program does not show:\n" << quoted.text;
        } else {
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const std::string& text) { return text.find(quoted.text) != std::string::npos; }))
                << "the guide's text quotes a message the program does not show:\n" << quoted.text;
        }
    }
}

TEST(Guide, CatalogHasNoDuplicates) {
    const std::vector<CatalogBox> catalog = MessageCatalog();
    for (std::size_t i = 0; i < catalog.size(); ++i)
        for (std::size_t j = i + 1; j < catalog.size(); ++j)
            EXPECT_NE(catalog[i].text, catalog[j].text) << Utf8(catalog[i].text);
}

// The tests of the windows hold every box they see to the catalog by this.
TEST(Catalog, FindsABoxByItsTextCaptionAndIcon) {
    const std::wstring missing = msg::LockedFolderMissing(L"C:\\Data\\照片.");
    EXPECT_NE(FindInCatalog(missing, msg::kCaption, BoxIcon::Warning), nullptr);
    EXPECT_EQ(FindInCatalog(missing, msg::kCaption, BoxIcon::Error), nullptr);
    EXPECT_EQ(FindInCatalog(missing, msg::kTitle, BoxIcon::Warning), nullptr);
    EXPECT_EQ(FindInCatalog(msg::LockedFolderMissing(L""), msg::kCaption, BoxIcon::Warning), nullptr);
    EXPECT_NE(FindInCatalog(msg::UnlockedRecordLeft(L"C:\\a\\dat.ini", L"Access is denied."), msg::kCaption,
                            BoxIcon::Warning),
              nullptr);
    EXPECT_EQ(FindInCatalog(std::wstring(msg::kWrongPassword) + L"!", msg::kCaption, BoxIcon::Warning), nullptr);
}

// The guide is read offline, beside the program: every picture and page it
// uses ships with it.
TEST(Guide, PicturesShipWithIt) {
    const std::string markdown = ReadGuide();
    const std::filesystem::path folder = std::filesystem::path(FOLDERLOCK_GUIDE).parent_path();
    int pictures = 0;
    for (std::size_t at = markdown.find("!["); at != std::string::npos; at = markdown.find("![", at + 1)) {
        const std::size_t altEnd = markdown.find("](", at);
        ASSERT_NE(altEnd, std::string::npos) << markdown.substr(at, 40);
        const std::size_t src = altEnd + 2;
        const std::string file = markdown.substr(src, markdown.find(')', src) - src);
        SCOPED_TRACE(file);
        EXPECT_EQ(file.find(':'), std::string::npos) << "a picture from elsewhere";
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file));
        EXPECT_GT(altEnd, at + 2) << "a picture without its text";
        ++pictures;
    }
    EXPECT_EQ(markdown.find("<img"), std::string::npos) << "pictures are written as Markdown, ![text](file)";
    EXPECT_GE(pictures, 3);
}

}  // namespace
