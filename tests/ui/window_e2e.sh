#!/usr/bin/env bash
# The window as a person uses it, through ./halyx's deployment on a private display, driven only
# by X input events: move the CPUFRAC slider with the keyboard, press Apply, save the sliders as
# a profile by typing its name and Enter, choose it again from the list after a Refresh, and close.
# Without a window manager Wine is slow to hand over the focus, so each step waits, with a
# deadline, for its effect on the screen or the chip.
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" e2e

halyx_private_display 800x480 || fail "no private display"
halyx_soc reset >/dev/null || fail "reset"
profiles="$("$root/halyx" --where)/profiles"
mkdir -p "$profiles"
rm -f "$profiles"/*.ini

e2e_start_window # X, Y of the 640 x 320 popup, and the places of its controls
# A click, as a person makes it, and the wait until the screen has shown its effect.
at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; halyx_screen_settled; }
# The window's state as the screen shows it: a disabled button's face is not on the screen.
apply_enabled() { halyx_button_centre Apply; }
apply_disabled() { ! halyx_button_centre Apply; }
registers_at_540() { halyx_soc status | grep -q "540.0 MHz"; }
profile_saved() { [ -f "$profiles/e2e fast.ini" ]; }

# CPUFRAC: Home is position 0 (CPUFRAC 35), 19 steps right are CPUFRAC 16 (540 MHz).
at $CPUFRAC_SLIDER
xdotool key Home; xdotool key --delay 30 $(printf 'Right %.0s' $(seq 19))
halyx_wait_for 10 apply_enabled || fail "the slider moved away from the registers, but Apply stayed disabled"
halyx_screen_settled
halyx_soc log | grep -q "log is empty" || fail "a slider move wrote a register"
at $APPLY
halyx_wait_for 10 registers_at_540 || { halyx_soc status; fail "Apply did not set 540 MHz"; }
# CPUFRAC, then DIV_CPU and DIV_CPU_FRAC_EN; the voltage is unchanged and not written.
order=$(halyx_soc log | grep -o '0x8004[0-9A-F]* <-' | tr -d ' <-' | tr '\n' ' ')
[ "$order" = "0x800401B0 0x80040050 0x80040051 " ] || { halyx_soc log; fail "write order: $order"; }

# Save: the name typed over the empty suggestion, Enter.
at $SAVE
dialog=$(xdotool search --sync --onlyvisible --name '^Save profile$' | head -n 1)
# Without a window manager the X focus stays where it was; a person would click into the popup.
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "e2e fast"
xdotool key Return
halyx_wait_for 10 profile_saved || fail "no profile file"
expected=$(printf '# Norvale VireoSPDSET profile\r\n# CPU clock = 540.000 MHz, VDDD = 1.550 V\r\n[SPDSET]\r\nCPUFRAC=16\r\nDIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n' | od -c)
[ "$(od -c < "$profiles/e2e fast.ini")" = "$expected" ] || { od -c "$profiles/e2e fast.ini"; fail "profile bytes"; }

# After a Refresh, move the slider away and choose the profile again: it is what the registers
# hold, so Apply is disabled and a click on it writes nothing.
at $REFRESH
at $CPUFRAC_SLIDER
xdotool key Home
halyx_wait_for 10 apply_enabled || fail "the slider moved away from the registers, but Apply stayed disabled"
at $COMBO
xdotool key Down Return
halyx_wait_for 10 apply_disabled || fail "the profile was not loaded: Apply stayed enabled"
halyx_screen_settled
halyx_soc log >/tmp/e2e-log-before.$$
at $APPLY
cmp -s /tmp/e2e-log-before.$$ <(halyx_soc log) || fail "the profile was not loaded: Apply wrote"
rm -f /tmp/e2e-log-before.$$
halyx_soc status | grep -q "540.0 MHz" || fail "the registers changed"

at $CLOSE
wait $program
code=$?
[ $code = 0 ] || fail "exit code $code"
echo "window end to end: passed"
