#!/usr/bin/env bash
# A new machine's first run of the suite, without a new machine: CI's command (.ci/run, which runs
# ./test) in a clean clone of this checkout's last commit, with HOME and the XDG cache, config and
# data folders pointed at empty folders, and, as root, in a /tmp and a network of its own: there
# Wine's sockets folder (/tmp/.wine-UID) has never existed and the run's virtual displays meet no
# other run's displays, as on a machine where neither Wine nor X ever ran.  Every Wine prefix of
# the suite lives in the clone's build folder, so each starts empty too.
#   tests/new_machine.sh [RUNS]
# Runs RUNS clean clones (default 3; 0 for none) one after the other on every core, then one on
# two cores (taskset -c 0,1); each must pass the first time.  Prints each run's time, result and the load
# the machine had; a passed clone is removed, a failed one kept with its log for a look.
# Exits 1 when a run failed.  The packages are installed first, outside the timed runs.
set -u
source "$(dirname "$0")/../scripts/common.sh"
runs=${1:-3}
[[ "$runs" =~ ^[0-9]+$ ]] || { echo "usage: tests/new_machine.sh [RUNS]" >&2; exit 2; }
halyx_ensure_packages
work="$HALYX_ROOT/build/new-machine"
mkdir -p "$work" || exit 1
commit=$(git -C "$HALYX_ROOT" rev-parse --short HEAD) || exit 1

# The suite's folders hold a Wine prefix per device: this much free space keeps a run from
# failing for want of it.
FREE_GB_NEEDED=5

# Runs .ci/run in a new clone, folder $1, on the cores $2 ("" for all); its output goes to $1.log.
run_clean_clone() {
    local folder=$1 cores=$2 home="$1.home"
    rm -rf "$folder" "$home"
    git clone --quiet --no-hardlinks "$HALYX_ROOT" "$folder" || return 1
    git -C "$folder" checkout --quiet --detach "$commit" || return 1
    mkdir -p "$home/.cache" "$home/.config" "$home/.local/share" || return 1
    local command=(env -u WINEPREFIX -u WINEARCH -u WINELOADER -u WINEDEBUG -u DISPLAY -u HALYX_DEVICE
        -u HALYX_PRESET -u HALYX_SOC -u HALYX_SCREEN -u HALYX_WATCH_TIMEOUT
        HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config"
        XDG_DATA_HOME="$home/.local/share" CI=true bash "$folder/.ci/run")
    [ -n "$cores" ] && command=(taskset -c "$cores" "${command[@]}")
    if [ "$(id -u)" = 0 ]; then
        # A private /tmp needs a mount namespace; a private network keeps the abstract X sockets
        # of the run's displays apart from every other display on the machine.
        unshare --mount --net --propagation private \
            bash -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"' private-tmp "${command[@]}"
    else
        "${command[@]}"
    fi </dev/null >"$folder.log" 2>&1
}

load() {
    cut -d' ' -f1-3 /proc/loadavg
}

failed=0
plan=()
for ((i = 1; i <= runs; i++)); do plan+=("all"); done
plan+=("0,1")
n=0
for cores in "${plan[@]}"; do
    n=$((n + 1))
    free_gb=$(df -BG --output=avail "$work" | tail -n 1 | tr -dc 0-9)
    [ "$free_gb" -ge $FREE_GB_NEEDED ] ||
        echo "new machine: only $free_gb GB free in $work; a run needs about $FREE_GB_NEEDED" >&2
    folder="$work/run-$n"
    label="run $n of ${#plan[@]} ($commit, $([ "$cores" = all ] && echo "every core" || echo "cores $cores"))"
    before=$(load)
    started=$SECONDS
    run_clean_clone "$folder" "$([ "$cores" = all ] || echo "$cores")"
    code=$?
    took=$((SECONDS - started))
    result="passed"
    [ $code = 0 ] || { result="FAILED (exit $code; kept: $folder, log: $folder.log)"; failed=1; }
    printf '%s: %s in %dm%02ds; load before %s, after %s\n' "$label" "$result" $((took / 60)) $((took % 60)) \
        "$before" "$(load)"
    if [ $code = 0 ]; then
        rm -rf "$folder" "$folder.home"
    else
        { grep -E '^(FAILED|halyx: )|\*\*\*Failed|\[  FAILED  \]' "$folder.log" | head -n 20
          sed -n '/^== Summary/,$p' "$folder.log"; } | sed 's/^/    /'
    fi
done
exit $failed
