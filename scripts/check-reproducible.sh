#!/usr/bin/env bash
# Builds the release of the last commit (HEAD) twice, from two clean clones in
# folders whose paths differ in length, the second as if three days later and
# in another time zone, and compares folderlock.exe, the zip and SHA256SUMS
# byte for byte. Also checks that neither build folder's path is written
# into the exe. Prints the time the two builds took.
set -eu
cd "$(dirname "$0")/.."
command -v faketime >/dev/null || scripts/install-deps.sh
work=$(mktemp -d /tmp/folderlock-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT
commit=$(git rev-parse HEAD)
first=$work/a
second=$work/second-clone-in-a-longer-folder
for clone in "$first" "$second"; do
    git clone -q --no-checkout . "$clone"
    git -C "$clone" checkout -q "$commit"
done

start=$(date +%s)
TZ=UTC "$first/scripts/release.sh" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
# The clock moved on by three days (faketime, preloaded into every program of
# the build) and another time zone.
TZ=Asia/Shanghai FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '+3d' "$second/scripts/release.sh" \
    >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
seconds=$(($(date +%s) - start))

status=0
zip=$(cd "$first/build/release" && ls folderlock-*.zip)
for file in folderlock.exe "$zip" SHA256SUMS; do
    if cmp "$first/build/release/$file" "$second/build/release/$file"; then
        echo "ok    $file is the same in both builds"
    else
        echo "FAIL  $file differs between the builds"
        status=1
    fi
done
if { strings -a "$first/build/release/folderlock.exe"; strings -a -el "$first/build/release/folderlock.exe"; } |
    grep -F "$work"; then
    echo "FAIL  the build folder's path is in folderlock.exe"
    status=1
else
    echo "ok    no build path in folderlock.exe"
fi
cat "$first/build/release/SHA256SUMS"
echo "two release builds: ${seconds} s"
exit $status
