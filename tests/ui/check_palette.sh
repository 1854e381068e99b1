#!/usr/bin/env bash
# Every colour of the program is defined once, in src/ui/palette.h: no RGB() anywhere else under
# src/, and no value twice in the palette.
#   check_palette.sh ROOT
set -u
cd "$1" || exit 1
status=0
if grep -rn 'RGB(' src --include='*.cpp' --include='*.h' | grep -v '^src/ui/palette.h:'; then
    echo "palette: colours defined outside src/ui/palette.h (above)"
    status=1
fi
twice=$(sed -n 's/^const COLORREF [A-Z_0-9]* = \(RGB([^)]*)\);.*/\1/p' src/ui/palette.h | sort | uniq -d)
if [ -n "$twice" ]; then
    echo "palette: defined more than once: $twice"
    status=1
fi
[ $status = 0 ] && echo "palette: every colour once, in src/ui/palette.h"
exit $status
