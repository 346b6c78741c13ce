#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest: quiet, no Mono/Gecko prompts,
# in the prefix named by WINEPREFIX (the test's own copy). The session that
# wine-prefix.sh start made for it runs already: the program joins it, on its
# display, and the session is ended when the program has ended (apart from
# the test, which is over). Without one (a test run without its session
# fixture) the program starts a session itself, on a private Xvfb when there
# is no display.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(dirname "$0")
if [ -s "$WINEPREFIX/display" ]; then
    DISPLAY=":$(head -n1 "$WINEPREFIX/display")"
    export DISPLAY
    status=0
    wine "$@" || status=$?
    setsid "$here/wine-prefix.sh" end "$WINEPREFIX" </dev/null >/dev/null 2>&1 &
    exit $status
fi
if [ -z "${DISPLAY:-}" ]; then
    . "$here/../scripts/lib/xvfb.sh"
    xvfb_dir=$(mktemp -d /tmp/folderlock-xvfb.XXXXXX)
    trap 'xvfb_stop; rm -rf "$xvfb_dir"' EXIT
    xvfb_start "$xvfb_dir" 1280x1024
    status=0
    wine "$@" || status=$?
    exit $status
fi
exec wine "$@"
