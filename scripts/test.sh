#!/usr/bin/env bash
# Builds everything and runs every test:
#   build/native    portable core, native g++
#   build/sanitize  the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   build/fuzz      libFuzzer targets (clang), each fuzzed for a bounded time
#   build/windows   folderlock.exe and the Windows tests (MinGW-w64), run under Wine
#   then the release of the last commit, built twice in clean clones and compared
# At the end (also when a step fails) it prints the time of each step.
# Usage: scripts/test.sh
set -eu
cd "$(dirname "$0")/.."

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# Each step's name and seconds, printed on the way out.
steps=()
step_name= step_start=
step_end() {  # [what to add to the name]
    if [ -n "$step_name" ]; then
        steps+=("$(printf '%6d s  %s%s' $(($(date +%s) - step_start)) "$step_name" "${1:-}")")
        step_name=
    fi
}
step() {
    step_end
    step_name=$*
    step_start=$(date +%s)
    printf '\n==== %s\n' "$*"
}
run_start=$(date +%s)
report() {
    [ $? -eq 0 ] || step_end " (failed)"
    printf '\n==== time of each step\n'
    printf '%s\n' "${steps[@]}"
    printf '%6d s  in all\n' $(($(date +%s) - run_start))
}
trap report EXIT

step "packages (scripts/install-deps.sh)"
scripts/install-deps.sh

step "native build"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j "$jobs"
step "native tests"
ctest --test-dir build/native -j "$jobs"

step "sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFOLDERLOCK_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
step "sanitizer tests"
ctest --test-dir build/sanitize -j "$jobs"

step "fuzz build"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DFOLDERLOCK_FUZZ=ON -DFOLDERLOCK_TESTS=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
step "bounded fuzzing"
# The three fuzz targets run side by side for their fixed time, whatever the cores.
ctest --test-dir build/fuzz -j 4

step "Windows build"
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/windows -j "$jobs"
ls -l build/windows/folderlock.exe
step "Windows tests under Wine"
# Each test program runs in a Wine prefix, a Wine session and an Xvfb of its
# own, which fixtures start before it and end after it (tests/wine-prefix.sh).
ctest --test-dir build/windows -j "$jobs"

step "reproducible release: two builds of the last commit compared"
scripts/check-reproducible.sh

step_end
printf '\n==== all tests passed\n'
