#!/usr/bin/env bash
# The window under a person's hands, through ./halyx's deployment on a private display, driven
# only by X input events at the speed of a hand that does not wait for the screen:
#   - keys typed at once into the profile list raise one error box, and a click on Apply while
#     that box is on the screen writes nothing, with the list open and closed;
#   - Tab, Shift+Tab, Enter and Space reach the sliders and the buttons, and the arrows still
#     move a slider;
#   - a second start while the save dialog or the Default question is open leaves the keys with
#     that popup.
# Every step waits, with a deadline, for its effect on the screen or the chip.
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" input-e2e

halyx_private_display 800x480 || fail "no private display"
halyx_soc reset >/dev/null || fail "reset"
folder="$("$root/halyx" --where)"
profiles="$folder/profiles"
mkdir -p "$profiles"
rm -f "$profiles"/*.ini "$folder/halyx.log"
printf 'CPUFRAC=20\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$profiles/a-good.ini"
printf 'CPUFRAC=99\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$profiles/b1.ini"
printf 'CPUFRAC=98\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$profiles/b2.ini"

visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { ! visible "$1"; }
e2e_start_window # X, Y of the 640 x 320 popup, and the places of its controls
halyx_screen_settled
# A click where the 640 x 320 layout puts a control.
at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
writes() { halyx_soc log | grep -c ' <- '; }
registers_at() { halyx_soc status | grep -q "$1 MHz"; }
apply_enabled() { halyx_button_centre Apply; }

# 1. Keys typed at once into the list, open and then closed, reach a bad profile, and Apply is
# clicked while its box shows: the box goes, and nothing is written.
for list in open closed; do
    if [ $list = open ]; then
        at $COMBO_ARROW
    else
        at $COMBO
        halyx_screen_settled
        xdotool key Escape # the list closes; the focus stays in it
    fi
    halyx_screen_settled
    xdotool key Home Down Down Down Return
    halyx_wait_for 10 visible '^Profile error$' || fail "no box for b1 (list $list)"
    at $APPLY
    halyx_wait_for 10 gone '^Profile error$' || {
        box=$(xdotool search --onlyvisible --name '^Profile error$' | head -n 1)
        xdotool windowfocus --sync "$box" key Return
        halyx_wait_for 10 gone '^Profile error$' || fail "the box does not close (list $list)"
    }
    halyx_screen_settled
    [ "$(writes)" = 0 ] || { halyx_soc log; fail "a click on Apply behind the box wrote (list $list)"; }
    grep -qs "Apply in the window" "$folder/halyx.log" && fail "Apply acted behind the box (list $list)"
done

# 4. The keyboard.  From Refresh, clicked (the sliders then hold the registers), three
# Shift+Tabs reach the CPUFRAC slider and three Tabs Refresh again, where Left moves nothing;
# two Shift+Tabs are the DIV_CPU slider, which Left moves one step; four Tabs on, Enter presses
# Apply, and Space then presses Save, which has the focus once Apply is disabled.
at $REFRESH
halyx_screen_settled
xdotool key shift+Tab shift+Tab shift+Tab Tab Tab Tab Left
halyx_screen_settled
apply_enabled && fail "Left on Refresh moved a slider"
xdotool key shift+Tab shift+Tab Left
halyx_wait_for 10 apply_enabled || fail "Shift+Tab and Left did not move the DIV_CPU slider"
[ "$(writes)" = 0 ] || fail "a slider move wrote"
xdotool key Tab Tab Tab Tab Return
halyx_wait_for 10 registers_at 447.6 || { halyx_soc status; fail "Enter on Apply did not set DIV_CPU 63/64"; }
halyx_screen_settled
xdotool key space
halyx_wait_for 10 visible '^Save profile$' || fail "Space did not press Save"
xdotool key Escape
halyx_wait_for 10 gone '^Save profile$' || fail "Escape did not close the save dialog"

# 3. A second start while a popup is open: the keys stay with the popup.  The save dialog,
# opened again by Space on Save, which has the focus back, takes Escape; the Default question
# takes its No by the keyboard, and nothing is written.
halyx_screen_settled
xdotool key space
halyx_wait_for 10 visible '^Save profile$' || fail "the focus did not come back to Save"
"$root/halyx" || fail "the second start ended with $?"
halyx_screen_settled
xdotool key Escape
halyx_wait_for 10 gone '^Save profile$' || fail "after a second start the save dialog does not take Escape"
before=$(writes)
at $DEFAULT
halyx_wait_for 10 visible '^Confirm$' || fail "no Default question"
"$root/halyx" || fail "the second start ended with $?"
halyx_screen_settled
xdotool key n
halyx_wait_for 10 gone '^Confirm$' || fail "after a second start the Default question does not take its keys"
[ "$(writes)" = "$before" ] || fail "the Default question's No wrote"

at $CLOSE
wait $program
code=$?
[ $code = 0 ] || fail "exit code $code"
echo "window input end to end: passed"
