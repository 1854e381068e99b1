#!/usr/bin/env bash
# Where the real program puts its window on a screen of each size, seen while it runs: started
# through ./halyx on a private display of that size, its window is read from the X server
# (position, size, the "above" state, the decorations asked for), by a probe on the same device
# (work area, client area, style, topmost) and from the screen's pixels (the double frame), and
# then closed with a click on Close.  At least 800 x 480 gives the 640 x 320 topmost popup in the
# middle of the work area with its painted frame; anything smaller in either direction gives the
# whole work area without caption, border or frame.
# Wine tells every program the size of the display its server started with, so each size needs a
# server of its own: one scratch device, whose server is ended before the next size.
set -u
E2E_KEEP_GOING=1
source "$(dirname "$0")/../../scripts/e2e.sh" placement
halyx_wine_env
capture=$(mktemp --suffix=.rgb)
launcher_errors=$(mktemp)
trap 'rm -f "$capture" "$launcher_errors"; halyx_stop_display' EXIT

POPUP_WIDTH=640
POPUP_HEIGHT=320

expect() {  # what, expected, actual
    [ "$2" = "$3" ] || fail "$1 is $3, expected $2"
}

# The colour RRGGBB of the captured screen's pixel at x $1, y $2.
pixel() {
    od -An -tx1 -j $((($2 * screen_width + $1) * 3)) -N3 "$capture" | tr -d ' \n' | tr a-f A-F
}

# The pixels from the window's corner ($1, $2) inward, one step ($3) along the diagonal at a time.
diagonal() {
    local i out=""
    for i in 0 1 2 3 4; do
        out="$out$(pixel $(($1 + i * $3)) $(($2 + i * $3))) "
    done
    echo "${out% }"
}

# Waits (at most $2 seconds) for the process $1 to end; exit_code is its exit code, or "running".
# Not in a subshell: only this shell can wait for its child.
wait_for_exit() {
    exit_code=running
    halyx_wait_for "$2" halyx_process_ended "$1" || return
    wait "$1"
    exit_code=$?
}

check_size() {
    local size=$1
    local width=${size%x*} height=${size#*x} program window x y large
    E2E_CONTEXT="at $size"
    halyx_stop_display
    "$HALYX_WINESERVER" -k 2>/dev/null
    "$HALYX_WINESERVER" -w
    halyx_start_display "$size" || { fail "no private display"; return; }
    "$root/halyx-soc" reset >/dev/null || { fail "no simulated device"; return; }

    # Wine's own errors (not its fixme notes) go with the launcher's, to say why a window that
    # never opened did not.
    WINEDEBUG=fixme-all "$root/halyx" 2>"$launcher_errors" &
    program=$!
    # The probe joins the device's Wine once the run has started it: a Wine process started before
    # would be ended with whatever was left of the previous size's.
    local facts
    window=""
    halyx_wait_main_window $program 2>/dev/null && window=$HALYX_MAIN_WINDOW
    if [ -z "$window" ]; then
        wait_for_exit $program 1
        fail "no X window for the main window within 30 s; ./halyx: $exit_code, $(tr '\r\n' '  ' <"$launcher_errors");" \
            "the device's log: $("$root/halyx" --log 2>&1 | tail -n 5 | tr '\r\n' '  ')"
        kill $program 2>/dev/null
        return
    fi
    facts=$("$HALYX_WINE" "$HALYX_BIN/placement_probe.exe") || { fail "the probe saw no window"; kill $program; return; }
    eval "${facts//$'\r'/}"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local states decorations
    states=$(xprop -id "$window" _NET_WM_STATE)
    decorations=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *[^,]*, *\([^,]*\),.*/\1/p')

    expect "the screen" "$width $height" "$screen_width $screen_height"
    expect "the work area" "0 0 $width $height" "$work_x $work_y $work_width $work_height"
    expect "the X window" "$window_x $window_y $window_width $window_height" "$X $Y $WIDTH $HEIGHT"
    expect "the client area" "$window_width $window_height" "$client_width $client_height"
    expect "caption, border, sizing frame" "0 0 0" "$caption $border $sizing_frame"
    expect "the decorations asked of the X server" "0x0" "$decorations"
    large=0
    [ "$width" -ge 800 ] && [ "$height" -ge 480 ] && large=1
    halyx_screen_settled
    import -window root -depth 8 "rgb:$capture"
    if [ $large = 1 ]; then
        x=$((work_x + (work_width - POPUP_WIDTH) / 2))
        y=$((work_y + (work_height - POPUP_HEIGHT) / 2))
        expect "the popup" "$x $y $POPUP_WIDTH $POPUP_HEIGHT" "$window_x $window_y $window_width $window_height"
        expect "topmost" 1 "$topmost"
        [[ "$states" == *_NET_WM_STATE_ABOVE* ]] || fail "the X window is not above the others: $states"
        # A raised edge, then a sunken one inside it, then the face.
        expect "the frame from the top-left corner" "$light $highlight $shadow $dark_shadow $face" \
            "$(diagonal "$x" "$y" 1)"
        expect "the frame from the bottom-right corner" "$dark_shadow $shadow $highlight $light $face" \
            "$(diagonal $((x + POPUP_WIDTH - 1)) $((y + POPUP_HEIGHT - 1)) -1)"
    else
        expect "the window" "$work_x $work_y $work_width $work_height" \
            "$window_x $window_y $window_width $window_height"
        expect "topmost" 0 "$topmost"
        [[ "$states" != *_NET_WM_STATE_ABOVE* ]] || fail "the X window is above the others: $states"
        expect "the corner without a frame" "$face $face $face $face $face" "$(diagonal 0 0 1)"
        expect "the opposite corner" "$face $face $face $face $face" "$(diagonal $((width - 1)) $((height - 1)) -1)"
    fi

    halyx_click_button Close || fail "no Close button on the screen"
    wait_for_exit $program 20
    expect "the exit code after Close" 0 "$exit_code"
    kill $program 2>/dev/null
}

for s in 800x480 480x272 799x600 1024x479; do
    check_size $s
done
e2e_end "window placement on each screen size: passed"
