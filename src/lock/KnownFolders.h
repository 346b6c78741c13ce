// The paths that the system gives for the known folders of the refusal table
// (lock/Refusals.h): where the user or an administrator moved each one, and
// a missing one without making it.
//
// Asking shell32 for them costs: loading it, then several registry reads for
// each of the 39 folders (about 15 ms in all under Wine), and each click on
// the lock button is the first lock of its process. So the paths are read
// once per process, ahead of the lock where the window that locks asks for
// it (ReadKnownFolderPathsAhead, while the user types the password), and read
// again whenever the system's record of where they are has changed since:
// the User Shell Folders keys of the user and of the machine, which moving a
// known folder writes. Only the paths are kept; the disk is asked about them
// at every lock.
#pragma once

#include <string>
#include <vector>

// One path per row of refusal::kRows, in its order: the known folder's path,
// "" for a row of another source and for a folder the system names none.
std::vector<std::wstring> KnownFolderPaths();

// Starts reading them on a thread of the system's pool; a KnownFolderPaths
// call meanwhile waits for that reading and takes its result.
void ReadKnownFolderPathsAhead();
