// Fuzz target for the INI text of a dat.ini. The file lies in the user's
// folder and may hold anything, so reading and editing must cope with any
// text and keep what IniText.h promises: a value written is read back, an
// edit changes only the lines of its entry, a delete takes out whole lines,
// and a delete after a write gives the text back byte for byte, whatever it
// held (nothing, blanks, an empty section of that name); no text that lacked
// the entry is written as a new file's text.
//
// Input: section, key, value and text, parted by the first three NUL bytes
// (missing parts are empty). Everything runs on the bytes as code page 936
// text and, each byte widened to one unit, as UTF-16 text; on ASCII input the
// two must agree.
#include "FuzzCheck.h"
#include "platform/IniText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

template <class Char>
using Text = std::basic_string<Char>;

template <class Char>
using View = std::basic_string_view<Char>;

std::uint32_t Unit(char c) { return static_cast<unsigned char>(c); }
std::uint32_t Unit(wchar_t c) { return static_cast<std::uint32_t>(c); }

// Code page 936 (GBK): a lead byte followed by a trail byte is one character.
bool IsLeadByte(char c) { return Unit(c) >= 0x81 && Unit(c) <= 0xFE; }
bool IsTrailByte(char c) { return Unit(c) >= 0x40 && Unit(c) <= 0xFE && Unit(c) != 0x7F; }

// ---- names and values the header allows ----

// Names and values are single lines. These also leave out the other control
// characters, so that the only blank in them is the space and the trimming
// the header describes is beyond doubt.
template <class Char>
Text<Char> OneLine(View<Char> s) {
    Text<Char> out;
    for (const Char c : s) {
        if (Unit(c) >= 0x20) out += c;
    }
    return out;
}

// A section name that "[name]" gives back: no "]" character of its own (the
// first one ends the name) and, in code page 936, no lead byte at its end,
// which would take the closing "]" as its second byte.
std::string SectionName(std::string_view raw) {
    const std::string s = OneLine(raw);
    std::string name;
    bool endsInLead = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i + 1 < s.size() && IsLeadByte(s[i]) && IsTrailByte(s[i + 1])) {
            name.append(s, i, 2);
            ++i;
            endsInLead = false;
        } else if (s[i] != ']') {
            name += s[i];
            endsInLead = IsLeadByte(s[i]);
        }
    }
    if (endsInLead) name.pop_back();
    return name;
}

std::wstring SectionName(std::wstring_view raw) {
    std::wstring name = OneLine(raw);
    name.erase(std::remove(name.begin(), name.end(), L']'), name.end());
    return name;
}

// A key that "key=value" gives back: no "=" (the first one ends the name),
// and no "[" first, which would make the line a section header when a "]"
// follows anywhere in it.
template <class Char>
Text<Char> KeyName(View<Char> raw) {
    Text<Char> key = OneLine(raw);
    key.erase(std::remove(key.begin(), key.end(), Char('=')), key.end());
    for (;;) {
        const std::size_t first = key.find_first_not_of(Char(' '));
        if (first == Text<Char>::npos || key[first] != Char('[')) break;
        key.erase(first, 1);
    }
    return key;
}

// A value as IniRead gives it back: without its surrounding blanks, then
// without one pair of matching quotes around it.
template <class Char>
Text<Char> AsRead(View<Char> value) {
    while (!value.empty() && value.front() == Char(' ')) value.remove_prefix(1);
    while (!value.empty() && value.back() == Char(' ')) value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == Char('"') || value.front() == Char('\'')) &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return Text<Char>(value);
}

// ---- lines ----

template <class Char>
const Char* LineBreak() {
    static const Char crlf[] = {'\r', '\n', 0};
    return crlf;
}

// The lines of a text, each with its line end: LF, CR LF or a CR alone (the
// last line may have none).
template <class Char>
std::vector<View<Char>> Lines(View<Char> text) {
    std::vector<View<Char>> lines;
    while (!text.empty()) {
        std::size_t length = 0;
        while (length < text.size() && text[length] != Char('\n') && text[length] != Char('\r')) ++length;
        if (length < text.size()) {
            length += text[length] == Char('\r') && length + 1 < text.size() && text[length + 1] == Char('\n') ? 2 : 1;
        }
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// The line end of a line: CR LF, LF, CR, or nothing.
template <class Char>
View<Char> LineEnd(View<Char> line) {
    std::size_t n = 0;
    if (line.ends_with(Char('\n'))) n = line.ends_with(View<Char>(LineBreak<Char>())) ? 2 : 1;
    else if (line.ends_with(Char('\r'))) n = 1;
    return line.substr(line.size() - n);
}

// A line without its line end.
template <class Char>
View<Char> Content(View<Char> line) {
    return line.substr(0, line.size() - LineEnd(line).size());
}

template <class Char>
std::ptrdiff_t Count(View<Char> text, View<Char> what) {
    std::ptrdiff_t n = 0;
    for (std::size_t at = text.find(what); at != View<Char>::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

template <class Char>
Text<Char> Join(const std::vector<View<Char>>& lines) {
    Text<Char> text;
    for (const View<Char> line : lines) text += line;
    return text;
}

// Whether a line holds nothing but blanks and its line end.
template <class Char>
bool IsBlankLine(View<Char> line) {
    return std::all_of(line.begin(), line.end(), [](Char c) {
        return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') || c == Char('\v') ||
               c == Char('\f');
    });
}

// Whether after is text with the bytes of one run of whole lines taken out,
// and ok accepts that run; when equal lines make several runs possible, any
// one. (A CR that ends the line before the run and an LF that begins the
// line after it then meet: the bytes are those of the text, but the lines
// of after need not be.) A run at the end of a text without a final line
// end takes the line end before it too, so that the text still ends without
// one.
template <class Char, class Ok>
bool RemovedRunIs(View<Char> text, View<Char> after, Ok ok) {
    const std::vector<View<Char>> before = Lines(text);
    if (before.empty() || after.size() >= text.size()) return false;
    const auto offset = [&](std::size_t line) {
        return line == before.size() ? text.size() : static_cast<std::size_t>(before[line].data() - text.data());
    };
    const auto runFrom = [&](std::size_t first, std::size_t end) {
        return std::vector<View<Char>>(before.begin() + static_cast<std::ptrdiff_t>(first),
                                       before.begin() + static_cast<std::ptrdiff_t>(end));
    };
    const std::size_t removed = text.size() - after.size();
    std::size_t head = 0;
    while (head < after.size() && after[head] == text[head]) ++head;
    std::size_t tail = 0;
    while (tail < after.size() && after[after.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
    std::size_t end = 0;
    for (std::size_t first = 0; first < before.size() && offset(first) <= head; ++first) {
        while (end <= before.size() && offset(end) < offset(first) + removed) ++end;
        if (end <= before.size() && offset(end) == offset(first) + removed && text.size() - offset(end) <= tail &&
            ok(runFrom(first, end))) {
            return true;
        }
    }
    // The run at the end, with the line end before it: after is the text up
    // to the run's first line, without that line end.
    if (!LineEnd(before.back()).empty() || !text.starts_with(after)) return false;
    for (std::size_t first = 1; first < before.size(); ++first) {
        const std::size_t lineEnd = LineEnd(before[first - 1]).size();
        if (offset(first) == after.size() + lineEnd) return ok(runFrom(first, before.size()));
    }
    return false;
}

// Whether a run of lines of text (views into it) ends where text ends.
template <class Char>
bool EndsText(const std::vector<View<Char>>& run, View<Char> text) {
    return !run.empty() && run.back().data() + run.back().size() == text.data() + text.size();
}

// What a delete takes out: the entry's line alone; or, when they are the
// text's last two lines (removedAtEnd), the section's header exactly as
// "[section]" and the entry's line after it, with the entry read back from
// those lines alone.
template <class Char, class IsEntryLine>
bool IsDeletedEntry(const std::vector<View<Char>>& run, bool removedAtEnd, View<Char> section, View<Char> key,
                    const std::optional<Text<Char>>& value, IsEntryLine isEntryLine) {
    if (run.size() == 1) return isEntryLine(Content(run[0]));
    if (run.size() != 2 || !removedAtEnd || !isEntryLine(Content(run[1]))) return false;
    const Text<Char> header = Char('[') + Text<Char>(section) + Char(']');
    return Content(run[0]) == View<Char>(header) && IniRead(View<Char>(Join(run)), section, key) == value;
}

// ---- the checks ----

// Any text, any names: reading and deleting.
template <class Char>
void CheckAnyText(View<Char> text, View<Char> section, View<Char> key) {
    const std::optional<Text<Char>> value = IniRead(text, section, key);
    if (value) FUZZ_CHECK(value->find_first_of(LineBreak<Char>()) == Text<Char>::npos);
    if (IsBlankLine(text)) FUZZ_CHECK(!value);

    const Text<Char> deleted = IniDelete(text, section, key);
    FUZZ_CHECK((deleted == text) == !value);
    if (value) {
        const auto hasEquals = [](View<Char> line) { return line.find(Char('=')) != View<Char>::npos; };
        FUZZ_CHECK(RemovedRunIs(text, View<Char>(deleted), [&](const std::vector<View<Char>>& run) {
            return IsDeletedEntry(run, EndsText(run, text), section, key, value, hasEquals);
        }));
    }
}

// Write with names and a value as the header allows them, read back, write
// again, delete.
template <class Char>
void CheckWrite(View<Char> text, View<Char> section, View<Char> key, View<Char> value) {
    const std::optional<Text<Char>> old = IniRead(text, section, key);
    const Text<Char> written = IniWrite(text, section, key, value);
    const View<Char> w = written;
    FUZZ_CHECK(IniRead(w, section, key) == AsRead(value));
    FUZZ_CHECK(IniWrite(w, section, key, value) == written);

    // Every line but the entry's is kept, and new lines end in CR LF: what
    // text loses lies within one line, and each LF added comes with its CR.
    std::size_t head = 0;
    while (head < text.size() && head < w.size() && text[head] == w[head]) ++head;
    std::size_t tail = 0;
    while (tail < text.size() - head && tail < w.size() - head &&
           text[text.size() - 1 - tail] == w[w.size() - 1 - tail]) {
        ++tail;
    }
    FUZZ_CHECK(text.substr(head, text.size() - head - tail).find_first_of(LineBreak<Char>()) == View<Char>::npos);
    const Char lf[] = {'\n', 0};
    const View<Char> crlf = LineBreak<Char>();
    const std::ptrdiff_t newLines = Count(w, View<Char>(lf)) - Count(text, View<Char>(lf));
    FUZZ_CHECK(newLines >= 0 && newLines <= 3);
    FUZZ_CHECK(Count(w, crlf) - Count(text, crlf) == newLines);

    // The entry's line ends in "=" and the value; a delete takes it out again.
    Text<Char> assignment(1, Char('='));
    assignment += value;
    const auto isEntryLine = [&](View<Char> line) { return line.ends_with(View<Char>(assignment)); };
    const Text<Char> deleted = IniDelete(w, section, key);
    FUZZ_CHECK(RemovedRunIs(w, View<Char>(deleted), [&](const std::vector<View<Char>>& run) {
        return IsDeletedEntry(run, EndsText(run, w), section, key, std::optional<Text<Char>>(AsRead(value)),
                              isEntryLine);
    }));
    // A text without the entry comes back byte for byte, line ends and all,
    // a section of that name with nothing in it included.
    if (!old) FUZZ_CHECK(deleted == text);
}

// What a write gives a text that was there without the entry is never taken
// for a new file's text, so that a file holding one can be taken for a file
// made for the entry alone.
void CheckNewText(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    if (IniRead(text, section, key)) return;
    FUZZ_CHECK(!IniIsNewText(IniWrite(text, section, key, value), section, key));
}

template <class Char>
void CheckAll(View<Char> section, View<Char> key, View<Char> value, View<Char> text) {
    CheckAnyText(text, section, key);
    IniWrite(text, section, key, value);  // outside what the header allows: only no fault

    const Text<Char> goodSection = SectionName(section);
    const Text<Char> goodKey = KeyName(key);
    const Text<Char> goodValue = OneLine(value);
    CheckWrite(text, View<Char>(goodSection), View<Char>(goodKey), View<Char>(goodValue));
    if constexpr (std::is_same_v<Char, char>) {
        CheckNewText(text, goodSection, goodKey, goodValue);
        const std::string made = IniNewText(goodSection, goodKey, goodValue);
        FUZZ_CHECK(IniRead(made, goodSection, goodKey) == AsRead(View<Char>(goodValue)));
        FUZZ_CHECK(IniDelete(made, goodSection, goodKey).empty());
        FUZZ_CHECK(IniIsNewText(made, goodSection, goodKey));
    }
}

std::wstring Widen(std::string_view s) {
    std::wstring wide;
    for (const char c : s) wide += static_cast<wchar_t>(Unit(c));
    return wide;
}

template <class T>
std::optional<std::wstring> Widen(const std::optional<T>& s) {
    if (!s) return std::nullopt;
    return Widen(*s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t nul = rest.find('\0');
        part = rest.substr(0, nul);
        rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
    }
    const std::string_view section = parts[0], key = parts[1], value = parts[2], text = rest;
    CheckAll(section, key, value, text);

    const std::wstring wideSection = Widen(section), wideKey = Widen(key), wideValue = Widen(value),
                       wideText = Widen(text);
    CheckAll<wchar_t>(wideSection, wideKey, wideValue, wideText);

    // Without code page 936 characters the two forms are the same text.
    if (std::all_of(data, data + size, [](std::uint8_t b) { return b < 0x80; })) {
        FUZZ_CHECK(Widen(IniRead(text, section, key)) == IniRead(wideText, wideSection, wideKey));
        FUZZ_CHECK(Widen(IniWrite(text, section, key, value)) ==
                   IniWrite(wideText, wideSection, wideKey, wideValue));
        FUZZ_CHECK(Widen(IniDelete(text, section, key)) == IniDelete(wideText, wideSection, wideKey));
    }
    return 0;
}
