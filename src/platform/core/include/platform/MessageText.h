// Laying out a message box's text so that the box fits the screen, whatever
// path the text names. A message box grows as wide as its longest line, and
// the system breaks a line only at a blank (Wine) or also between Chinese
// characters: a long path without blanks makes a box wider than any screen.
//
// So a line wider than the room is broken first where a reader expects it:
// after a path separator ("\" or "/"), at a blank, or next to a Chinese
// character (not before a closing mark such as "，" or "”", not after an
// opening one); a run with no such place is broken where the room ends. The
// whole path stays on screen, every character of it, in the order written.
// Only when even the broken lines would be taller than the room are lines
// left out: the middle lines of the longest paragraph give way to one line
// "…", so that its beginning (the drive and the first folders) and its end
// (the last folders and the rest of the sentence) stay. Pure text, no window
// system: the caller measures.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The width in pixels of one line of text in the box's font.
using MeasureLine = std::function<int(std::wstring_view)>;

// The width of the widest run of text that the system's message box cannot
// break: characters between blanks and line ends, none of them Chinese. A
// box is as wide as this at least; where it is wider than the screen allows,
// FitMessageText is needed.
int WidestUnbreakableRun(std::wstring_view text, const MeasureLine& measure);

// text with line breaks ("\n") added so that no line is wider than maxWidth,
// and with at most maxLines lines where that can be had by leaving out the
// middle of paragraphs. A text that fits is returned as it is.
std::wstring FitMessageText(std::wstring_view text, const MeasureLine& measure, int maxWidth, int maxLines);
