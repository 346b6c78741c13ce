#!/usr/bin/env bash
# wine-prefix.sh setup|cleanup PREFIX
# setup: creates a fresh Wine prefix for the tests (removing an old one) and
#   sets what the tests rely on: a CJK font behind the usual UI font names and
#   no wait for a window manager when a window closes.
# cleanup: ends every Wine process of that prefix.
set -eu
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(cd "$(dirname "$0")" && pwd)

case $action in
setup)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    wineboot -i
    wine regedit "$here/wine-settings.reg"
    wineserver -w
    # Wine links the profile's Desktop, Documents, Downloads, Music, Pictures
    # and Videos, and deeper down the Templates folder, to this machine's home
    # folder: ways out of the prefix. Every link in the profiles that leads
    # out of the prefix becomes a real, empty folder before any test writes
    # there (deepest first, so that no link is followed).
    real_prefix=$(realpath "$prefix")
    find "$prefix/drive_c/users" -depth -type l | while IFS= read -r link; do
        case $(realpath -m "$link") in
        "$real_prefix"/*) ;;
        *) rm "$link"; mkdir "$link" ;;
        esac
    done
    echo "wine prefix ready: $prefix"
    ;;
cleanup)
    wineserver -k 2>/dev/null || true
    ;;
esac
