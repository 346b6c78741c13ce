// Loading only Windows' own libraries. A program that people download and
// start from their Downloads folder must not pick up a DLL that someone put
// beside it under a system library's name (DLL planting): Windows looks in
// the program's own folder before the system folder.
#pragma once

#include <windows.h>

#include <type_traits>

// Makes the system folder the only place where the libraries loaded from now
// on (and their dependencies) are searched. Windows 7 without its update
// KB2533623 lacks the call: the program then relies on LoadSystemLibrary for
// what it loads itself.
void RestrictLibrarySearchToSystemFolder();

// Loads a DLL of Windows by its file name (L"shell32.dll") from the system
// folder only, never from the program's folder or the current directory.
// nullptr on failure, with GetLastError set.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// A function of module looked up by name, as the pointer type Function the
// caller declares for it (one that a linked call would have); nullptr when
// module is nullptr or has no such function (an older Windows). The one place
// where GetProcAddress's untyped result is cast.
template <class Function>
Function ModuleFunction(HMODULE module, const char* name) {
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
                  "Function must be a pointer to a function");
    if (!module) return nullptr;
    // Through a plain function pointer: a cast between two function pointer
    // types, which no compiler warns about (FARPROC's own type would).
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
