// folderlock-probe.dll: a library that no system folder holds. Put beside a
// program or into its current folder, it is found only by a search that
// looks there; the library-loading tests load it by its bare name to see
// which folders a load searches. Loading it does nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
