# What the window's end-to-end scripts share: a device of the script's own under the build
# folder, a failure that leaves a picture of the screen, and the program started as far as its
# main window.  Sourced with the script's name as $1 ("e2e" gives build/windows/e2e-device).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/common.sh"
unset HALYX_SOC
export HALYX_DEVICE="$HALYX_BUILD/$1-device"
# The display's clean-up at the end ends this device's Wine, not the default prefix's.
export WINEPREFIX="$HALYX_DEVICE"
e2e_picture="$HALYX_BUILD/$1-failure.png"
halyx_soc() { "$root/halyx-soc" "$@"; }
fail() {
    echo "FAILED: $*" >&2
    import -window root "$e2e_picture" 2>/dev/null && echo "screen: $e2e_picture" >&2
    exit 1
}

# Runs ./halyx in the background ($program) and waits until its main window shows; X and Y are
# then the window's place on the screen.
e2e_start_window() {
    "$root/halyx" &
    program=$!
    local i window
    for i in $(seq 300); do
        xdotool search --onlyvisible --name '^VireoSPDSET v1.1$' >/dev/null 2>&1 && break
        kill -0 $program 2>/dev/null || fail "the program ended before its window opened"
        sleep 0.1
    done
    window=$(xdotool search --onlyvisible --name '^VireoSPDSET v1.1$' | head -n 1)
    [ -n "$window" ] || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
