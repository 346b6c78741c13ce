#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest: quiet, no Mono/Gecko prompts,
# in the prefix named by WINEPREFIX (the build folder's own). Without an X
# display it starts a private Xvfb, since the window tests need one.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${DISPLAY:-}" ]; then
    . "$(dirname "$0")/../scripts/lib/xvfb.sh"
    xvfb_dir=$(mktemp -d /tmp/folderlock-xvfb.XXXXXX)
    trap 'xvfb_stop; rm -rf "$xvfb_dir"' EXIT
    xvfb_start "$xvfb_dir" 1280x1024
    status=0
    wine "$@" || status=$?
    exit $status
fi
exec wine "$@"
