// The text of an INI (private-profile) file, read and edited the way the
// system's profile calls treat it, as plain text with no file access:
//
//  - a line is ended by LF, CR LF or a CR alone;
//  - "[name]" opens a section (text after the first "]" is ignored);
//  - "name=value" is an entry; other lines are kept but never read;
//  - section and entry names are compared without regard to ASCII letter case
//    and without their surrounding blanks; a value loses its surrounding
//    blanks, and then one pair of matching quotes (' or ") around it;
//  - only the first section of a name counts, and in it the first entry.
//
// The narrow texts are bytes in code page 936 (GBK): a double-byte character
// is never split, so a second byte that happens to be "]" or a letter is not
// taken for one. The wide texts are UTF-16, for files that begin with a
// UTF-16 byte order mark (the caller strips and restores the mark).
//
// An edit changes only the lines of its one entry (and the section header
// that the entry needs or no longer needs) and keeps every other byte. New
// lines end in CR LF. Names and values are single lines. Whether the text
// ends in a line break is kept too: a line added after a last line without
// one, or to the empty text, goes after a new CR LF (none in the empty text)
// and gets none of its own, and removing lines at the end of such a text
// takes the line break before them. So adding an entry and removing it again
// gives the text back byte for byte, whatever it held: nothing, blanks, or a
// section of that name with nothing in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of section/key, or nullopt when the section or the key is missing.
std::optional<std::string> IniRead(std::string_view text, std::string_view section, std::string_view key);
std::optional<std::wstring> IniRead(std::wstring_view text, std::wstring_view section, std::wstring_view key);

// text with section/key set to value. A present entry keeps its line up to
// and including "=" and gets the new value after it; a missing one is added
// as "key=value" after the last non-blank line of its section; a missing
// section is added at the end as "[section]" and "key=value" (the empty text
// becomes "[section]" CR LF "key=value", without a final line end). Where the
// section's header, exactly "[section]", is the text's last line, the entry
// is added as "key =value": the blank, which no reader of the value sees,
// tells IniDelete that the header was there before. Writing the value
// that is there already gives text back unchanged.
std::string IniWrite(std::string_view text, std::string_view section, std::string_view key, std::string_view value);
std::wstring IniWrite(std::wstring_view text, std::wstring_view section, std::wstring_view key,
                      std::wstring_view value);

// text without the line of section/key (unchanged when there is none). The
// section's header goes too only when it and the entry are the text's last
// two lines in the form IniWrite adds a missing section in: exactly
// "[section]", then "key=..." (with any line ends). No other line goes.
std::string IniDelete(std::string_view text, std::string_view section, std::string_view key);
std::wstring IniDelete(std::wstring_view text, std::wstring_view section, std::wstring_view key);

// The text of a new file holding only section/key: exactly "[section]" CR LF
// "key=value" CR LF, as the system's profile calls write it.
std::string IniNewText(std::string_view section, std::string_view key, std::string_view value);

// Whether text is such a new file's text: "[section]" and the entry's line
// and nothing else, the entry's line ended (by CR LF, or by another line end
// after an editor changed them). IniWrite never gives such a text for a text
// that was there without the entry, the empty text included (its entry gets
// no final line end), so a file holding one was made for the entry alone.
bool IniIsNewText(std::string_view text, std::string_view section, std::string_view key);
