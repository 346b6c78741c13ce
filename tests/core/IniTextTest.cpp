// INI text read and edited as the profile calls treat it. Every table row
// holds ASCII text only (unless marked) and runs twice: as code page 936
// bytes and as UTF-16, the two forms a dat.ini can have.
#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::optional<std::wstring> Widen(const std::optional<std::string>& ascii) {
    if (!ascii) return std::nullopt;
    return Widen(*ascii);
}

// ---- reading ----

struct ReadCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

const std::vector<ReadCase> kReadCases = {
    {"record as written", "[111]\r\nkey=84FAABF62CFF447E\r\n", "111", "key", "84FAABF62CFF447E"},
    {"LF line ends, no final break", "[111]\nkey=ab", "111", "key", "ab"},
    {"names trimmed and without letter case", "  [ 111 ]  \r\n\t KEY \t= v\r\n", "111", "key", "v"},
    {"caller's names trimmed too", "[111]\r\nkey=v\r\n", " 111 ", " Key ", "v"},
    {"value trimmed", "[111]\r\nkey=   v  w \t \r\n", "111", "key", "v  w"},
    {"double quotes removed", "[111]\r\nkey=\"v w\"\r\n", "111", "key", "v w"},
    {"single quotes removed", "[111]\r\nkey=' v '\r\n", "111", "key", " v "},
    {"quotes that do not match kept", "[111]\r\nkey='v\"\r\n", "111", "key", "'v\""},
    {"a lone quote kept", "[111]\r\nkey=\"\r\n", "111", "key", "\""},
    {"empty quotes give empty", "[111]\r\nkey=\"\"\r\n", "111", "key", ""},
    {"empty value", "[111]\r\nkey=\r\n", "111", "key", ""},
    {"first = splits", "[111]\r\nkey=a=b\r\n", "111", "key", "a=b"},
    {"text after ] ignored", "[111] ; note\r\nkey=v\r\n", "111", "key", "v"},
    {"key of another section not read", "[222]\r\nkey=v\r\n[111]\r\nother=1\r\n", "111", "key", std::nullopt},
    {"entry before any section not read", "key=v\r\n[111]\r\n", "111", "key", std::nullopt},
    {"first section of a name counts", "[111]\r\nx=1\r\n[111]\r\nkey=v\r\n", "111", "key", std::nullopt},
    {"first entry of a name counts", "[111]\r\nkey=1\r\nKEY=2\r\n", "111", "key", "1"},
    {"line without = is no entry", "[111]\r\nkey\r\n", "111", "key", std::nullopt},
    {"comment line is no entry", "[111]\r\n;key=v\r\n", "111", "key", std::nullopt},
    {"missing section", "[a]\r\nkey=v\r\n", "111", "key", std::nullopt},
    {"empty text", "", "111", "key", std::nullopt},
    {"header without ] is no header", "[111\r\nkey=v\r\n", "111", "key", std::nullopt},
};

TEST(IniRead, Cases) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, IniRead(c.text, c.section, c.key));
        EXPECT_EQ(Widen(c.value), IniRead(Widen(c.text), Widen(c.section), Widen(c.key)));
    }
}

// A value far beyond the 2,047 characters of a fixed read buffer comes back whole.
TEST(IniRead, LongValueWhole) {
    const std::string value(3008, 'A');
    EXPECT_EQ(value, IniRead("[111]\r\nkey=" + value + "\r\n", "111", "key"));
}

// Code page 936: the second byte of a double-byte character may be "]" or a
// letter; it must neither close a section name nor be folded as a letter.
TEST(IniRead, DoubleByteCharacters) {
    const std::string bracketChar = "\xB0\x5D";  // second byte is "]"
    EXPECT_EQ("v", IniRead("[" + bracketChar + "]\r\nkey=v\r\n", bracketChar, "key"));
    EXPECT_EQ("v", IniRead("[a" + bracketChar + "b]\r\nkey=v\r\n", "A" + bracketChar + "B", "key"));
    EXPECT_EQ(std::nullopt, IniRead("[\xB0\x41]\r\nkey=v\r\n", "\xB0\x61", "key"));
    EXPECT_EQ("\xC3\xDC\xC2\xEB", IniRead("[111]\r\n\xC3\xDC=\xC3\xDC\xC2\xEB\r\n", "111", "\xC3\xDC"));
}

// ---- writing ----

struct EditCase {
    const char* what;
    std::string before;
    std::string after;
};

// IniWrite(before, "111", "key", "V").
const std::vector<EditCase> kWriteCases = {
    {"empty text: no final line end, as for any text without one", "", "[111]\r\nkey=V"},
    {"value replaced", "[111]\r\nkey=OLD\r\n", "[111]\r\nkey=V\r\n"},
    {"same value: unchanged", "[111]\r\nkey=V\r\n", "[111]\r\nkey=V\r\n"},
    {"line kept up to =, other lines kept",
     "; top\r\n[a]\r\nx = 1\r\n\r\n[111]\r\nfoo=1\r\n  Key = OLD  \r\nbar=2\r\n",
     "; top\r\n[a]\r\nx = 1\r\n\r\n[111]\r\nfoo=1\r\n  Key =V\r\nbar=2\r\n"},
    {"LF line end kept on replace", "[111]\nkey=OLD\nx=1", "[111]\nkey=V\nx=1"},
    {"entry added after the section's last line",
     "[111]\r\nfoo=1\r\n\r\n[b]\r\ny=2\r\n", "[111]\r\nfoo=1\r\nkey=V\r\n\r\n[b]\r\ny=2\r\n"},
    {"entry added after a header alone", "[111]\r\n[b]\r\n", "[111]\r\nkey=V\r\n[b]\r\n"},
    {"entry added to a header without line end: a blank before =", "[111]", "[111]\r\nkey =V"},
    {"entry added to a header alone at the end: a blank before =", "[a]\r\nx=1\r\n[111]\r\n",
     "[a]\r\nx=1\r\n[111]\r\nkey =V\r\n"},
    {"header at the end with an LF: a blank before =", "[111]\n", "[111]\nkey =V\r\n"},
    {"header at the end in another form: no blank", "[111] \r\n", "[111] \r\nkey=V\r\n"},
    {"entry added to the first section of the name",
     "[111]\r\nx=1\r\n[111]\r\nkey=OLD\r\n", "[111]\r\nx=1\r\nkey=V\r\n[111]\r\nkey=OLD\r\n"},
    {"section added at the end", "[a]\r\nx=1\r\n", "[a]\r\nx=1\r\n[111]\r\nkey=V\r\n"},
    {"no final line end: the break goes before a new section", "[a]\r\nx=1", "[a]\r\nx=1\r\n[111]\r\nkey=V"},
    {"LF file gets CR LF lines", "[a]\nx=1\n", "[a]\nx=1\n[111]\r\nkey=V\r\n"},
    {"only blank lines before", "\r\n\r\n", "\r\n\r\n[111]\r\nkey=V\r\n"},
};

TEST(IniWrite, Cases) {
    for (const EditCase& c : kWriteCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.after, IniWrite(c.before, "111", "key", "V"));
        EXPECT_EQ(Widen(c.after), IniWrite(Widen(c.before), L"111", L"key", L"V"));
    }
}

// A new file holds the two lines that the system's profile calls write.
TEST(IniNewText, TwoLines) {
    EXPECT_EQ("[111]\r\nkey=84FAABF62CFF447E\r\n", IniNewText("111", "key", "84FAABF62CFF447E"));
    EXPECT_EQ("[111]\r\nkey=\r\n", IniNewText("111", "key", ""));
    EXPECT_EQ("", IniDelete(IniNewText("111", "key", "V"), "111", "key"));
}

// A file that a lock made: the two lines of a new file, each ended, also
// after an editor changed the line ends; nothing else in it.
TEST(IniIsNewText, Cases) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"[111]\r\nkey=V\r\n", true},
        {"[111]\rkey=V\r", true},
        {"[111]\nkey=V\n", true},
        {"[111]\r\nkey=V", false},      // the record of a file that was empty
        {"[111]\r\nkey =V\r\n", false},  // the record after a header that was there
        {"[111]\r\nkey=V\r\n\r\n", false},
        {"\r\n[111]\r\nkey=V\r\n", false},
        {"[111]\r\nfoo=1\r\nkey=V\r\n", false},
        {"[111]\r\n", false},
        {"", false},
    };
    for (const auto& [text, made] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(made, IniIsNewText(text, "111", "key"));
    }
    EXPECT_TRUE(IniIsNewText(IniNewText("111", "key", "V"), "111", "key"));
}

// For any file, a write is read back and leaves every other entry readable
// as before. A delete right after gives back a file that had no such entry.
TEST(IniWrite, ReadBackAndUndoneByDelete) {
    const std::vector<std::pair<std::string, bool>> files = {
        {"", true},
        {"[a]\r\nx=1\r\n", true},
        {"[111]\r\nfoo=1\r\n", true},
        {"[111]\r\nkey=OLD\r\nfoo=1\r\n\r\n[b]\r\nkey=2\r\n", false},
        {"; c\n[111]\n\n[a]\nx=1\n", true},
        {"[a]\r\nx=1", true},
    };
    for (const auto& [before, undone] : files) {
        SCOPED_TRACE(before);
        const std::string after = IniWrite(before, "111", "key", "NEW");
        EXPECT_EQ("NEW", IniRead(after, "111", "key"));
        for (const char* other : {"foo", "x"}) {
            EXPECT_EQ(IniRead(before, "111", other), IniRead(after, "111", other));
            EXPECT_EQ(IniRead(before, "a", other), IniRead(after, "a", other));
        }
        EXPECT_EQ(IniRead(before, "b", "key"), IniRead(after, "b", "key"));
        if (undone) {
            EXPECT_EQ(before, IniDelete(after, "111", "key"));
        }
    }
}

// ---- removing ----

// IniDelete(before, "111", "key").
const std::vector<EditCase> kDeleteCases = {
    {"record alone: nothing left", "[111]\r\nkey=V\r\n", ""},
    {"other sections kept", "[a]\r\nx=1\r\n[111]\r\nkey=V\r\n", "[a]\r\nx=1\r\n"},
    {"other entries of the section kept", "[111]\r\nkey=V\r\nfoo=1\r\n", "[111]\r\nfoo=1\r\n"},
    {"a comment keeps the section", "[111]\r\n; note\r\nkey=V\r\n", "[111]\r\n; note\r\n"},
    {"a section left with blank lines keeps its header and them",
     "[a]\r\nx=1\r\n\r\n[111]\r\nkey=V\r\n\r\n[b]\r\ny=2\r\n", "[a]\r\nx=1\r\n\r\n[111]\r\n\r\n[b]\r\ny=2\r\n"},
    {"a blank before =: the header was there before", "[a]\r\nx=1\r\n[111]\r\nkey =V\r\n", "[a]\r\nx=1\r\n[111]\r\n"},
    {"a header in another form was there before", "[a]\r\nx=1\r\n[111] \r\nkey=V\r\n", "[a]\r\nx=1\r\n[111] \r\n"},
    {"a section added, its line ends changed since", "[a]\rx=1\r[111]\rkey=V\r", "[a]\rx=1\r"},
    {"last line without line end: the break before it goes too", "[a]\r\nx=1\r\n[111]\r\nkey=V", "[a]\r\nx=1"},
    {"only the first entry of the name", "[111]\r\nkey=1\r\nkey=2\r\n", "[111]\r\nkey=2\r\n"},
    {"missing key: unchanged", "[111]\r\nfoo=1\r\n", "[111]\r\nfoo=1\r\n"},
    {"key of another section untouched", "[a]\r\nkey=1\r\n", "[a]\r\nkey=1\r\n"},
    {"missing file text", "", ""},
};

TEST(IniDelete, Cases) {
    for (const EditCase& c : kDeleteCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.after, IniDelete(c.before, "111", "key"));
        EXPECT_EQ(Widen(c.after), IniDelete(Widen(c.before), L"111", L"key"));
    }
}

// ---- line ends ----

// Fault fixed: a dat.ini with CR-only line ends was one long line, so its
// record read as missing (the empty password) and the right one as wrong.
const std::vector<ReadCase> kCrLineEndCases = {
    {"record with CR line ends", "[111]\rkey=84FAABF62CFF447E\r", "111", "key", "84FAABF62CFF447E"},
    {"CR line ends, no final break", "[111]\rkey=ab", "111", "key", "ab"},
    {"section after another, CR only", "[a]\rkey=X\r[111]\rkey=V\r", "111", "key", "V"},
    {"key of another section not read", "[111]\rother=1\r[a]\rkey=X\r", "111", "key", std::nullopt},
    {"CR, LF and CR LF mixed", "[a]\nx=1\r[111]\r\nfoo=1\rkey=V\n", "111", "key", "V"},
    {"CR CR LF: an empty line between", "[111]\r\r\nkey=V\r\r\n", "111", "key", "V"},
};

TEST(IniRead, CrAloneEndsALine) {
    for (const ReadCase& c : kCrLineEndCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, IniRead(c.text, c.section, c.key));
        EXPECT_EQ(Widen(c.value), IniRead(Widen(c.text), Widen(c.section), Widen(c.key)));
    }
}

// Editing a CR-only file keeps its line ends; new lines end in CR LF.
const std::vector<EditCase> kCrWriteCases = {
    {"value replaced", "[111]\rkey=OLD\rx=1\r", "[111]\rkey=V\rx=1\r"},
    {"entry added to the section", "[111]\rfoo=1\r[b]\ry=2\r", "[111]\rfoo=1\rkey=V\r\n[b]\ry=2\r"},
    {"section added after a final CR", "[a]\rx=1\r", "[a]\rx=1\r[111]\r\nkey=V\r\n"},
};

TEST(IniWrite, CrLineEnds) {
    for (const EditCase& c : kCrWriteCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.after, IniWrite(c.before, "111", "key", "V"));
        EXPECT_EQ(Widen(c.after), IniWrite(Widen(c.before), L"111", L"key", L"V"));
    }
}

// Fault fixed: another program's dat.ini gained a final line end through a
// lock and unlock (the record written, then removed). Every file without the
// record comes back byte for byte, whatever its line ends.
TEST(IniWrite, AnotherProgramsFileComesBackByteForByte) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"no final line end", "[other]\r\nx=1"},
        {"NUL bytes", std::string(16, '\0')},
        {"NUL bytes after a line end", "[other]\r\n" + std::string(3, '\0')},
        {"CR line ends", "[other]\rx=1\r"},
        {"CR line ends, no final one", "[other]\rx=1"},
        {"LF line ends, no final one", "[other]\nx=1"},
        {"a lone CR", "\r"},
        {"blank last line without line end", "[other]\r\nx=1\r\n  "},
        {"section 111 with other entries, no final line end", "[111]\r\nfoo=1"},
        {"section 111 in the middle, CR only", "[a]\rx=1\r[111]\rfoo=1\r[b]\ry=2"},
        {"the record's key in another section", "[a]\r\nkey=1"},
    };
    for (const auto& [what, before] : files) {
        SCOPED_TRACE(what);
        const std::string locked = IniWrite(before, "111", "key", "84FAABF62CFF447E");
        EXPECT_EQ("84FAABF62CFF447E", IniRead(locked, "111", "key"));
        EXPECT_EQ(before, IniDelete(locked, "111", "key"));
        const std::wstring wide = Widen(before);
        EXPECT_EQ(wide, IniDelete(IniWrite(wide, L"111", L"key", L"84FAABF62CFF447E"), L"111", L"key"));
    }
}

// Faults fixed: a dat.ini that held nothing but blanks (an empty file, blank
// lines, blanks), or a section 111 with nothing in it, was lost through a
// lock and unlock: the file deleted, or the section's header taken away with
// the record, and the blank line after it. Each comes back byte for byte,
// and none is taken for the file that a lock makes (which the unlock
// deletes).
TEST(IniWrite, BlankTextOrEmptySectionComesBackByteForByte) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"one line end", "\r\n"},
        {"blank lines", "\r\n\r\n\r\n"},
        {"LF alone", "\n"},
        {"CR alone", "\r"},
        {"blanks", "  \t "},
        {"blanks on lines", " \r\n\t\r\n "},
        {"section 111 alone", "[111]\r\n"},
        {"section 111 alone, no line end", "[111]"},
        {"section 111 alone, LF", "[111]\n"},
        {"section 111 alone, CR", "[111]\r"},
        {"section 111 and a blank line", "[111]\r\n\r\n"},
        {"section 111 empty before another", "[111]\r\n\r\n[b]\r\ny=2\r\n"},
        {"section 111 empty at the end", "[a]\r\nx=1\r\n[111]\r\n"},
        {"section 111 empty at the end, no line end", "[a]\r\nx=1\r\n[111]"},
        {"blank line, then section 111 without line end", "\r\n[111]"},
        {"section 111 with blanks around its name", " [ 111 ] \r\n"},
    };
    const std::string value = "84FAABF62CFF447E";
    for (const auto& [what, before] : files) {
        SCOPED_TRACE(what);
        const std::string locked = IniWrite(before, "111", "key", value);
        EXPECT_EQ(value, IniRead(locked, "111", "key"));
        EXPECT_FALSE(IniIsNewText(locked, "111", "key")) << "would be deleted as a file the lock made";
        EXPECT_EQ(before, IniDelete(locked, "111", "key"));
        const std::wstring wide = Widen(before);
        const std::wstring wideLocked = IniWrite(wide, L"111", L"key", Widen(value));
        EXPECT_EQ(Widen(value), IniRead(wideLocked, L"111", L"key"));
        EXPECT_EQ(wide, IniDelete(wideLocked, L"111", L"key"));
    }
}

}  // namespace
