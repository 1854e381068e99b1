#!/usr/bin/env bash
# The program's folders under src/ are layers, and each uses only itself and the layers below it:
#   app (the entry) -> ui (everything that draws) -> tune -> bench, records (the services)
#   -> profiles, hw -> clock -> base
# in its sources' includes, in the sources its CMake libraries compile and in the libraries they
# link.  Prints every use that goes elsewhere, with its file, and exits 1 when there is one.
#   check_layers.sh ROOT     (ROOT holds src/: the tree, or a fixture)
set -u
root=$1

# What each folder may use besides itself.
declare -A USES=(
    [app]="ui tune bench records profiles hw clock base"
    [ui]="tune bench records profiles hw clock base"
    [tune]="bench records profiles hw clock base"
    [bench]="hw clock base"
    [records]="profiles clock base"
    [profiles]="clock base"
    [hw]="clock base"
    [clock]="base"
    [base]=""
)
# Uses that go elsewhere all the same, as FROM->TO, each with the reason it must; none now.
EXCEPTIONS=""

cd "$root" || exit 1
failures=0
# Reports the use of folder $2 by folder $1 at $3, unless it is allowed.
check() {
    local from=$1 to=$2 where=$3
    [ "$from" = "$to" ] && return 0
    [ -n "${USES[$to]+known}" ] || return 0 # not a folder of the program: chip/, driver/, platform
    [[ " ${USES[$from]} " == *" $to "* ]] && return 0
    [[ " $EXCEPTIONS " == *" $from->$to "* ]] && return 0
    echo "layers: $where: src/$from uses src/$to, which is not below it"
    failures=$((failures + 1))
}

for from in "${!USES[@]}"; do
    [ -d "src/$from" ] || continue
    # Includes of a folder's header, as "folder/file.h".
    while IFS=: read -r file line to; do
        check "$from" "$to" "$file:$line"
    done < <(grep -rnoE '^#include "[a-z_0-9]+/' "src/$from" --include='*.cpp' --include='*.h' |
        sed -E 's|^([^:]*):([0-9]+):#include "([a-z_0-9]+)/$|\1:\2:\3|')
done

# The CMake libraries by the folder that defines them.
declare -A FOLDER_OF=()
for from in "${!USES[@]}"; do
    [ -f "src/$from/CMakeLists.txt" ] || continue
    for name in $(sed -nE 's/^[[:space:]]*add_(library|executable)\(([A-Za-z0-9_-]+).*/\2/p' "src/$from/CMakeLists.txt"); do
        FOLDER_OF[$name]=$from
    done
done
for from in "${!USES[@]}"; do
    lists="src/$from/CMakeLists.txt"
    [ -f "$lists" ] || continue
    # Each command on one line, without comments, so that a list that goes on over lines is read
    # whole.
    commands=$(sed 's/#.*//' "$lists" | tr '\n' ' ' | sed 's/)/)\n/g')
    while read -r library; do
        [ -n "$library" ] && [ -n "${FOLDER_OF[$library]+known}" ] && check "$from" "${FOLDER_OF[$library]}" "$lists (links $library)"
    done < <(sed -nE 's/^[[:space:]]*target_link_libraries\([A-Za-z0-9_-]+ (.*)\)$/\1/p' <<<"$commands" | tr ' ' '\n')
    while read -r to; do
        check "$from" "$to" "$lists (compiles a source of src/$to)"
    done < <(grep -oE '\$\{PROJECT_SOURCE_DIR\}/src/[a-z_0-9]+/' "$lists" | sed -E 's|.*/src/([a-z_0-9]+)/$|\1|')
done

if [ $failures -gt 0 ]; then
    echo "layers: $failures uses of a folder that is not below the user"
    exit 1
fi
echo "layers: every folder of src/ uses only itself and the folders below it"
