#!/usr/bin/env bash
# Checks that object files call nothing of the system but what the allow-list names.
#   check_imports.sh [--underscore] LIST NM CXXFILT PATH...
# PATH is an object file or a folder searched for them.  --underscore: the target prefixes C
# names with "_" and decorates stdcall names with "@bytes" (32-bit Windows).  Every undefined
# symbol of an object must be defined by one of the objects, be a listed function (imported as
# __imp_NAME, or called directly, as the C library's), or be a platform layer call ce_NAME
# standing for a listed NAME.  Prints one line per other symbol, with its object; exits 1 then.
set -u
underscore=no
if [ "${1:-}" = --underscore ]; then underscore=yes; shift; fi
list=$1 nm=$2 cxxfilt=$3
shift 3

# Symbols the toolchain emits on its own: the desktop's stack probe for large frames.
BUILD_SYMBOLS="___chkstk_ms __chkstk_ms"

mapfile -t objects < <(for p in "$@"; do
    if [ -d "$p" ]; then find "$p" \( -name '*.obj' -o -name '*.o' \) | sort; else echo "$p"; fi
done)
if [ ${#objects[@]} -eq 0 ]; then
    echo "ceapi: no object files under $*" >&2
    exit 1
fi

# "NAME" and "NAME = EXPORT" lines; the name as a call of the program.
declare -A allowed
while read -r name _; do
    case "$name" in ''|'#'*) continue ;; esac
    allowed[$name]=1
done <"$list"

plain() {  # a symbol as the source names it
    local s=$1
    if [ $underscore = yes ]; then
        s=${s#_}
        s=${s%@*}
    fi
    echo "$s"
}

declare -A defined
while read -r symbol; do
    defined[$(plain "$symbol")]=1
done < <("$nm" --defined-only -j "${objects[@]}" 2>/dev/null | grep -v ':$' | grep -v '^$')

status=0
for object in "${objects[@]}"; do
    while read -r symbol; do
        [ -z "$symbol" ] && continue
        case " $BUILD_SYMBOLS " in *" $symbol "*) continue ;; esac
        if [ "${symbol#__imp_}" != "$symbol" ]; then
            name=$(plain "${symbol#__imp_}")
        else
            name=$(plain "$symbol")
            [ -n "${defined[$name]:-}" ] && continue
            case "$name" in _Z*) name=$("$cxxfilt" -p "$name") ;; esac
            name=${name#ce_}
        fi
        [ -n "${allowed[$name]:-}" ] && continue
        echo "ceapi: $name, called in $object, is not a Windows CE call the program may make ($(basename "$list"))"
        status=1
    done < <("$nm" -u -j "$object")
done
[ $status = 0 ] && echo "ceapi: ${#objects[@]} object files call only listed Windows CE functions"
exit $status
