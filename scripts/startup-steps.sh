#!/usr/bin/env bash
# Where folderlock.exe's start-up time goes: folderlock_steps.exe, the
# program built from its own sources with bench/StartupSteps.cpp (which
# notes the performance counter when each step's system call returns and,
# when the program first waits for input, appends the steps' times to a
# file; the program's sources hold no timing code), is started RUNS times,
# taking turns with bench/PlainWindows.cpp (the same windows on plain Win32,
# built with the same StartupSteps.cpp) as scripts/bench.sh does; the script
# prints the median of each step, in milliseconds, as a Markdown table.
# StartupSteps.cpp tells which call ends each step.
# Under Wine the programs also note their main thread's processor time until
# idle (Linux's schedstat): steadier than the clock on a busy machine,
# though it leaves out the work wineserver and the X server do for them.
# "runtime" is the time from the process's creation until the C++ run-time
# initializes StartupSteps.cpp's statics: the loader, the manifest, the DLLs
# and their start-up code.
# Usage: scripts/startup-steps.sh [BUILD_DIR]     (default build/timing)
#   RUNS=31; NO_BUILD=1 takes the programs in BUILD_DIR as they are.
# Set up as scripts/bench.sh: both CJK fonts installed, WenQuanYi Micro Hei as
# the dialog font, the ANSI code page 936, a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/timing}
runs=${RUNS:-31}

if [ "${NO_BUILD:-0}" != 1 ]; then
    echo "building..." >&2
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -DFOLDERLOCK_BENCH=ON >/dev/null
    else
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
              -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DFOLDERLOCK_BENCH=ON >/dev/null
    fi
    cmake --build "$build" --target folderlock_steps folderlock_drive >/dev/null
    . scripts/lib/baselines.sh
    # The baseline timed by the same StartupSteps.cpp (scripts/bench.sh
    # builds it without).
    build_baselines "$build" -Itests bench/StartupSteps.cpp tests/win/ImportPatch.cpp src/platform/ProgramPath.cpp
fi
driver=$root/$build/tests/e2e/folderlock_drive.exe

. scripts/wine-session.sh
wine_session steps
wine_chinese
cp "$root/$build/bench/folderlock_steps.exe" "$prefix/drive_c/folderlock.exe"
cp "$root/$build/PlainWindows.exe" "$prefix/drive_c/PlainWindows.exe"
programs=('C:\folderlock.exe' 'C:\PlainWindows.exe')

# A warm-up start of each, not counted.
wine "$driver" --bench-startup 1 "${programs[@]}" >/dev/null 2>&1 || true

echo "start-up steps: $runs runs..." >&2
export FOLDERLOCK_STARTUP_TIMES='C:\startup-times.txt'
wine "$driver" --bench-startup "$runs" "${programs[@]}" >"$work/startup.out" 2>"$work/startup.err" || {
    cat "$work/startup.err" >&2
    exit 1
}
times=$prefix/drive_c/startup-times.txt
[ -s "$times" ] || { echo "error: the programs wrote no times (built without bench/StartupSteps.cpp?)" >&2; exit 1; }

# One column per program; a step that only one of them has is blank in the
# other's column.
tr -d '\r' <"$times" | awk -v driver="$(tr -d '\r' <"$work/startup.out")" '
function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function cell(p, key) { return (p SUBSEP key) in times ? sprintf("%.2f", median(times[p, key])) : "" }
{
    p = $1 == "folderlock.exe" ? 1 : 2
    delete seen
    total = 0
    for (f = 2; f <= NF; ++f) {
        split($f, kv, "=")
        name = kv[1]
        if (name ~ /^cpu:/) { cpu[p, name] = cpu[p, name] " " kv[2]; continue }
        key = ++seen[name] > 1 ? name "." seen[name] : name
        if (!(key in known)) { known[key] = 1; order[++steps] = key }
        times[p, key] = times[p, key] " " kv[2]
        total += kv[2]
    }
    totals[p] = totals[p] " " total
    ++lines[p]
}
END {
    printf "| Step (ms, median of %d and %d runs) | folderlock.exe | PlainWindows.exe |\n|---|---:|---:|\n", lines[1], lines[2]
    for (s = 1; s <= steps; ++s) printf "| %s | %s | %s |\n", order[s], cell(1, order[s]), cell(2, order[s])
    printf "| **process created until idle** | %.1f | %.1f |\n", median(totals[1]), median(totals[2])
    if ((1 SUBSEP "cpu:ran") in cpu) {
        printf "| processor time of the main thread until idle (Linux schedstat) | %.1f | %.1f |\n", median(cpu[1, "cpu:ran"]), median(cpu[2, "cpu:ran"])
        printf "| time it waited for a processor (the machine'"'"'s load) | %.1f | %.1f |\n", median(cpu[1, "cpu:waited"]), median(cpu[2, "cpu:waited"])
    }
    n = split(driver, d, "\n")
    for (i = 1; i <= n; ++i) {
        split(d[i], w, " ")
        if (w[1] != "STARTUP") continue
        start[w[2]] = sprintf("%s (quartiles %s, %s)", w[3], w[4], w[5])
        median_of[w[2]] = w[3]
        if (w[2] == 0) paired = sprintf("%s (quartiles %s, %s)", w[9], w[10], w[11])
    }
    printf "| CreateProcess until shown and idle, as the driver sees it | %s | %s |\n", start[0], start[1]
    printf "| Ratio: median of the rounds'"'"' ratios; of the medians | %s; %.3f | |\n", paired, median_of[0] / median_of[1]
}'
