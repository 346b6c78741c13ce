// The program's argument rule: how a command line splits into arguments and
// which one names the folder. Portable; works on whole UTF-16 characters.
//
// Splitting:
//  - arguments are separated by runs of characters with codes 1 to 32;
//  - a double quote opens a quoted stretch that runs to the next double quote
//    or to the end of the line; separators inside it belong to the argument,
//    the quotes are dropped; touching quoted and unquoted stretches form one
//    argument;
//  - a pair of double quotes at the start of an argument is skipped, so ""
//    alone counts as no argument;
//  - the list stops at the first empty argument.
// The first element is the program name, as the line holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

// Whether path is a full path: a drive and a separator (C:\, C:/), or a path
// that starts with two separators (\\server\share, \\?\C:\).
bool IsFullPath(std::wstring_view path);

// The command line as start-up reads it, once: the windows and the choice of
// window take what they need from here, never from the line again.
// splitPath: whether the folder path was most likely typed without its
// quotes: more than one argument after the program name, and the last one
// not a full path (C:\t\My Folder split into "C:\t\My" and "Folder"). Taken
// alone, the last piece would name a folder in the current folder, another
// one. A single argument, relative or not, is no such case.
struct StartArguments {
    std::vector<std::wstring> arguments;  // those after the program name
    std::wstring path;                    // the last of them ("" without one)
    bool splitPath = false;               // path names another folder (above)
    bool operator==(const StartArguments&) const = default;
};
StartArguments ReadStartArguments(std::wstring_view line);
