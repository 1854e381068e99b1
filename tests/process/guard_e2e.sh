#!/usr/bin/env bash
# A guarded boot as the owner lives it, through ./halyx's deployment on a private display and a
# device of its own: the device hangs during the soak of a guarded apply (everything on it is
# ended), so the next guarded boot shows its warning, which the owner dismisses with Enter, and
# ends with 5 without writing a register.  Every wait has a deadline.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/common.sh"
unset HALYX_SOC
export HALYX_DEVICE="$HALYX_BUILD/guard-e2e-device"
# Whatever ends Wine here (the hang below, the display's end) ends this device's Wine only.
export WINEPREFIX="$HALYX_DEVICE"
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
writes() { "$root/halyx-soc" log | grep -c ' <- '; }

halyx_private_display || fail "no private display"
"$root/halyx-soc" reset >/dev/null || fail "reset"
folder="$("$root/halyx" --where)"
mkdir -p "$folder/profiles"
rm -f "$folder/halyx.guard" "$folder/halyx.log"
printf 'CPUFRAC=16\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$folder/profiles/fast.ini"

"$root/halyx" fast /guard &
boot=$!
wait_for 1200 grep -qs 'applied, the soak begins' "$folder/halyx.log" || fail "the guarded apply did not reach its soak"
[ -f "$folder/halyx.guard" ] || fail "no marker during the soak"
"$HALYX_WINESERVER" -k   # the device hangs
wait $boot
[ -f "$folder/halyx.guard" ] || fail "the marker did not outlive the hang"

before=$(writes)
"$root/halyx" fast /guard &
boot=$!
box=""
find_box() { box=$(xdotool search --onlyvisible --name '^VireoSPDSET$' 2>/dev/null | head -n 1); [ -n "$box" ]; }
wait_for 600 find_box || fail "no warning at the next guarded boot"
xdotool windowfocus --sync "$box" key Return
for ((i = 0; i < 300; i++)); do
    kill -0 $boot 2>/dev/null || break
    sleep 0.1
done
kill -0 $boot 2>/dev/null && fail "Enter did not close the warning"
wait $boot
code=$?
[ $code = 5 ] || fail "exit code $code instead of 5"
[ "$(writes)" = "$before" ] || fail "the skipped boot wrote a register"
[ -f "$folder/halyx.guard" ] || fail "the skip removed the marker"
grep -q 'Guarded start-up apply of "fast": exit 5; nothing read back; The last start-up apply of "fast" did not finish' \
    "$folder/halyx.log" || fail "the skip is not in the log"
echo "guarded boot: hang during the soak, next boot skipped with 5 after Enter on its warning"
