#!/usr/bin/env bash
# Performance figures of folderlock.exe, printed as a Markdown table (for the
# README). Measured, not asserted: no test fails on a figure.
#   start-up  from CreateProcess until the window is visible and the program
#             waits for input, folderlock.exe next to two plain Win32 programs,
#             taking turns under the same Wine (RUNS rounds, each program once
#             a round, each start 0.3 s after the last program ended: the
#             median and the quartiles of each, and the ratios): one that builds the same two windows and 13 controls with the
#             same icon and manifest and nothing else
#             (bench/PlainWindows.cpp), and one that only opens a
#             window (bench/MinimalWindow.cpp); the ratio to the first
#             is the median of the rounds' own ratios, steadier on a busy
#             machine than the ratio of the medians (both are printed, and
#             the rounds' times are kept in BUILD_DIR/startup-rounds.txt).
#             Set up as the layout tests see a Chinese Windows: WenQuanYi
#             Micro Hei and Noto Sans CJK SC installed, WenQuanYi Micro Hei
#             behind the dialog font names, the ANSI code page 936;
#   lock      LockFolder, then UnlockFolder (which removes the record), called
#             from the lock library directly (bench/LockBench.cpp) on
#             an empty folder and on one with 20,000 small files and a 1 GB
#             (sparse) file; median of LOCK_RUNS runs, and the ratio; the lock
#             of the 20,000 files against creating one new file there (under
#             Wine each lookup of a name that does not exist yet reads the
#             whole folder: a ratio near 1 means the lock makes one such
#             lookup, near 2 two); lock + unlock of the empty folder against
#             creating one file and renaming the folder there and back; the
#             first lock of a process apart: with nothing read ahead (it
#             loads shell32 and asks it for the shell folders' places), and,
#             median of 5 fresh processes, after the read-ahead that the
#             encrypt window starts when it opens (lock_bench --prepared,
#             which waits one second, as typing the password does); with strace, the listings of the 20,000-entry
#             folder that one lock and one unlock read, and how many system
#             calls name the folder itself (how often the operation looks it up);
#   memory    peak working set of each program with its window open;
#   file      size of the release folderlock.exe and the DLLs it imports.
# Usage: scripts/bench.sh [BUILD_DIR]     (default build/bench)
#   RUNS=31 LOCK_RUNS=7; NO_BUILD=1 takes the programs in BUILD_DIR as they are;
#   ONLY=lock measures the lock figures alone (no start-up rounds), ONLY=startup
#   the start-up figures alone.
# scripts/startup-steps.sh tells where folderlock.exe's start-up time goes.
# Builds with -DFOLDERLOCK_BENCH=ON (MinGW, MinSizeRel, as the release), runs
# under Wine in a throwaway prefix with the tests' settings, on a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/bench}
runs=${RUNS:-31}
lock_runs=${LOCK_RUNS:-7}
objdump=x86_64-w64-mingw32-objdump

if [ "${NO_BUILD:-0}" != 1 ]; then
    echo "building..." >&2
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -DFOLDERLOCK_BENCH=ON >/dev/null
    else
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
              -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DFOLDERLOCK_BENCH=ON >/dev/null
    fi
    cmake --build "$build" --target folderlock folderlock_drive lock_bench >/dev/null
    . scripts/lib/baselines.sh
    build_baselines "$build"
fi
for font in "WenQuanYi Micro Hei" "Noto Sans CJK SC"; do
    fc-list | grep -q "$font" || { echo "error: the font $font is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
exe=$root/$build/folderlock.exe
plain=$root/$build/PlainWindows.exe
minimal=$root/$build/MinimalWindow.exe
driver=$root/$build/tests/e2e/folderlock_drive.exe
lock_bench=$root/$build/bench/lock_bench.exe

. scripts/wine-session.sh
wine_session bench
wine_chinese

# The driver starts only programs inside the prefix.
cp "$exe" "$prefix/drive_c/folderlock.exe"
cp "$plain" "$prefix/drive_c/PlainWindows.exe"
cp "$minimal" "$prefix/drive_c/MinimalWindow.exe"
programs=('C:\folderlock.exe' 'C:\PlainWindows.exe' 'C:\MinimalWindow.exe')

# One warm-up start of each, so that the first timed run does not pay for
# Wine loading its own DLLs from disk.
wine "$driver" --bench-startup 1 "${programs[@]}" >/dev/null 2>&1 || true

only=${ONLY:-}
start_app=- start_plain=- start_min=- start_paired=- peak_app=- peak_plain=- load_before=- load_after=-
spread() { echo "-"; }
if [ "$only" != lock ]; then
echo "start-up: $runs rounds..." >&2
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
wine "$driver" --bench-startup "$runs" "${programs[@]}" >"$work/startup.out" 2>"$work/startup.err" || {
    cat "$work/startup.err" >&2
    exit 1
}
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
tr -d '\r' <"$work/startup.out" | awk '$1 == "ROUND" { print $2, $3, $4 }' >"$root/$build/startup-rounds.txt"
# STARTUP i median q1 q3 min max peak paired paired-q1 paired-q3
startup() { tr -d '\r' <"$work/startup.out" | awk -v i="$1" -v f="$2" '$1 == "STARTUP" && $2 == i { print $f }'; }
spread() { echo "quartiles $(startup "$1" 4)–$(startup "$1" 5), min $(startup "$1" 6), max $(startup "$1" 7)"; }
start_app=$(startup 0 3) peak_app=$(startup 0 8)
start_paired="$(startup 0 9) (quartiles $(startup 0 10)–$(startup 0 11))"
start_plain=$(startup 1 3) peak_plain=$(startup 1 8)
start_min=$(startup 2 3)
fi

listings=- floor_listings=- unlock_listings=- lock_names=- unlock_names=- files=- prepared=-
: >"$work/lock.out"
if [ "$only" != startup ]; then
echo "lock and unlock: $lock_runs runs each..." >&2
bench=$prefix/drive_c/bench
mkdir -p "$bench/empty" "$bench/full" "$bench/big"
# 20,000 files of 100 bytes, and one sparse 1 GB file; and the 1 GB file alone.
head -c 2000000 /dev/urandom | split -b 100 -a 5 -d - "$bench/full/file"
truncate -s 1G "$bench/full/big.bin" "$bench/big/big.bin"
files=$(find "$bench/full" -type f | wc -l)
wine "$lock_bench" "$lock_runs" 'C:\bench\empty' 'C:\bench\full' 'C:\bench\big' >"$work/lock.out" 2>"$work/lock.err" || {
    cat "$work/lock.err" >&2
    exit 1
}
# The first lock of fresh processes after the window's read-ahead.
prepared_runs=()
for _ in 1 2 3 4 5; do
    prepared_runs+=("$(wine "$lock_bench" --prepared 'C:\bench\empty' 2>/dev/null | tr -d '\r' | awk '$1 == "PREPARED" { print $2 }')")
done
prepared=$(printf '%s\n' "${prepared_runs[@]}" | sort -n | sed -n 3p)
# How many times one lock reads the whole listing of the 20,000-entry folder,
# next to creating one new file there: the directory entries that the
# process reads (getdents64, counted by strace) beyond those of a run that
# does nothing, divided by the folder's size. Under Wine each lookup of a
# name that does not exist yet is one such read.
if command -v strace >/dev/null; then
    entries() {
        strace -f -qq -e trace=getdents64 -o "$work/trace" wine "$lock_bench" --once "$1" 'C:\bench\full' >/dev/null 2>&1 || true
        awk '{ if (match($0, /\/\* [0-9]+ entries/)) n += substr($0, RSTART + 3, RLENGTH - 11) } END { print n + 0 }' "$work/trace"
    }
    # The system calls whose path is the folder itself, plain or locked.
    names() {
        strace -f -qq -e trace=%file -o "$work/trace" wine "$lock_bench" --once "$1" 'C:\bench\full' >/dev/null 2>&1 || true
        grep -cE '"[^"]*/bench/full\.?"' "$work/trace" || true
    }
    none=$(entries none)
    locked_entries=$(entries lock)
    unlocked_entries=$(entries unlock)
    floor_entries=$(entries floor)
    lock_names=$(names lock)
    unlock_names=$(names unlock)
    listings=$(awk -v a="$locked_entries" -v b="$none" -v n="$files" 'BEGIN { printf "%.2f", (a - b) / n }')
    unlock_listings=$(awk -v a="$unlocked_entries" -v b="$none" -v n="$files" 'BEGIN { printf "%.2f", (a - b) / n }')
    floor_listings=$(awk -v a="$floor_entries" -v b="$none" -v n="$files" 'BEGIN { printf "%.2f", (a - b) / n }')
fi
fi

lock() { tr -d '\r' <"$work/lock.out" | awk -v i="$1" -v f="$2" '$1 == "LOCK" && $2 == i { print $f }'; }
floor() { tr -d '\r' <"$work/lock.out" | awk -v i="$1" '$1 == "FLOOR" && $2 == i { print $3 }'; }
pair() { tr -d '\r' <"$work/lock.out" | awk -v i="$1" '$1 == "PAIR" && $2 == i { print $3 }'; }
# least() INDEX FIELD: 3 lock, 4 unlock, 5 lock + unlock, 6 floor, 7 pair.
least() { tr -d '\r' <"$work/lock.out" | awk -v i="$1" -v f="$2" '$1 == "MIN" && $2 == i { print $f }'; }
first=$(tr -d '\r' <"$work/lock.out" | awk '$1 == "FIRST" { print $2 }')

size=$(stat -c %s "$exe")
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r' | paste -sd ' ' | sed 's/ /, /g')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
ratio3() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }

table() {
cat <<EOF

Measured $(date +%Y-%m-%d) under $(wine --version 2>/dev/null) on $(nproc) CPU(s), Xvfb, no window manager;
load average before the start-up rounds $load_before, after them $load_after.

| Figure | folderlock.exe | Baseline | Ratio |
|---|---:|---:|---:|
| Start-up until the window is shown and idle, median of $runs rounds (ms) | $start_app ($(spread 0)) | $start_plain ($(spread 1)), the same windows on plain Win32 | $start_paired, median of the rounds' ratios; $(ratio3 "$start_app" "$start_plain"), ratio of the medians |
| Start-up, against a program that opens one empty window (ms) | $start_app | $start_min ($(spread 2)), minimal window | $(ratio "$start_app" "$start_min") |
| Peak working set, window open (KiB) | $peak_app | $peak_plain, the same windows on plain Win32 | $(ratio "$peak_app" "$peak_plain") |
| Lock + unlock, empty folder, median of $lock_runs (ms) | $(lock 0 5) (lock $(lock 0 3), unlock $(lock 0 4)) | $(pair 0), one file created and deleted, the folder renamed and back | $(ratio "$(lock 0 5)" "$(pair 0)") |
| First lock of a process after the encrypt window's read-ahead, empty folder, median of 5 processes (ms) | $prepared | $(lock 0 3), the median lock | $(ratio "$prepared" "$(lock 0 3)") |
| First lock of a process with nothing read ahead, empty folder (ms) | $first | $(lock 0 3), the median lock | $(ratio "$first" "$(lock 0 3)") |
| Lock + unlock, one 1 GB file, median of $lock_runs (ms) | $(lock 2 5) (lock $(lock 2 3), unlock $(lock 2 4)) | $(lock 0 5), empty folder | $(ratio "$(lock 2 5)" "$(lock 0 5)") |
| Lock + unlock, $files files / 1 GB, median of $lock_runs (ms) | $(lock 1 5) (lock $(lock 1 3), unlock $(lock 1 4)) | $(lock 0 5), empty folder | $(ratio "$(lock 1 5)" "$(lock 0 5)") |
| Create + delete one new file among $files files: the floor of any record write (ms) | $(floor 1) | $(floor 0), empty folder | $(ratio "$(floor 1)" "$(floor 0)") |
| Lock alone among $files files, against that floor (ms) | $(lock 1 3) | $(floor 1), one new file | $(ratio "$(lock 1 3)" "$(floor 1)") |
| The same, the least of $lock_runs runs each (ms) | $(least 1 3) | $(least 1 6), one new file | $(ratio "$(least 1 3)" "$(least 1 6)") |
| Lock + unlock, empty folder, the least of $lock_runs runs each (ms) | $(least 0 5) (lock $(least 0 3), unlock $(least 0 4)) | $(least 0 7), one file created and deleted, the folder renamed and back | $(ratio "$(least 0 5)" "$(least 0 7)") |
| Whole listings of the $files-entry folder read by one lock (strace) | $listings | $floor_listings, one new file | |
| Whole listings of the $files-entry folder read by one unlock (strace) | $unlock_listings | $floor_listings, one new file | |
| System calls naming the folder itself, one lock / one unlock (strace) | $lock_names / $unlock_names | | |
| Size of folderlock.exe (bytes) | $size | | |
| Imported DLLs | $dlls | | |
EOF
}
if [ "$only" = startup ]; then
    table | grep -vE '^\| (Lock|First lock|Create|The same|Whole listings|System calls)'
else
    table
fi
