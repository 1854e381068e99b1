#!/usr/bin/env bash
# The benchmark as a person runs it, through ./halyx's deployment with the real Mantis.dll on a
# private display, driven only by X input events: click Benchmark, read the verdict off the
# screen, close the popup with Enter; run it again and close it with a click on OK; on a chip of
# the typical part, a MATCH at 540.0 MHz and 1.550 V and a MISMATCH three voltage steps lower, in
# the window and in the activity log; then Close.
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" bench-e2e
VERDICT_GREEN=$(halyx_colour VERDICT_GREEN)
FAILURE_RED=$(halyx_colour WARNING_RED)
# The popup's OK; Apply, of the same face, is disabled while nothing is pending.
OK_GREEN=$(halyx_button_face Apply)
# The labels of the digit excerpts, which a failed computation has not.
EXCERPT_BLUE=$(halyx_colour CARD_VALUE)
within_30s() { halyx_wait_for 30 "$@"; }
popup_shown() { xdotool search --onlyvisible --name '^Benchmark$'; }
popup_gone() { ! popup_shown; }
# The popup's result: the verdict bar is on the screen.
result_shown() { halyx_colour_centre $VERDICT_GREEN; }
# A result with wrong digits: the red verdict bar beside the excerpts.
mismatch_shown() { halyx_colour_centre $FAILURE_RED && halyx_colour_centre $EXCERPT_BLUE; }
close_popup_with_enter() {
    xdotool windowfocus --sync "$(popup_shown | head -n 1)" key Return
    within_30s popup_gone || fail "Enter did not close the popup"
}

halyx_private_display 800x480 || fail "no private display"
"$root/halyx-soc" reset >/dev/null || fail "reset"
"$root/halyx-soc" silicon ideal >/dev/null || fail "silicon ideal"

"$root/halyx" &
program=$!
halyx_wait_main_window $program || fail "no main window"
halyx_screen_settled

halyx_click_button Benchmark || fail "no Benchmark button"
within_30s popup_shown || fail "no benchmark popup"
within_30s result_shown || fail "no SHA-256 MATCH on the screen"
halyx_colour_centre $FAILURE_RED >/dev/null && fail "a red failure box or MISMATCH on the screen"
# Without a window manager the X focus stays where it was; a person would click into the popup.
close_popup_with_enter

halyx_click_button Benchmark || fail "no Benchmark button the second time"
within_30s result_shown || fail "no result the second time"
ok=$(halyx_colour_centre $OK_GREEN) || fail "no OK button"
xdotool mousemove $ok click 1
within_30s popup_gone || fail "OK did not close the popup"

# A typical part: stable at 540.0 MHz and 1.550 V, well inside the marginal zone at 1.475 V.
"$root/halyx-soc" silicon typical >/dev/null || fail "silicon typical"
"$root/halyx-soc" set CPUFRAC=16 >/dev/null || fail "set CPUFRAC=16"
halyx_click_button Benchmark || fail "no Benchmark button on the typical part"
within_30s result_shown || fail "no SHA-256 MATCH at 540.0 MHz, 1.550 V"
close_popup_with_enter
"$root/halyx-soc" set VDDD_TRG=27 >/dev/null || fail "set VDDD_TRG=27"
halyx_click_button Benchmark || fail "no Benchmark button at 1.475 V"
within_30s mismatch_shown || fail "no SHA-256 MISMATCH at 540.0 MHz, 1.475 V"
halyx_colour_centre $VERDICT_GREEN >/dev/null && fail "a MATCH at 540.0 MHz, 1.475 V"
close_popup_with_enter
# The log's last two lines are these two runs.
log=$("$root/halyx" --log | tail -n 2)
grep -q '^.\{20\}Benchmark: [0-9]* ms, digest correct; at the start 540.0 MHz, 1.550 V$' <<<"$(head -n 1 <<<"$log")" &&
    grep -q '^.\{20\}Benchmark: [0-9]* ms, SHA-256 MISMATCH; at the start 540.0 MHz, 1.475 V$' <<<"$(tail -n 1 <<<"$log")" ||
    fail "not a correct digest at 1.550 V and then a mismatch at 1.475 V in the log: $log"

halyx_click_button Close || fail "no Close button"
wait $program
code=$?
[ $code = 0 ] || fail "exit code $code"
echo "benchmark end to end: passed"
