#!/usr/bin/env bash
# Pictures of the program for the README, at 100 % (96 DPI) and 150 % (144 DPI):
#   docs/screenshots/encrypt.png, encrypt-150.png   the encrypt window, both passwords typed
#   docs/screenshots/decrypt.png, decrypt-150.png   the decrypt window on a locked folder
#   docs/screenshots/message.png, message-150.png   the decrypt window with its wrong-password box
#   docs/screenshots/locked-folder.png              a locked folder beside plain ones, as a file manager lists it
# Usage: scripts/screenshots.sh [BUILD_DIR]     (default build/windows)
# Builds folderlock.exe and the driving tool folderlock_drive.exe there (MinGW,
# MinSizeRel; NO_BUILD=1 takes them as they are), runs them under Wine in a throwaway
# prefix with the tests' settings (no window manager wait) on a private Xvfb
# display, and captures the screen with ImageMagick's import, cropped to the
# window. The driver leaves the program on screen and prints the window's
# rectangle ("folderlock_drive --show ..."). The prefix is set up to look like a
# Chinese Windows: Noto Sans CJK SC behind the UI font names (its line is as
# tall as the Chinese Windows UI font's), Wine's own texts in Chinese (a
# zh_CN locale: the message box button reads 确定), and Wine's Marlett font in
# C:\windows\Fonts, without which the caption buttons are drawn as letters.
# The driver takes only paths inside the prefix, so the program is copied
# there first.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows}
out=$root/docs/screenshots

if [ "${NO_BUILD:-0}" != 1 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
              -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
    fi
    cmake --build "$build" --target folderlock folderlock_drive >/dev/null
fi
exe=$root/$build/folderlock.exe
driver=$root/$build/tests/e2e/folderlock_drive.exe

. scripts/wine-session.sh
wine_session screenshots
mkdir -p "$out" "$prefix/drive_c/windows/Fonts"
cp "$exe" "$prefix/drive_c/folderlock.exe"
cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
tests/win/zh-locale.sh "$work/locale" >/dev/null
wineserver -k 2>/dev/null || true  # the next Wine session starts in Chinese
# Through env, so that this shell does not try to switch to the locale itself.
wine() { env LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8 wine "$@"; }

# display DPI: the scale and the fonts Wine reads when a program starts.
display() {
    local dpi hex name
    dpi=$1 hex=$(printf '%08x' "$1")
    {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%s\n\n' "$hex"
        printf '[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\n'
        printf '"LogPixels"=dword:%s\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n' "$hex"
        for name in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "MS Sans Serif" "Segoe UI" "Microsoft YaHei UI"; do
            printf '"%s"="Noto Sans CJK SC"\n' "$name"
        done
    } >"$work/display-$dpi.reg"
    wine regedit "$work/display-$dpi.reg"
    wineserver -w 2>/dev/null || true
}

# shot NAME WHAT FOLDER: shows WHAT (encrypt, decrypt, message) on FOLDER and
# writes NAME.png.
shot() {
    local name=$1 what=$2 folder=$3 rect left top right bottom
    # Into a file, not a pipe: the program left running holds the driver's
    # standard output open, so a pipe would never end.
    wine "$driver" --show "$what" 'C:\folderlock.exe' "$folder" >"$work/$name.out" 2>/dev/null || true
    rect=$(tr -d '\r' <"$work/$name.out" | sed -n 's/^RECT //p')
    if [ -z "$rect" ]; then
        echo "error: the driver did not show the $what window" >&2
        exit 1
    fi
    read -r left top right bottom <<<"$rect"
    sleep 1  # let Wine finish painting
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/$name.png"
    echo "$out/$name.png: $((right - left))x$((bottom - top)) at $left,$top"
    wineserver -k 2>/dev/null || true  # ends the program left on screen
    wineserver -w 2>/dev/null || true
}

# The folders of the pictures: ordinary ones, such as a user locks (none of
# them a folder the program refuses, as the user's 文档 or 音乐 would be).
for scale in 100 150; do
    dir=$prefix/drive_c/$scale/资料
    mkdir -p "$dir/家庭照片" "$dir/旅行" "$dir/工作文档" "$prefix/drive_c/$scale/其他/日记"
    echo "a picture" >"$dir/家庭照片/生日.jpg"
    echo "a picture" >"$dir/旅行/海边.jpg"
    echo "a letter" >"$dir/工作文档/报告.txt"
    echo "a note" >"$prefix/drive_c/$scale/其他/日记/一月.txt"
    suffix=; [ "$scale" = 100 ] || suffix=-$scale
    display $((96 * scale / 100))
    shot "encrypt$suffix" encrypt "C:\\$scale\\资料\\旅行"
    shot "decrypt$suffix" decrypt "C:\\$scale\\资料\\家庭照片"
    shot "message$suffix" message "C:\\$scale\\其他\\日记"
    if [ "$scale" = 100 ]; then
        # The folder as a file manager lists it now (Wine's own: its
        # explorer, its texts in Chinese), 家庭照片 locked by the shot above:
        # its name ends in ".", beside the plain 旅行 and 工作文档. Wine's
        # own places leave the tree first (the Favorites folder, whose name it
        # does not translate, and "/", the machine's root), and the picture
        # ends before the column 类型, where Wine writes "Folder" untranslated.
        # The screen is white but for its window.
        rm -rf "$prefix/drive_c/users/"*/Favorites
        printf '\xff\xfe' >"$work/places.reg"
        printf 'Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\Namespace\\{9D20AAE8-0625-44B0-9CA7-71889C2254D9}]\r\n' |
            iconv -f utf-8 -t utf-16le >>"$work/places.reg"
        wine regedit "$work/places.reg"
        wineserver -w 2>/dev/null || true
        wine explorer "C:\\$scale\\资料" >/dev/null 2>&1 &
        # Until its window (captioned with the folder's name) is on screen.
        for _ in $(seq 60); do
            xwininfo -root -tree 2>/dev/null | grep -q '"资料"' && break
            sleep 0.5
        done
        sleep 2  # let Wine finish painting
        import -window root -trim +repage "$work/explorer.png"
        # 455 pixels: the tree and the columns 文件 and 大小 at 96 DPI.
        convert "$work/explorer.png" -crop 455x+0+0 +repage "$out/locked-folder.png"
        echo "$out/locked-folder.png"
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
done
