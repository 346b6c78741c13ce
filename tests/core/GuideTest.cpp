// The user guide (docs/folderlock-guide.html) against the program's message
// boxes, both ways: every box of the catalog is quoted in the guide with its
// caption and icon (and marked when only a command line leads to it), and
// every message the guide quotes is a box the program can show. A changed
// text fails here until the guide follows.
//
// The guide quotes a message in an element of class "msg" (a table cell, or
// a span in the text, which must hold the whole message); in a table row,
// the cell of class "box" beside it holds the caption, a <br> and the icon's
// name, and the row's class "cmdline" marks a box only a command line leads
// to. Inside a quoted message <br> is a line break of the message, and a line
// break of the HTML source (with the blanks around it) is nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// The text of an element's content: tags removed, <br> a line break, source
// line breaks with their blanks dropped, the few entities the guide uses.
std::string ContentText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            const std::string_view tag = html.substr(i, end - i + 1);
            if (tag.starts_with("<br")) out += '\n';
            i = end == std::string_view::npos ? html.size() : end + 1;
        } else if (html[i] == '\n' || html[i] == '\r') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            ++i;
            while (i < html.size() && (html[i] == ' ' || html[i] == '\n' || html[i] == '\r')) ++i;
        } else if (html[i] == '&') {
            static const std::map<std::string, std::string> kEntities{
                {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", " "}};
            const std::size_t end = html.find(';', i);
            const auto entity = kEntities.find(std::string(html.substr(i, end - i + 1)));
            if (entity == kEntities.end()) {
                ADD_FAILURE() << "unknown entity at " << html.substr(i, 10);
                ++i;
            } else {
                out += entity->second;
                i = end + 1;
            }
        } else {
            out += html[i++];
        }
    }
    return out;
}

// The end of the element that starts at open (whose name is name), nested
// elements of the same name skipped.
std::size_t ElementEnd(const std::string& html, std::size_t open, const std::string& name) {
    int depth = 0;
    for (std::size_t at = open; at < html.size();) {
        const std::size_t next = html.find('<', at);
        if (next == std::string::npos) break;
        if (html.compare(next, name.size() + 1, "<" + name) == 0) {
            ++depth;
        } else if (html.compare(next, name.size() + 3, "</" + name + ">") == 0 && --depth == 0) {
            return next;
        }
        at = next + 1;
    }
    return std::string::npos;
}

std::vector<GuideMessage> QuotedMessages(const std::string& html) {
    std::vector<GuideMessage> found;
    for (std::size_t at = html.find("class=\"msg\""); at != std::string::npos;
         at = html.find("class=\"msg\"", at + 1)) {
        const std::size_t open = html.rfind('<', at);
        const std::size_t nameEnd = html.find_first_of(" >", open);
        const std::string name = html.substr(open + 1, nameEnd - open - 1);
        const std::size_t contentStart = html.find('>', at) + 1;
        const std::size_t end = ElementEnd(html, open, name);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unclosed <" << name << "> at byte " << open;
            break;
        }
        GuideMessage message{ContentText(std::string_view(html).substr(contentStart, end - contentStart)), "", false};
        if (name == "td") {
            const std::size_t row = html.rfind("<tr", open);
            const std::size_t rowEnd = html.find("</tr>", end);
            message.commandLineOnly = html.substr(row, html.find('>', row) - row).find("cmdline") != std::string::npos;
            const std::size_t box = html.find("<td class=\"box\">", end);
            if (box != std::string::npos && box < rowEnd) {
                const std::size_t boxStart = box + std::string("<td class=\"box\">").size();
                message.box = ContentText(std::string_view(html).substr(boxStart, html.find("</td>", box) - boxStart));
            }
        }
        found.push_back(std::move(message));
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
        EXPECT_EQ(quoted->commandLineOnly, box.commandLineOnly) << "class \"cmdline\" of the row";
    }
}

TEST(Guide, QuotesOnlyMessagesTheProgramShows) {
    std::vector<std::string> shown;
    for (const CatalogBox& box : MessageCatalog()) shown.push_back(Utf8(box.text));
    for (const GuideMessage& quoted : Guide().messages) {
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), quoted.text) != shown.end())
            << "the guide quotes a message the program does not show:\n" << quoted.text;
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
    const std::string html = ReadGuide();
    const std::filesystem::path folder = std::filesystem::path(FOLDERLOCK_GUIDE).parent_path();
    int pictures = 0;
    for (std::size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1)) {
        const std::size_t src = html.find("src=\"", at) + 5;
        const std::string file = html.substr(src, html.find('"', src) - src);
        SCOPED_TRACE(file);
        EXPECT_EQ(file.find(':'), std::string::npos) << "a picture from elsewhere";
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file));
        EXPECT_NE(html.find("alt=\"", at), std::string::npos);
        ++pictures;
    }
    EXPECT_GE(pictures, 3);
}

}  // namespace
