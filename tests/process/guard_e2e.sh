#!/usr/bin/env bash
# A guarded boot as the owner lives it, through ./halyx's deployment on a private display and a
# device of its own: the device hangs during the soak of a guarded apply (everything on it is
# ended), so the next guarded boot shows its warning, which the owner dismisses with Enter, and
# ends with 5 without writing a register.  Every wait has a deadline.
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" guard-e2e
writes() { halyx_soc log | grep -c ' <- '; }

halyx_private_display || fail "no private display"
"$root/halyx-soc" reset >/dev/null || fail "reset"
folder="$("$root/halyx" --where)"
mkdir -p "$folder/profiles"
rm -f "$folder/halyx.guard" "$folder/halyx.log"
printf 'CPUFRAC=16\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$folder/profiles/fast.ini"

"$root/halyx" fast /guard &
boot=$!
halyx_wait_for 120 grep -qs 'applied, the soak begins' "$folder/halyx.log" || fail "the guarded apply did not reach its soak"
[ -f "$folder/halyx.guard" ] || fail "no marker during the soak"
"$HALYX_WINESERVER" -k   # the device hangs
wait $boot
[ -f "$folder/halyx.guard" ] || fail "the marker did not outlive the hang"

before=$(writes)
"$root/halyx" fast /guard &
boot=$!
box=""
find_box() { box=$(xdotool search --onlyvisible --name '^VireoSPDSET$' 2>/dev/null | head -n 1); [ -n "$box" ]; }
halyx_wait_for 60 find_box || fail "no warning at the next guarded boot"
xdotool windowfocus --sync "$box" key Return
halyx_wait_for 30 halyx_process_ended $boot || fail "Enter did not close the warning"
wait $boot
code=$?
[ $code = 5 ] || fail "exit code $code instead of 5"
[ "$(writes)" = "$before" ] || fail "the skipped boot wrote a register"
[ -f "$folder/halyx.guard" ] || fail "the skip removed the marker"
grep -q 'Guarded start-up apply of "fast": exit 5; nothing read back; The last start-up apply of "fast" did not finish' \
    "$folder/halyx.log" || fail "the skip is not in the log"
echo "guarded boot: hang during the soak, next boot skipped with 5 after Enter on its warning"
