#!/usr/bin/env bash
# The layer check itself, on a fixture whose clock folder includes a header of the windows and
# links their library: it must fail and name both, and pass the uses that go down.
#   checker_test.sh CHECK FIXTURE
set -u
output=$(bash "$1" "$2")
status=$?
echo "$output"
fail() { echo "checker_test: $1" >&2; exit 1; }
[ $status = 1 ] || fail "the check passed a folder that uses one above it"
grep -qF 'layers: src/clock/rates.cpp:4: src/clock uses src/ui' <<<"$output" || fail "the include was not named"
grep -qF 'layers: src/clock/CMakeLists.txt (links fixture_ui): src/clock uses src/ui' <<<"$output" ||
    fail "the link over two lines was not named"
[ "$(grep -c '^layers: src/' <<<"$output")" = 2 ] || fail "a use that goes down was reported"
echo "checker_test: uses of a folder above are named, uses below pass"
