# What the end-to-end tests share: scripts/common.sh, a simulated device of the test's own under
# the build folder, and a failure that says what went wrong and leaves a picture of the screen.
# Sourced by a test script with its name as $1: "bench-e2e" gives the device
# build/windows/bench-e2e-device and the picture build/windows/bench-e2e-failure.png.
#   E2E_KEEP_GOING=1 (set before sourcing)   fail counts the failure and the script goes on;
#                                            e2e_end then ends it with 1 when there was one
#   E2E_CONTEXT                              what fail puts before its message, e.g. "at 480x272"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/common.sh"
halyx_test_device "$1-device"
e2e_picture="$HALYX_BUILD/$1-failure.png"
e2e_failures=0
E2E_CONTEXT=""

halyx_soc() { "$root/halyx-soc" "$@"; }

fail() {
    echo "FAILED${E2E_CONTEXT:+ $E2E_CONTEXT}: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$e2e_picture" 2>/dev/null; then
        echo "screen: $e2e_picture" >&2
    fi
    if [ "${E2E_KEEP_GOING:-0}" = 1 ]; then
        e2e_failures=$((e2e_failures + 1))
        return 0
    fi
    exit 1
}

# Runs ./halyx in the background ($program) and waits until its main window shows; X and Y are
# then the window's place on the screen, and CPUFRAC_SLIDER, APPLY, COMBO, COMBO_ARROW, ... the
# places of its controls in it ("x y"), as the running program has laid them out
# (tests/ui/placement_probe.cpp).
e2e_start_window() {
    local controls
    "$root/halyx" &
    program=$!
    halyx_wait_main_window $program || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$HALYX_MAIN_WINDOW")"
    controls=$("$HALYX_WINE" "$HALYX_BIN/placement_probe.exe" controls) || fail "the probe found no window"
    eval "${controls//$'\r'/}"
}

# Ends a script that kept going: 1 when anything failed, else 0 after the line $1.
e2e_end() {
    [ $e2e_failures = 0 ] || exit 1
    echo "$1"
    exit 0
}
