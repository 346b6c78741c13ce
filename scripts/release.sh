#!/usr/bin/env bash
# scripts/release.sh [BUILD_DIR]
# Builds the release: folderlock.exe optimised for size and stripped, the
# same build configuration that the tests run (MinSizeRel), packed with the
# user guide (its pictures inside it) and the licence (LICENSE.txt) into
# BUILD_DIR/folderlock-<version>-win64.zip (BUILD_DIR: build/release), with
# SHA256SUMS of the zip and the exe beside it. The build is reproducible:
# built from the same commit anywhere, at any time, the files are the same
# byte for byte (scripts/check-reproducible.sh shows it).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${1:-build/release}
# Times in the zip: those of the last commit, not of the build.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# No link-time optimisation: it saves a few kilobytes but g++ 12 (MinGW-w64)
# stops with an internal compiler error on this code, and without it the
# release is built exactly as the tested program is.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DFOLDERLOCK_TESTS=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build "$build" --target release_zip
ls -l "$build/folderlock.exe" "$build"/folderlock-*.zip
cat "$build/SHA256SUMS"
