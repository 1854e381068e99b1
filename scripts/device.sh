# The simulated device that ./halyx and ./halyx-soc run on: its folder (a Wine prefix), the
# program's deployment into it, and the Wine server and private display that every run on the
# device shares.  Sourced after common.sh, not run.
#
# Runs on one device at once must not end or overwrite each other's work.  Two locks in the
# device folder keep them apart:
#   fd 7, .setup.lock    exclusive, briefly: creating the prefix, deploying, starting or joining
#                        the session, and leaving it
#   fd 8, .session.lock  shared, for as long as a run is on the device; whoever gets it
#                        exclusively, without waiting, while holding fd 7 is alone on the device
# The session (the Wine server, with the private display when one is needed) is started by the
# first run and ended by the last; .session records its display.

HALYX_DEVICE_DIR=""
HALYX_SESSION_JOINED=0

# The device folder: HALYX_DEVICE, relative to the caller's folder, or the user's own device of
# the selected build's width.
halyx_device_path() {
    local device="${HALYX_DEVICE:-${XDG_DATA_HOME:-$HOME/.local/share}/halyx/$HALYX_DEVICE_NAME}"
    [[ "$device" = /* ]] || device="$PWD/$device"
    realpath -m -s -- "$device"
}

# Makes the device folder usable and opens its locks; HALYX_DEVICE_DIR names it from then on.
halyx_device_open() {
    HALYX_DEVICE_DIR=$(halyx_device_path)
    mkdir -p -- "$HALYX_DEVICE_DIR" 2>/dev/null && [ -w "$HALYX_DEVICE_DIR" ] ||
        halyx_fail $HALYX_EXIT_DEVICE "HALYX_DEVICE $HALYX_DEVICE_DIR cannot be used: not a folder that can be created and written"
    exec 7>>"$HALYX_DEVICE_DIR/.setup.lock" 8>>"$HALYX_DEVICE_DIR/.session.lock" ||
        halyx_fail $HALYX_EXIT_DEVICE "cannot open the locks of the device $HALYX_DEVICE_DIR"
}

halyx_device_lock() {
    flock -w "$HALYX_LOCK_WAIT" 7 ||
        halyx_fail $HALYX_EXIT_DEVICE "another run kept the device $HALYX_DEVICE_DIR locked for $HALYX_LOCK_WAIT s"
}

halyx_device_unlock() {
    flock -u 7
}

# The session's record: "DISPLAY XVFB_PID SIZE", with "-" for what it has not.
halyx_session_record() {
    cat "$HALYX_DEVICE_DIR/.session" 2>/dev/null || echo "- - -"
}

halyx_session_write() {
    echo "$1 $2 $3" >"$HALYX_DEVICE_DIR/.session.new" && mv -f "$HALYX_DEVICE_DIR/.session.new" "$HALYX_DEVICE_DIR/.session"
}

# Ends what the device's session started: its Wine server with every Wine process of the device,
# and its private display.  Called only by a run that is alone on the device.
halyx_session_end() {
    local display xvfb size
    read -r display xvfb size <<<"$(halyx_session_record)"
    WINEPREFIX="$HALYX_DEVICE_DIR" halyx_unlocked "$HALYX_WINESERVER" -k 2>/dev/null
    WINEPREFIX="$HALYX_DEVICE_DIR" halyx_unlocked "$HALYX_WINESERVER" -w 2>/dev/null
    # The recorded process is ended only while it is still that display's Xvfb.
    if [ "$xvfb" != - ] && [ "$(cat /proc/"$xvfb"/comm 2>/dev/null)" = Xvfb ]; then
        kill "$xvfb" 2>/dev/null
    fi
    rm -f "$HALYX_DEVICE_DIR/.session"
}

# Gives the session the display this run needs ($1: "private" with size $2, "user" for $DISPLAY,
# "none"), starting the private one if the session has none yet; fails when the session's display
# is another one.  Sets DISPLAY for the run.
halyx_session_display() {
    local need=$1 size=$2 display xvfb recorded
    read -r display xvfb recorded <<<"$(halyx_session_record)"
    case "$need" in
        none) [ "$display" != - ] && export DISPLAY="$display"; return 0 ;;
        user) [ "$display" = - ] && { halyx_session_write "$DISPLAY" - user; halyx_prefix_unmanaged no; }
              [ "$display" = - ] || [ "$display" = "$DISPLAY" ] ;;
        private)
            if [ "$display" = - ]; then
                halyx_start_display "$size" || exit $HALYX_EXIT_DISPLAY
                halyx_session_write "$DISPLAY" "$HALYX_XVFB_PID" "$size"
                halyx_prefix_unmanaged yes
                return 0
            fi
            [ "$recorded" = "$size" ] && export DISPLAY="$display" ;;
    esac
}

# Enters the device's session: creates the prefix if needed, starts the session when no other run
# is on the device, or joins the one that is there.  A run that needs another display than the
# session's waits until the session ends (at most HALYX_LOCK_WAIT seconds).  Returns holding the
# device's lock (for the deployment); halyx_device_unlock releases it.
halyx_device_enter() {
    local need=$1 size=${2:-} waited_until=$((SECONDS + HALYX_LOCK_WAIT))
    halyx_wine_env
    export WINEPREFIX="$HALYX_DEVICE_DIR"
    trap halyx_device_leave EXIT
    # Interrupted, the run still leaves the session (and, when last, ends it).
    trap 'exit 130' INT
    trap 'exit 143' TERM
    while :; do
        halyx_device_lock
        halyx_ensure_prefix "$HALYX_DEVICE_DIR"
        case $? in
            0) ;;
            2) halyx_fail $HALYX_EXIT_DEVICE "the device $HALYX_DEVICE_DIR is not a $HALYX_WINEARCH device, which the build $HALYX_PRESET needs; name another HALYX_DEVICE" ;;
            *) halyx_fail $HALYX_EXIT_DEVICE "cannot create the simulated device in $HALYX_DEVICE_DIR (wineboot failed)" ;;
        esac
        if flock -n -x 8; then
            HALYX_SESSION_JOINED=1
            # Alone on the device: whatever is left of an earlier session (a run that was killed)
            # goes, and a session of this run's own starts.
            halyx_session_end
            [ "$need" = user ] || unset DISPLAY
            halyx_start_wine_server
            halyx_session_display "$need" "$size"
            flock -s 8
            return 0
        fi
        if halyx_session_display "$need" "$size" && flock -s -w 10 8; then
            HALYX_SESSION_JOINED=1
            return 0
        fi
        halyx_device_unlock
        local left=$((waited_until - SECONDS))
        [ $left -gt 0 ] && echo "halyx: the device's display is in use by another run at another size; waiting for it to end" >&2
        [ $left -gt 0 ] && flock -x -w $left 8 && flock -u 8 && continue
        halyx_fail $HALYX_EXIT_DISPLAY "the device's display stayed in use by another run at another size for $HALYX_LOCK_WAIT s"
    done
}

# Leaves the session; the last run on the device ends it.  The exit trap of every run that entered.
halyx_device_leave() {
    local code=$?
    [ $HALYX_SESSION_JOINED = 1 ] || return $code
    HALYX_SESSION_JOINED=0
    if flock -w "$HALYX_LOCK_WAIT" 7; then
        flock -n -x 8 && halyx_session_end
    else
        echo "halyx: the device stayed locked; its session was left running" >&2
    fi
    flock -u 8
    flock -u 7
    return $code
}

# Copies each named file of the build that differs from the device's copy into the program folder
# $1: beside it under a temporary name, then renamed over it, so that a program that runs from the
# old file never sees it rewritten.  Fails, with a message, on the first file that cannot be
# copied.
halyx_deploy() {
    local folder=$1 file temporary
    shift
    mkdir -p "$folder/profiles" || halyx_fail $HALYX_EXIT_DEVICE "cannot create the program folder $folder"
    for file in "$@"; do
        cmp -s "$HALYX_BIN/$file" "$folder/$file" && continue
        temporary="$folder/.$file.$$"
        if ! cp -f "$HALYX_BIN/$file" "$temporary" 2>/dev/null || ! mv -f -T "$temporary" "$folder/$file" 2>/dev/null; then
            rm -f "$temporary"
            halyx_fail $HALYX_EXIT_DEVICE "cannot deploy $file into $folder"
        fi
    done
}
