#!/usr/bin/env bash
# Several runs on one device at once, as boot scripts and a person at the control tool would
# start them: eight ./halyx applies of eight different profiles and three ./halyx-soc runs,
# started together, each end with 0 without a message box, and the chip's log holds every
# apply's writes.  Every run
# has the watcher's deadline, so a hang fails.
set -u
source "$(dirname "$0")/../../scripts/e2e.sh" concurrent-runs
# No display, as at boot: the watcher prints any box a run shows, and there must be none.
unset DISPLAY WINEPREFIX
export HALYX_WATCH_TIMEOUT=120
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT

"$root/halyx-soc" reset >/dev/null || fail "reset"
profiles="$("$root/halyx" --where)/profiles"
# Profile i: CPUFRAC 20+i, each one's clock of its own.
for i in 0 1 2 3 4 5 6 7; do
    printf 'CPUFRAC=%d\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' $((20 + i)) >"$profiles/run$i.ini"
done

pids=()
names=()
for i in 0 1 2 3 4 5 6 7; do
    "$root/halyx" run$i >"$output/run$i" 2>&1 &
    pids+=($!)
    names+=("./halyx run$i")
done
for i in 0 1 2; do
    "$root/halyx-soc" status >"$output/soc$i" 2>&1 &
    pids+=($!)
    names+=("./halyx-soc status ($i)")
done
failures=0
for n in "${!pids[@]}"; do
    wait "${pids[$n]}"
    code=$?
    [ $code = 0 ] || { echo "FAILED: ${names[$n]} ended with $code" >&2; failures=1; }
done
[ $failures = 0 ] || { tail -n +1 "$output"/*; fail "not every run ended with 0"; }
# Nor did any of them show a message box: a run that found the driver registered by another
# one, a moment after it looked, has nothing to report.
for i in 0 1 2 3 4 5 6 7; do
    ! grep -q '^\[message box\]' "$output/run$i" || { cat "$output/run$i"; fail "./halyx run$i showed a message box"; }
done
for i in 0 1 2; do
    grep -q 'MHz' "$output/soc$i" || { cat "$output/soc$i"; fail "./halyx-soc status ($i) printed no clock"; }
done

# Each apply wrote its own CPUFRAC: the byte's low six bits, the field, are 20+i.
log=$("$root/halyx-soc" log) || fail "log"
for i in 0 1 2 3 4 5 6 7; do
    found=0
    while read -r byte; do
        [ $((byte & 0x3F)) = $((20 + i)) ] && found=1
    done < <(sed -n 's/.*0x800401B0 <- \(0x[0-9A-F]*\).*/\1/p' <<<"$log")
    [ $found = 1 ] || { echo "$log"; fail "the log holds no CPUFRAC write of run$i"; }
done
echo "eight applies and three control-tool runs at once on one device: each ended with 0, every apply's write in the log"
