#!/usr/bin/env bash
# check-exe.sh EXE OBJDUMP MAX_BYTES
# The program must run on a bare Windows: every DLL it imports is one of
# Windows' own (no MinGW runtime DLL such as libstdc++-6, libgcc_s_seh-1 or
# libwinpthread-1 next to it), and it must stay small (MAX_BYTES; 0 skips
# the size check). Its PE header keeps the hardening flags (ASLR with 64-bit
# addresses and its relocations, DEP, terminal-server aware) and holds no
# link time, which would make every build differ.
set -eu
exe=$1 objdump=$2 max=$3
status=0

dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')
if [ -z "$dlls" ]; then
    echo "FAIL: no import list read from $exe"
    exit 1
fi
allowed='^(kernel32|user32|gdi32|comctl32|shell32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
while IFS= read -r dll; do
    lower=$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')
    if printf '%s\n' "$lower" | grep -Eq "$allowed"; then
        echo "ok    $dll"
    else
        echo "FAIL  $dll is not a Windows system DLL"
        status=1
    fi
done <<<"$dlls"

header=$("$objdump" -p "$exe" | tr -d '\r')
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT TERMINAL_SERVICE_AWARE; do
    if printf '%s\n' "$header" | grep -Eq "^[[:space:]]+$flag\$"; then
        echo "ok    $flag"
    else
        echo "FAIL  $flag is not set"
        status=1
    fi
done
# Without relocations Windows cannot move the image: ASLR would do nothing.
if printf '%s\n' "$header" | grep -q 'relocations stripped'; then
    echo "FAIL  relocations stripped"
    status=1
fi

# The PE header's TimeDateStamp, read straight from the file: offset 8 into
# the header, whose offset stands at 0x3c.
u32() { od -An -tu4 -j"$1" -N4 "$exe" | tr -d ' '; }
stamp=$(u32 $(($(u32 60) + 8)))
if [ "$stamp" = 0 ]; then
    echo "ok    no time stamp in the PE header"
else
    echo "FAIL  time stamp $stamp in the PE header"
    status=1
fi

size=$(stat -c %s "$exe")
if [ "$max" -gt 0 ]; then
    if [ "$size" -lt "$max" ]; then
        echo "ok    size $size bytes (limit $max)"
    else
        echo "FAIL  size $size bytes, limit $max"
        status=1
    fi
fi
exit $status
