// Loading only Windows' own libraries. A program that people download and
// start from their Downloads folder must not pick up a DLL that someone put
// beside it under a system library's name (DLL planting): Windows looks in
// the program's own folder before the system folder.
#pragma once

#include <windows.h>

// Makes the system folder the only place where the libraries loaded from now
// on (and their dependencies) are searched. Windows 7 without its update
// KB2533623 lacks the call: the program then relies on LoadSystemLibrary for
// what it loads itself.
void RestrictLibrarySearchToSystemFolder();

// Loads a DLL of Windows by its file name (L"shell32.dll") from the system
// folder only, never from the program's folder or the current directory.
// nullptr on failure, with GetLastError set.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
