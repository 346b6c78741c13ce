#!/usr/bin/env bash
# layout-test.sh LAYOUT_TESTS_EXE TEMPLATE_PREFIX WORK_DIR
# Runs the layout configurations (LayoutTest.cpp, Configurations.EveryRow) on
# a 1366x768 and a 1920x1080 screen, and on a 1366x768 screen whose work area
# leaves out a taskbar strip along the bottom (a window placed inside the
# monitor rather than inside the work area then lies partly behind it): a
# private Xvfb for each, and a copy of the tests' prefix, since the rows
# rewrite its display settings.
set -eu
exe=$1 template=$2 work=$3
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" FOLDERLOCK_LAYOUT_OWN_PREFIX=1
export WINEPREFIX=$work/prefix
. "$(dirname "$0")/../../scripts/lib/xvfb.sh"
. "$(dirname "$0")/../copy-prefix.sh"
finish() {
    wineserver -k 2>/dev/null || true
    xvfb_stop
}
trap finish EXIT

rm -rf "$work"
mkdir -p "$work"
copy_prefix "$template" "$WINEPREFIX"
status=0
# SCREEN [WORK_AREA as x,y,width,height: the root window's _NET_WORKAREA,
# which Wine takes as the work area when its session starts].
for run in 1366x768 1920x1080 "1366x768 0,0,1366,720"; do
    set -- $run
    xvfb_start "$work" "$1"
    if [ $# -gt 1 ]; then
        xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$2"
    fi
    wine "$exe" --gtest_filter=Configurations.* --gtest_brief=1 || status=1
    wineserver -k 2>/dev/null || true  # the next screen needs a new Wine session
    wineserver -w 2>/dev/null || true
    xvfb_stop
done
exit $status
