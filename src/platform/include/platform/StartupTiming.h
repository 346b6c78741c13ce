// Timing marks of the start-up steps, for the timing build only
// (-DFOLDERLOCK_STARTUP_TIMING=ON). In every other build the calls are empty
// inline functions and nothing of this is in the program.
//
// StartupMark(step) notes the performance counter when the step named by
// step has ended (a string literal: only the pointer is kept). When the
// program first waits for input, StartupMarksWrite appends one line to the
// file named by the environment variable FOLDERLOCK_STARTUP_TIMES: the
// program's file name, then each step's name and its milliseconds since the
// previous mark, the first since the process was created
// ("folderlock.exe name=ms name=ms ..."); under Wine then the processor time
// the main thread has had so far and the time it waited for a processor ("cpu:ran=ms cpu:waited=ms").
#pragma once

#ifdef FOLDERLOCK_STARTUP_TIMING
void StartupMark(const char* step) noexcept;
void StartupMarksWrite() noexcept;
#else
inline void StartupMark(const char*) noexcept {}
inline void StartupMarksWrite() noexcept {}
#endif
