#!/usr/bin/env bash
# Guided tuning as an owner lives it, through ./halyx's deployment with the real Mantis.dll on a
# chip of the typical part, on a private display, driven only by X input events: ./halyx /tune,
# steps of 5 s chosen with the keys, Find fastest with Enter, Yes to going past the rated clock;
# 454.7 to 540.0 MHz pass, and the step to 576.0 MHz hangs the device.  The next start asks about
# the search, Enter (No) shows its result, a click on Apply proposal applies 508.2 MHz, and the
# window is closed with the mouse.  Every wait has a deadline.
# With TUNE_E2E_PICTURES=FOLDER it leaves the screen in FOLDER at three moments: tune-running.png
# (the search in its third step), tune-hang-found.png (the question at the next start) and
# tune-result.png (the result behind it).
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" tune-e2e
pictures=${TUNE_E2E_PICTURES:-}
# A hung step on the chart, and the line of the limit under the result.
HANG_RED=$(halyx_colour VALUE_RED)
within() { halyx_wait_for "$@"; }
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
tuning_shown() { [ -n "$(shown Tuning)" ]; }
question_shown() { [ -n "$(shown Confirm)" ]; }
question_gone() { ! question_shown; }
# Presses keys in the window of that title, which has the X focus for them.
keys_to() {
    local title=$1
    shift
    xdotool windowfocus --sync "$(shown "$title")" key --delay 100 "$@"
}
picture() { [ -z "$pictures" ] || import -window root "$pictures/$1" || fail "no picture $1"; }
journal() { cat "$folder/halyx.tune" 2>/dev/null; }
in_log() { "$root/halyx" --log | grep -q "^.\{20\}$1\$"; }

halyx_private_display 800x480 || fail "no private display"
"$root/halyx-soc" reset >/dev/null || fail "reset"
"$root/halyx-soc" silicon typical >/dev/null || fail "silicon typical"
folder="$("$root/halyx" --where)" || fail "no program folder"
rm -f "$folder"/halyx.tune* "$folder"/halyx.log*

"$root/halyx" /tune &
program=$!
within 30 tuning_shown || fail "no tuning window for /tune"
halyx_screen_settled
# The keys start at Find fastest; back over the voltage to the step length, its first item (5 s).
keys_to Tuning shift+Tab shift+Tab Home Tab Tab Return
within 20 grep -qs '^testing=19,1,0,30' "$folder/halyx.tune" || fail "the first step did not begin: $(journal)"
grep -qs '^step_ms=5000' "$folder/halyx.tune" || fail "not steps of 5 s: $(journal)"
within 30 question_shown || fail "no question before the rated clock"
keys_to Confirm y
within 10 question_gone || fail "y did not answer the question"
within 20 grep -qs '^testing=17,1,0,30' "$folder/halyx.tune" || fail "the third step did not begin: $(journal)"
# The picture a moment into the step, when its figures have moved.
[ -z "$pictures" ] || sleep 3
picture tune-running.png
# The step to 576.0 MHz takes the device down with the program.
within 60 halyx_process_ended $program || fail "the search did not reach the hang"
wait $program
code=$?
[ $code = 128 ] || fail "exit code $code instead of 128 for the hang"
grep -qs '^testing=15,1,0,30' "$folder/halyx.tune" || fail "the journal does not hold the hung step: $(journal)"
"$root/halyx-soc" hang | grep -q '576.0 MHz' || fail "the chip did not hang at 576.0 MHz"

"$root/halyx" &
program=$!
within 30 question_shown || fail "no question about the search at the next start"
halyx_screen_settled
picture tune-hang-found.png
keys_to Confirm Return
within 10 question_gone || fail "Enter did not answer the question"
within 10 tuning_shown || fail "no tuning window with the result"
within 10 halyx_colour_centre $HANG_RED || fail "no hung step on the screen"
halyx_screen_settled
picture tune-result.png
in_log 'Tuning journal: the device hung in step 5 of the search for the fastest clock at 1.550 V, at 576.0 MHz, 1.550 V' ||
    fail "the hang found is not in the log"
in_log 'Search over: limit 540.0 MHz, 1.550 V; 576.0 MHz, 1.550 V hung; proposal 508.2 MHz, 1.550 V' ||
    fail "the result is not in the log"
[ -f "$folder/halyx.tune" ] && fail "the journal outlived its result"

halyx_click_button "Apply proposal" || fail "no Apply proposal button"
within 10 bash -c "'$root/halyx-soc' status | grep -Eq '^CPUFRAC .* 17\$'" || fail "the proposal was not applied: $("$root/halyx-soc" status)"
keys_to Tuning Escape
within 10 bash -c "! xdotool search --onlyvisible --name '^Tuning\$' >/dev/null 2>&1" || fail "Escape did not close the tuning window"
halyx_click_button Close || fail "no Close button"
within 30 halyx_process_ended $program || fail "Close did not end the program"
wait $program
code=$?
[ $code = 0 ] || fail "exit code $code"
echo "tuning end to end: a hang at 576.0 MHz found at the next start, its proposal 508.2 MHz applied"
