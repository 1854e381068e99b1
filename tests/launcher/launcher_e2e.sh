#!/usr/bin/env bash
# ./halyx and ./halyx-soc as a person or a boot script meets them: each failure of the launcher
# itself ends with its own code above the program's 0 to 5 and one line starting "halyx: "; a
# fresh device takes the README's session (--where makes profiles/); a relative HALYX_DEVICE is
# taken from the current folder; Mantis.dll is deployed with the program; --log prints the
# device's activity log; a program or a control-tool run that a hang of the simulated chip
# ended says where it hung, with a code of its own.  Every device lives in this test's folder
# under the build folder.
set -u
E2E_KEEP_GOING=1
source "$(dirname "$0")/../../scripts/e2e.sh" launcher-e2e
# The devices are named relative to the scratch folder below, case by case.
unset DISPLAY WINEPREFIX HALYX_DEVICE HALYX_SCREEN HALYX_WATCH_TIMEOUT
scratch="$HALYX_BUILD/launcher-e2e"
# The device with Wine in it is kept between runs (its creation takes seconds); the rest is new.
rm -rf "$scratch/fresh" "$scratch/stubs" "$scratch/not-a-folder"
mkdir -p "$scratch"
cd "$scratch" || exit 1
touch not-a-folder

# A stand-in for a host command, to put in front of PATH: $1 is its folder, $2 its name, $3 its
# body.
stub() {
    mkdir -p "stubs/$1"
    printf '#!/bin/sh\n%s\n' "$3" >"stubs/$1/$2"
    chmod +x "stubs/$1/$2"
}
stub packages dpkg-query 'exit 1' # no package installed
stub packages id 'echo 1000'      # not root: nothing is installed, the line to run is printed
stub build cmake 'exit 1'
stub built cmake 'exit 0' # a build that is there already
stub display Xvfb 'exit 1'

# Runs "$@" (after `env`) and checks its exit code ($2) and that stderr's lines of the launcher
# are one, matching $3; $1 names the case.
expect_failure() {
    local name=$1 code=$2 pattern=$3 actual lines
    shift 3
    env "$@" 2>"$scratch/stderr" >/dev/null </dev/null
    actual=$?
    lines=$(grep -c '^halyx: ' "$scratch/stderr")
    if [ "$actual" != "$code" ] || [ "$lines" != 1 ] || ! grep -q "^halyx: .*$pattern" "$scratch/stderr"; then
        fail "$name: exit $actual (expected $code), stderr:"
        cat "$scratch/stderr" >&2
    fi
}

export HALYX_DEVICE=device
"$root/halyx-soc" reset >/dev/null || fail "no device"
folder="$("$root/halyx" --where)"
printf 'CPUFRAC=16\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$folder/profiles/fast.ini"

#               case                                 code  message
expect_failure "HALYX_SCREEN not WxH"                125 "HALYX_SCREEN must be WIDTHxHEIGHT" \
    HALYX_SCREEN=large "$root/halyx" fast
expect_failure "HALYX_PRESET not a Windows build"    125 "HALYX_PRESET must be windows or windows-i686, not \"arm\"" \
    HALYX_PRESET=arm "$root/halyx-soc" status
# The build of the other width on this device: Wine would refuse to run it there.
other=$([ "$HALYX_PRESET" = windows ] && echo windows-i686 || echo windows)
expect_failure "a device of the other width"         122 "the device $scratch/device is not a .* device, which the build $other needs" \
    PATH="$scratch/stubs/built:$PATH" HALYX_PRESET=$other "$root/halyx" fast
expect_failure "--screenshot without a file"         125 "usage: ./halyx --screenshot" \
    "$root/halyx" --screenshot
expect_failure "relative device inside a file"       122 "HALYX_DEVICE $scratch/not-a-folder/device cannot be used" \
    HALYX_DEVICE=not-a-folder/device "$root/halyx" fast
expect_failure "the same for ./halyx-soc"            122 "HALYX_DEVICE $scratch/not-a-folder/device cannot be used" \
    HALYX_DEVICE=not-a-folder/device "$root/halyx-soc" status
expect_failure "--where inside a file"               122 "cannot be used" \
    HALYX_DEVICE=not-a-folder/device "$root/halyx" --where
expect_failure "packages missing"                    120 "packages are missing; run: sudo apt-get install -y wine" \
    PATH="$scratch/stubs/packages:$PATH" "$root/halyx" fast
expect_failure "the build fails"                     121 "the build failed" \
    PATH="$scratch/stubs/build:$PATH" "$root/halyx" fast
expect_failure "the display does not start"          123 "the private display of 800x480 did not start" \
    PATH="$scratch/stubs/display:$PATH" "$root/halyx" fast
expect_failure "the window outlives the timeout"     124 "ran longer than HALYX_WATCH_TIMEOUT=2 s and was stopped" \
    HALYX_WATCH_TIMEOUT=2 "$root/halyx"
expect_failure "the program file is not there"       126 \
    "could not be started on the device: error 2 (.*), command line: \"C:.Program Files.Halyx.Missing.exe\" a \"b c\"[[:cntrl:]]*$" \
    WINEPREFIX="$scratch/device" "$HALYX_WINE" "$HALYX_BIN/halyx-watch.exe" 'C:\Program Files\Halyx\Missing.exe' a "b c"

# A copy that fails is an error, not a run beside the old file: a folder where the file goes.
rm -rf "$folder/Mantis.dll" && mkdir -p "$folder/Mantis.dll/in the way"
expect_failure "Mantis.dll cannot be deployed"       122 "cannot deploy Mantis.dll into $folder" \
    "$root/halyx" fast
rm -rf "$folder/Mantis.dll"

# The README's session on a fresh device, named relative to the current folder.
export HALYX_DEVICE=fresh
where=$("$root/halyx" --where)
[ "$where" = "$scratch/fresh/drive_c/Program Files/Halyx" ] || fail "--where printed $where"
[ -d "$where/profiles" ] || fail "--where made no profiles folder"
[ -f fresh/system.reg ] && fail "--where started Wine"
"$root/halyx" --log >"$scratch/log" 2>/dev/null || fail "--log without a log did not end with 0"
[ -s "$scratch/log" ] && fail "--log without a log printed: $(cat "$scratch/log")"
HALYX_DEVICE="$scratch/device" "$root/halyx" --where >/dev/null # the same device, named absolute
export HALYX_DEVICE=device
"$root/halyx-soc" reset >/dev/null || fail "reset"
"$root/halyx" fast 2>"$scratch/stderr"
code=$?
[ $code = 0 ] || { cat "$scratch/stderr" >&2; fail "./halyx fast ended with $code"; }
"$root/halyx-soc" status | grep -q "540.0 MHz" || fail "./halyx fast did not set 540.0 MHz"
for f in Halyx.exe Hwbridge.dll Mantis.dll; do
    cmp -s "$HALYX_BIN/$f" "$folder/$f" || fail "$f is not the build's"
done

# A start whose window cannot be made ends with 6, not with the 0 of a window used and closed:
# started without a display, the program gets no window from Wine.
(unset DISPLAY; WINEPREFIX="$scratch/device" "$HALYX_WINE" "$folder/Halyx.exe" </dev/null >/dev/null 2>&1)
code=$?
WINEPREFIX="$scratch/device" "$HALYX_WINESERVER" -w
[ $code = 6 ] || fail "a start that could not open its window ended with $code, not 6"

# --log: the older file first, each line as the host writes lines.
printf '2025-01-31 08:00:00 an older line\r\n' >"$folder/halyx.log.old"
"$root/halyx" --log >"$scratch/log"
head -n 1 "$scratch/log" | grep -qx '2025-01-31 08:00:00 an older line' || fail "--log does not begin with halyx.log.old"
tail -n 1 "$scratch/log" | grep -q 'Start-up apply of "fast": exit 0; read back 540.0 MHz, 1.550 V$' ||
    fail "--log does not end with the apply"
grep -q $'\r' "$scratch/log" && fail "--log printed carriage returns"
rm -f "$folder/halyx.log.old"

# The log is UTF-8, and --log shows its letters as they are: a profile named beyond ASCII.
cp "$folder/profiles/fast.ini" "$folder/profiles/überköstlich.ini"
LC_ALL=C.UTF-8 "$root/halyx" überköstlich 2>"$scratch/stderr" || { cat "$scratch/stderr" >&2; fail "./halyx überköstlich failed"; }
"$root/halyx" --log | tail -n 1 | grep -q 'Start-up apply of "überköstlich": exit 0; read back 540.0 MHz, 1.550 V$' ||
    fail "--log does not show the name in UTF-8: $("$root/halyx" --log | tail -n 1 | od -c | head -n 4)"
rm -f "$folder/profiles/überköstlich.ini"

# A chip of the typical part hangs past its margin: the program's apply and another agent's write.
"$root/halyx-soc" silicon typical >/dev/null || fail "silicon typical"
printf 'CPUFRAC=15\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n' >"$folder/profiles/hot.ini"
expect_failure "the program hangs the device"        128 "the simulated device hung at 576.0 MHz, 1.550 V and was power-cycled$" \
    "$root/halyx" hot
expect_failure "the control tool hangs it"           128 "the simulated device hung at 720.0 MHz, 1.550 V and was power-cycled$" \
    "$root/halyx-soc" set CPUFRAC=12
"$root/halyx-soc" status | grep -q "last hang        hung at 720.0 MHz, 1.550 V" || fail "no hang in the status"
"$root/halyx-soc" reset >/dev/null && "$root/halyx-soc" silicon ideal >/dev/null || fail "silicon ideal"

e2e_end "launcher: own failures with their codes and one line, fresh and relative devices, deployment, --log in UTF-8, hangs: passed"
