#!/usr/bin/env bash
# Checks that a program's import table names none of the given libraries.
#   check_libraries.sh OBJDUMP PROGRAM LIBRARY...
# A library the program loads by name at run time, and only when it needs it, must not be
# imported: an import is loaded at every start, whatever the start does.
set -u
objdump=$1 program=$2
shift 2
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p')
if [ -z "$imports" ]; then
    echo "ceapi: $program has no import table that $objdump can read" >&2
    exit 1
fi
status=0
for library in "$@"; do
    if grep -qix "$library" <<<"$imports"; then
        echo "ceapi: $(basename "$program") imports $library"
        status=1
    fi
done
[ $status = 0 ] && echo "ceapi: $(basename "$program") imports" $imports
exit $status
