#!/usr/bin/env bash
# Builds folderlock.exe and runs it under Wine, in the prefix build/run-prefix
# (made on first use, with a CJK font for the Chinese texts).
#
#   scripts/run.sh            with an X display: starts the program on a demo
#                             folder C:\Demo\照片 (made when missing; when it is
#                             locked, the decrypt window opens on it).
#                             Without a display: runs the demonstration on a
#                             virtual display (Xvfb) and ends by itself.
#   scripts/run.sh --demo     the demonstration on this display, visibly.
#   scripts/run.sh PATH...    starts the program with these arguments
#                             ('C:\Data\Photos'; a final "." opens the locked
#                             folder); needs a display.
#
# The demonstration drives the real program through its main job with the
# end-to-end tests' driver (folderlock_demo, tests/e2e/tool/Demo.cpp): C:\Demo\照片
# is made afresh with one file, locked through the encrypt window, checked on
# disk, then unlocked through the decrypt window after a wrong password, and
# its file compared with what it held before. Each step prints one line.
# Each window is saved as a picture under build/demo/ (1-encrypt-window.png
# ...), and the whole sequence as build/demo/sequence.png. The exit status is
# 0 when every step held, else the number of the step that failed (its line
# says why; build/demo/failure.png shows the screen at that moment). Nothing is
# left running: the prefix's Wine processes end (wineserver -k) and the
# virtual display is stopped.
set -eu
cd "$(dirname "$0")/.."
root=$PWD

mode=program
if [ "${1:-}" = --demo ]; then
    mode=demo-visible
    shift
    if [ -z "${DISPLAY:-}" ]; then
        echo "error: --demo shows the demonstration on this display, but there is none (DISPLAY is not set);" \
             "scripts/run.sh alone runs it on a virtual one" >&2
        exit 2
    fi
elif [ -z "${DISPLAY:-}" ]; then
    if [ $# -gt 0 ]; then
        echo "error: no X display to show the program on (DISPLAY is not set);" \
             "scripts/run.sh without arguments runs the demonstration on a virtual display" >&2
        exit 2
    fi
    mode=demo-virtual
fi
if [ "$mode" != program ] && [ $# -gt 0 ]; then
    echo "usage: scripts/run.sh [--demo | PATH...]" >&2
    exit 2
fi

scripts/install-deps.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
if [ "$mode" = program ]; then
    cmake --build build/windows --target folderlock
else
    cmake --build build/windows --target folderlock folderlock_demo
fi
prefix=$root/build/run-prefix
[ -d "$prefix" ] || tests/wine-prefix.sh setup "$prefix"
# Wine draws the caption buttons with Marlett, which it finds only in the
# prefix's own font folder (fonts-wine); without it they show letters.
fonts=$prefix/drive_c/windows/Fonts
[ -f "$fonts/marlett.ttf" ] || { mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"; }
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$mode" = program ]; then
    if [ $# -eq 0 ]; then
        demo=$prefix/drive_c/Demo/照片
        if [ ! -d "$demo" ] && [ ! -d "$demo." ]; then
            mkdir -p "$demo" && echo "a holiday picture" >"$demo/holiday.jpg"
        fi
        if [ -d "$demo." ]; then set -- 'C:\Demo\照片.'; else set -- 'C:\Demo\照片'; fi
    fi
    exec wine build/windows/folderlock.exe "$@"
fi

# ---- The demonstration.

. scripts/wine-session.sh
out=$root/build/demo
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc  # fonts-wqy-microhei: Chinese in the sequence picture
work=$(mktemp -d /tmp/folderlock-demo.XXXXXX)
finish() {
    wineserver -k 2>/dev/null || true
    xvfb_stop
    rm -rf "$work"
}
trap finish EXIT
# Text for ImageMagick's caption: and -label, which read "\" and "%" as escapes.
magick_text() {
    local text=${1//\\/\\\\}
    printf '%s' "${text//%/%%}"
}
rm -rf "$out"
mkdir -p "$out"

if [ "$mode" = demo-virtual ]; then
    echo "no X display: running the demonstration on a virtual one (Xvfb)" >&2
    xvfb_start "$work"
    pause=0
else
    pause=1500  # time to look at each step
fi

# The pictures show what a Chinese Windows shows, as scripts/screenshots.sh
# does: Noto Sans CJK SC behind the UI font names (its line is as tall as the
# Chinese Windows UI font's) and Wine's own texts in Chinese (a zh_CN locale:
# the message box button reads 确定).
{
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
    for name in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "MS Sans Serif" "Segoe UI" "Microsoft YaHei UI"; do
        printf '"%s"="Noto Sans CJK SC"\n' "$name"
    done
} >"$work/fonts.reg"
wine regedit "$work/fonts.reg"
wineserver -w 2>/dev/null || true
tests/win/zh-locale.sh "$work/locale" >/dev/null
wineserver -k 2>/dev/null || true  # the next Wine session starts in Chinese

started=$EPOCHREALTIME
# The tool asks for each picture on its output and waits for a line on its
# input before it goes on (see Demo.cpp).
coproc demo_tool {
    exec env LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8 \
        wine build/windows/tests/e2e/folderlock_demo.exe "$root/build/windows/folderlock.exe" --pictures --pause "$pause" 2>&1
}
# Own copies of the pipe's ends: bash drops demo_tool once the tool has ended.
exec {from_tool}<&"${demo_tool[0]}" {to_tool}>&"${demo_tool[1]}"
sequence=()   # montage arguments: -label TEXT FILE, in order
pending=()    # pictures of the step under way, labelled when its line comes
step=0 code=
while IFS= read -r -t 60 line <&"$from_tool"; do
    line=${line%$'\r'}
    case $line in
    "PICTURE "*)
        read -r _ name left top right bottom <<<"$line"
        import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/$name.png"
        pending+=("$out/$name.png")
        echo >&"$to_tool"
        ;;
    "END "*)
        code=${line#END }
        break
        ;;
    "["*)
        echo "$line"
        step=$((step + 1))
        title=${line%%: *}
        if [ ${#pending[@]} -eq 0 ]; then
            # A step on the disk: its line, as a card in the sequence.
            convert -background white -fill black -font "$font" -pointsize 13 -size 330x \
                    caption:"$(magick_text "${line#*: }")" -bordercolor white -border 8 "$work/card-$step.png"
            pending=("$work/card-$step.png")
        fi
        for picture in "${pending[@]}"; do sequence+=(-label "$(magick_text "$title")" "$picture"); done
        pending=()
        ;;
    *)
        echo "$line"
        ;;
    esac
done
seconds=$(awk "BEGIN { print $EPOCHREALTIME - $started }")

if [ -z "$code" ]; then
    echo "error: the demonstration stopped without finishing (no answer for 60 s)" >&2
    import -window root "$out/failure.png" 2>/dev/null || true
    exit 99
fi
if [ "$code" != 0 ]; then
    import -window root "$out/failure.png" 2>/dev/null || true
    echo "demonstration failed at step $code after ${seconds%.*} s; the screen then: $out/failure.png" >&2
    exit "$code"
fi
montage -font "$font" -pointsize 13 "${sequence[@]}" -tile 5x -geometry +10+10 -background white \
        "$out/sequence.png"
printf 'demonstration: every step held, %.1f s; pictures in %s, the whole sequence in %s\n' \
       "$seconds" "${out#$root/}" "${out#$root/}/sequence.png"
