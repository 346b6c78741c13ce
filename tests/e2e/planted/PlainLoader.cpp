// Loads a library by its bare name (shell32.dll, or the name given as the
// one argument) with the default search, which looks in the program's own
// folder first: the load that a planted DLL wins. Exit code 0: loaded.
#include <windows.h>

int wmain(int argc, wchar_t** argv) { return LoadLibraryW(argc > 1 ? argv[1] : L"shell32.dll") ? 0 : 1; }
