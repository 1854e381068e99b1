#!/usr/bin/env bash
# The import check itself: on a module that calls desktop-only functions it must fail and name
# each one with its object file, and let the platform layer's renamed calls pass.
#   checker_test.sh CHECK [--underscore] LIST NM CXXFILT OBJECT
set -u
check=$1
shift
object=${!#}
output=$(bash "$check" "$@")
status=$?
echo "$output"
fail() { echo "checker_test: $1" >&2; exit 1; }
[ $status = 1 ] || fail "the check passed a module that calls desktop-only functions"
for name in GetCurrentDirectoryW TextOutW MoveFileExW; do
    grep -qF "ceapi: $name, called in $object," <<<"$output" || fail "$name was not named with its object"
done
for name in CreateFileW CloseHandle; do
    grep -q "ceapi: $name," <<<"$output" && fail "the platform layer's $name was refused"
done
echo "checker_test: desktop-only calls are named, the platform layer's pass"
exit 0
