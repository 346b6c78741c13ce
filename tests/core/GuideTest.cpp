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
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/MessageCatalog.h"
#include "lock/Refusals.h"
#include "shell/Messages.h"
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

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

// A string literal of a text table, with the name of the constant it
// initialises ("" inside a function).
struct TableText {
    std::string constant;
    std::string text;  // escapes resolved; adjacent literals joined
};

// The string literals of a C++ header, outside comments and #include lines.
std::vector<TableText> StringLiterals(const std::string& source) {
    std::vector<TableText> found;
    std::string constant;
    bool joining = false;  // only blanks since the last literal ended
    for (std::size_t i = 0; i < source.size();) {
        if (source.compare(i, 2, "//") == 0 || source.compare(i, 8, "#include") == 0) {
            i = source.find('\n', i);
            continue;
        }
        const bool wide = source.compare(i, 2, "L\"") == 0;
        if (source[i] != '"' && !wide) {
            if (!std::isspace(static_cast<unsigned char>(source[i]))) joining = false;
            if (source[i] == ';' || source[i] == '{') constant.clear();
            // "constexpr ... kName[] =": the constant the next literal belongs to.
            if (source[i] == 'k' && (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
                std::size_t end = i;
                while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                    ++end;
                if (source.compare(end, 5, "[] = ") == 0 || source.compare(end, 4, "[] =") == 0)
                    constant = source.substr(i, end - i);
                i = end;
                continue;
            }
            ++i;
            continue;
        }
        i += wide ? 2 : 1;
        std::string text;
        for (; i < source.size() && source[i] != '"'; ++i) {
            if (source[i] != '\\') {
                text += source[i];
                continue;
            }
            const char escaped = source[++i];
            text += escaped == 'n' ? '\n' : escaped;
        }
        ++i;
        if (joining && !found.empty()) {
            found.back().text += text;
        } else {
            found.push_back({constant, text});
        }
        joining = true;
    }
    return found;
}

// Every text of the modules' text tables (the Messages.h headers) that a user
// can meet in a message box is in the catalog, and so, through the tests
// above, in the guide: a message that the catalog misses would go
// unchecked, however it is written. Each line of each literal must be found in
// a box of the catalog, unless it is a text of the windows or a part that
// stands where a box shows "…", listed here apart from the tables.
TEST(Catalog, HoldsEveryMessageOfTheTextTables) {
    std::vector<std::string> boxes;
    for (const CatalogBox& box : MessageCatalog()) boxes.push_back(Utf8(box.text));
    // Texts of the windows and of the menu, not of a box.
    std::vector<std::string> windowTexts;
    for (const wchar_t* text :
         {msg::kTitle, msg::kCaption, msg::kMenuRemovedCaption, msg::kForm1Caption, msg::kForm1Group, msg::kPasswordPrompt, msg::kConfirmPrompt, msg::kExitButton,
          msg::kRemoveMenuButton, msg::kLockButton, msg::kGuideLink, msg::kHomePageLink, msg::kForm2Caption,
          msg::kForm2Group, msg::kUnlockButton, msg::shell::kMenuText})
        windowTexts.push_back(Utf8(text));
    // Parts that stand for a "…" of a box, and the few texts no user meets,
    // each with why it is no box of its own.
    const std::map<std::string, std::string> kParts = {
        {"系统没有给出原因。", "the reason where a failed call gave none"},
        {"系统错误 ", "the reason for an error code that has no text"},
        {"Error: the last char is NULL char.",
         "raised only for a text that ends in NUL, which no edit box of the windows gives"},
        {"路径无效。没有做任何改动。",
         "the lock's answer to an empty path, which the windows never give it (no folder: 没有可加密的文件夹)"},
        {"。！？", "no text: the sentence marks that the error-box rule looks for"},
    };
    // Constants whose literal is a name that stands for the "…" of a box
    // (the user's folders in the shell-folder refusals).
    const auto isName = [](const std::string& constant) {
        return constant.size() > 4 && constant.ends_with("Name");
    };
    std::map<std::string, bool> partsSeen;
    for (const char* header : {"ui/core/include/ui/Messages.h", "lock/core/include/lock/Messages.h",
                               "shell/core/include/shell/Messages.h", "platform/core/include/platform/Messages.h",
                               "cipher/include/cipher/Messages.h"}) {
        const std::vector<TableText> literals =
            StringLiterals(ReadFile(std::filesystem::path(FOLDERLOCK_SOURCE_DIR) / "src" / header));
        EXPECT_GT(literals.size(), 0u) << header;
        for (const TableText& literal : literals) {
            if (std::find(windowTexts.begin(), windowTexts.end(), literal.text) != windowTexts.end()) continue;
            if (isName(literal.constant)) continue;
            if (kParts.contains(literal.text)) {
                partsSeen[literal.text] = true;
                continue;
            }
            std::istringstream lines(literal.text);
            for (std::string line; std::getline(lines, line);) {
                if (line.find_first_not_of(' ') == std::string::npos) continue;
                EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                        [&](const std::string& box) { return box.find(line) != std::string::npos; }))
                    << header << (literal.constant.empty() ? "" : ", " + literal.constant)
                    << ": a text no box of the catalog shows:\n" << line;
            }
        }
    }
    for (const auto& [part, why] : kParts)
        EXPECT_TRUE(partsSeen.contains(part)) << "listed as a part (" << why << ") but in no text table: " << part;
}

// The guide speaks to its reader as 您 throughout. 你 stands only where the
// guide quotes a text as it is shown: a message of the program (a table row's
// first cell, <samp>) or a window of Windows itself, listed here.
TEST(Guide, AddressesTheReaderOneWay) {
    const std::vector<std::string> windowsTexts = {"Windows 已保护你的电脑"};
    std::string text;
    for (const std::string& line : Lines(ReadGuide())) {
        std::string kept = line;
        if (kept.starts_with('|')) kept = kept.substr(kept.find('|', 1));  // the message cell out
        for (std::size_t at = kept.find("<samp>"); at != std::string::npos; at = kept.find("<samp>"))
            kept.erase(at, kept.find("</samp>", at) + std::string("</samp>").size() - at);
        for (const std::string& quoted : windowsTexts)
            for (std::size_t at = kept.find(quoted); at != std::string::npos; at = kept.find(quoted))
                kept.erase(at, quoted.size());
        text += kept + "\n";
    }
    for (std::size_t at = text.find("你"); at != std::string::npos; at = text.find("你", at + 1))
        ADD_FAILURE() << "你 in the guide's own words: ..." << text.substr(at < 60 ? 0 : at - 60, 120) << "...";
    EXPECT_NE(text.find("您"), std::string::npos);
}

// The folders the lock refuses for what they are: the README and the guide
// list the rows of the lock's table (lock/Refusals.h), in its order, as the
// lists below are built from it. A row added, moved or removed there fails
// here, naming the list the README or the guide should hold, until both
// follow.
TEST(Guide, ListsEveryRefusedFolderOfTheLocksTable) {
    const std::string guide = ReadFile(FOLDERLOCK_GUIDE);
    const std::string readme = ReadFile(std::filesystem::path(FOLDERLOCK_SOURCE_DIR) / "README.md");
    for (const refusal::Group group : {refusal::Group::System, refusal::Group::Shell}) {
        std::string english;
        std::string chinese;
        std::wstring last;
        for (const refusal::Row& row : refusal::kRows) {
            if (row.group != group) continue;
            english += (english.empty() ? "" : ", ") + std::string(row.readme);
            if (row.name != last) chinese += "“" + Utf8(row.name) + "”";
            last = row.name;
        }
        EXPECT_NE(std::string::npos, readme.find(english)) << "README.md should list, in this order:\n" << english;
        EXPECT_NE(std::string::npos, guide.find(chinese)) << "the guide should list, in this order:\n" << chinese;
    }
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
