# Sourced by the scripts that run folderlock.exe under Wine on a screen of
# their own (screenshots, benchmarks, the demonstration).
#
# The display comes from scripts/lib/xvfb.sh (xvfb_start, xvfb_stop).
#
# wine_session NAME makes a temporary folder ($work), starts a private Xvfb
# (DISPLAY), creates a fresh Wine prefix in it with the tests' settings
# ($prefix, WINEPREFIX) and removes all of it when the script exits.
#
# wine_chinese, after wine_session: from then on `wine` runs programs with the
# ANSI code page 936 and Wine's own texts in Chinese (a zh_CN locale built
# into $work), as on a Chinese Windows.

. scripts/lib/xvfb.sh

wine_session_end() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    xvfb_stop
    rm -rf "$work"
}

wine_session() {
    work=$(mktemp -d "/tmp/folderlock-$1.XXXXXX")
    prefix=$work/prefix
    trap wine_session_end EXIT

    # A display of our own, so that nothing else is on the screen.
    xvfb_start "$work"

    echo "preparing a Wine prefix..." >&2
    tests/wine-prefix.sh setup "$prefix" >/dev/null 2>&1
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_chinese() {
    tests/win/zh-locale.sh "$work/locale" >/dev/null
    wineserver -k 2>/dev/null || true  # the next Wine session starts in Chinese
    # Through env, so that this shell does not try to switch to the locale itself.
    wine() { env LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8 wine "$@"; }
}
