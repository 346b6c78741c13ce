# Sourced by the start-up benchmarks (scripts/bench.sh,
# scripts/startup-steps.sh).
#
# build_baselines BUILD_DIR compiles the two plain Win32 programs that
# folderlock.exe's start-up is set against, with plain compiler flags:
# BUILD_DIR/PlainWindows.exe (the same two windows, bench/PlainWindows.cpp,
# with the program's manifest) and BUILD_DIR/MinimalWindow.exe (one empty
# window). Run from the top of the checkout. Extra arguments go to the
# compiler for PlainWindows.exe.
build_baselines() {
    local build cxx=x86_64-w64-mingw32-g++-posix
    build=$(cd "$1" && pwd)
    shift
    "$cxx" -O2 -static -s -municode -mwindows bench/MinimalWindow.cpp -o "$build/MinimalWindow.exe"
    # The resource script names the manifest relative to its own folder.
    (cd bench && x86_64-w64-mingw32-windres PlainWindows.rc -O coff -o "$build/PlainWindows.res.o")
    "$cxx" -std=c++20 -O2 -static -s -municode -mwindows bench/PlainWindows.cpp "$build/PlainWindows.res.o" \
           -Isrc/platform/include "$@" -lgdi32 -o "$build/PlainWindows.exe"
}
