#!/usr/bin/env bash
# The Wine prefixes of the Windows tests.
#
# wine-prefix.sh setup TEMPLATE
#   Creates a fresh prefix (removing an old one) that no test runs in: the
#   template that each test program gets a copy of. It sets what the tests
#   rely on (a CJK font behind the usual UI font names, no wait for a window
#   manager when a window closes, no menu entries written into this machine's
#   home folder), replaces every link that leads out of the prefix by a real
#   folder, and adds the UNC share and the link folder of the end-to-end
#   tests. Then it runs one session in it and ends it, so that whatever Wine
#   does on a prefix's first starts is paid here, and prints the time of each
#   phase.
# wine-prefix.sh start PREFIX TEMPLATE
#   Makes PREFIX a new copy of TEMPLATE (whatever an earlier run left there
#   goes) and starts a Wine session in it apart from the test that will run
#   there: its own Xvfb, the Wine server kept running, the services and the
#   desktop that the first program of a session starts. Their output goes to
#   PREFIX.log, never to the pipe that CTest reads a test's output from (a
#   process holding that pipe keeps CTest waiting after the test has ended).
#   A test then finds its session running and pays only for its own work.
# wine-prefix.sh end PREFIX
#   Ends that session: every Wine process of PREFIX, and its Xvfb.
# wine-prefix.sh cleanup TEMPLATE
#   Ends every Wine process of the template.
set -eu
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/lib/xvfb.sh"
. "$here/copy-prefix.sh"

now() { date +%s.%N; }
# seconds since $1, to a tenth
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# Ends the session of the prefix in WINEPREFIX, giving it at most 20 s.
end_session() {
    wineserver -k 2>/dev/null || true
    timeout 20 wineserver -w 2>/dev/null || true
}

case $action in
setup)
    end_session
    rm -rf "$prefix"
    t=$(now)
    wineboot -i
    wine regedit "$here/wine-settings.reg"
    wineserver -w
    made=$(since "$t")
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
    # The UNC rows of the end-to-end failure table reach the test folders
    # through \\localhost\C$; Wine serves \\server\share from
    # dosdevices/unc/server/share of the prefix.
    mkdir -p "$prefix/dosdevices/unc/localhost"
    ln -sfn ../../../drive_c "$prefix/dosdevices/unc/localhost/c\$"
    # The link rows need a link to a folder. Wine 8 makes none through
    # CreateSymbolicLinkW or FSCTL_SET_REPARSE_POINT, but shows a Unix
    # symbolic link in drive C as a reparse point.
    links="$prefix/drive_c/folderlock links"
    mkdir -p "$links/实际的文件夹"
    ln -sfn 实际的文件夹 "$links/链接"
    # A first session: the services, the desktop, the fonts, on a display
    # of its own, as every test's session has them.
    xvfb_dir=$(mktemp -d /tmp/folderlock-xvfb.XXXXXX)
    xvfb_start "$xvfb_dir" 1280x1024
    t=$(now)
    wine cmd /c exit </dev/null >/dev/null 2>&1
    first=$(since "$t")
    t=$(now)
    wine cmd /c exit </dev/null >/dev/null 2>&1
    second=$(since "$t")
    t=$(now)
    wineserver -w
    ended=$(since "$t")
    xvfb_stop
    rm -rf "$xvfb_dir"
    echo "wine prefix ready: $prefix"
    echo "  made (wineboot, settings): ${made} s"
    echo "  first program of its first session (services, desktop, fonts): ${first} s; the next program: ${second} s"
    echo "  the session ended: ${ended} s"
    ;;
start)
    template=$3
    end_session
    t=$(now)
    copy_prefix "$template" "$prefix"
    copied=$(since "$t")
    log=$prefix.log
    : >"$log"
    # The session's display; wine-run.sh gives it to the test.
    xvfb_start "$prefix" 1280x1024
    echo "$xvfb_pid" >"$prefix/.xvfb-pid"
    t=$(now)
    # The server stays until "end" (-p: persistent), so the session lives on
    # between this script and the test; the first program starts the
    # services and the desktop, which then run on with the server.
    wineserver -p </dev/null >>"$log" 2>&1
    wine cmd /c exit </dev/null >>"$log" 2>&1
    booted=$(since "$t")
    echo "session ready in $prefix (display $DISPLAY): copied in ${copied} s, started in ${booted} s"
    ;;
end)
    end_session
    if [ -f "$prefix/.xvfb-pid" ]; then
        kill "$(cat "$prefix/.xvfb-pid")" 2>/dev/null || true
        rm -f "$prefix/.xvfb-pid"
    fi
    rm -f "$prefix/display"
    ;;
cleanup)
    end_session
    ;;
esac
