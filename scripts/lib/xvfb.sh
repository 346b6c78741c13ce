# Sourced by every script that needs an X display of its own for Wine's
# windows: the test run, the window tests' runner, the layout rows, the
# screenshots, the benchmarks, the demonstration.
#
# xvfb_start DIR [WIDTHxHEIGHT] starts a private Xvfb (1024x768 unless
# given), exports its DISPLAY, keeps its display number in DIR/display and
# its pid in $xvfb_pid. xvfb_stop stops it again (nothing when none runs);
# the caller calls it, usually from its EXIT trap.

xvfb_pid=

xvfb_start() {
    local dir=$1 screen=${2:-1024x768}
    rm -f "$dir/display"
    # -displayfd: Xvfb picks a free display number itself and writes it.
    # -wr: a white root, so that a picture of a window with its message box
    # shows white, not black, where neither covers the screen. -noreset: what
    # a script sets on the root window (a work area) stays when the last
    # client leaves.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -wr -noreset -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    if [ ! -s "$dir/display" ]; then
        echo "error: Xvfb did not start" >&2
        xvfb_stop
        return 1
    fi
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
