// Loads shell32.dll by its bare name with the default search, which looks in
// the program's own folder first: the load that a planted DLL wins.
#include <windows.h>

int wmain() { return LoadLibraryW(L"shell32.dll") ? 0 : 1; }
