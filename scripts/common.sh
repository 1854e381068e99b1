# Shared by ./test, ./halyx and ./halyx-soc: the packages the project needs, the Windows build,
# Wine's environment and a private virtual display.  Sourced, not run.

HALYX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Debian's Wine: the loaders of both widths, and one Wine server that serves the programs of a
# prefix of either width.
HALYX_WINE_DIR=/usr/lib/wine
HALYX_WINESERVER=$HALYX_WINE_DIR/wineserver

# The launcher's own exit codes, above the program's 0 to 6, so that a script that reads the
# program's code never takes a failure of the launcher for one of the program's results.
HALYX_EXIT_PACKAGES=120  # packages missing, or their installation failed
HALYX_EXIT_BUILD=121     # the build failed
HALYX_EXIT_DEVICE=122    # the device: unusable folder, no prefix, a lock that stayed taken, deployment
HALYX_EXIT_DISPLAY=123   # the private display did not start, or another run kept its own too long
HALYX_EXIT_TIMEOUT=124   # the watcher stopped a program that ran past HALYX_WATCH_TIMEOUT
HALYX_EXIT_USAGE=125     # the launcher's own arguments or HALYX_SCREEN
HALYX_EXIT_START=126     # the program could not be started on the device
HALYX_EXIT_ABNORMAL=127  # the program crashed, or Wine ended with a status that is none of these
# (halyx-watch.exe returns 124, 126 and 127 itself.)
HALYX_EXIT_HUNG=128      # the simulated device hung and was power-cycled (soc.h, SOC_FROZEN_EXIT_CODE)

# Seconds any wait for a lock or for another run may take before it is a failure.
HALYX_LOCK_WAIT="${HALYX_LOCK_WAIT:-300}"

# Ends the launcher with one line on stderr: $1 is the exit code, the rest the message.
halyx_fail() {
    local code=$1
    shift
    echo "halyx: $*" >&2
    exit "$code"
}

# Selects the Windows build that ./halyx, ./halyx-soc and the end-to-end tests run, by its preset
# ($1): windows, 64-bit, or windows-i686, 32-bit programs as on the handheld, which run under
# 32-bit Wine in prefixes of their own kind.  Sets HALYX_BUILD and HALYX_BIN, the build's folders;
# HALYX_WINE, the Wine loader of its programs; HALYX_WINEARCH, the kind of its prefixes; and
# HALYX_DEVICE_NAME, the folder of the user's own device of that width.  Fails for another name.
halyx_select_preset() {
    case "$1" in
        windows) HALYX_WINE=$HALYX_WINE_DIR/wine64 HALYX_WINEARCH=win64 HALYX_DEVICE_NAME=device ;;
        windows-i686) HALYX_WINE=$HALYX_WINE_DIR/wine HALYX_WINEARCH=win32 HALYX_DEVICE_NAME=device-i686 ;;
        *) return 1 ;;
    esac
    export HALYX_PRESET=$1
    HALYX_BUILD="$HALYX_ROOT/build/$1"
    HALYX_BIN="$HALYX_BUILD/bin"
}
halyx_select_preset "${HALYX_PRESET:-windows}" ||
    halyx_fail $HALYX_EXIT_USAGE "HALYX_PRESET must be windows or windows-i686, not \"$HALYX_PRESET\""

# Ends the launcher after a program that the simulated chip's hang ended (its exit code was
# HALYX_EXIT_HUNG), saying where the chip hung, from its state file's hang record.
halyx_hung() {
    local record point
    record=$(halyx_unlocked "$HALYX_WINE" "$HALYX_BIN/halyx-soc.exe" hang 2>/dev/null </dev/null)
    if [[ "$record" =~ ^hung\ at\ ([0-9.]+\ MHz,\ [0-9.]+\ V), ]]; then
        point=" at ${BASH_REMATCH[1]}"
    else
        point=""
    fi
    halyx_fail $HALYX_EXIT_HUNG "the simulated device hung$point and was power-cycled"
}

# Runs a command without the launcher's lock descriptors (7 to 9): a process that outlives the
# run, Wine's server and services or Xvfb, would otherwise hold the run's locks after it.
halyx_unlocked() {
    "$@" 7>&- 8>&- 9>&-
}

HALYX_PACKAGES="wine wine64 g++-mingw-w64-x86-64-posix xvfb xauth ninja-build cmake g++ googletest libmpfr-dev libssl-dev clang-format xdotool imagemagick"
# The fuzz targets (clang with libFuzzer), the 32-bit Windows build and the Wine that runs it,
# the ARM build and its emulator.
HALYX_PACKAGES="$HALYX_PACKAGES clang libclang-rt-14-dev g++-mingw-w64-i686-posix wine32:i386 g++-arm-linux-gnueabi qemu-user"

halyx_missing_packages() {
    local missing="" p
    for p in $HALYX_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

# The architectures that packages of "$@" (name:arch) need and dpkg does not know yet.
halyx_new_architectures() {
    local p arch known
    known=" $(dpkg --print-architecture 2>/dev/null) $(dpkg --print-foreign-architectures 2>/dev/null | tr '\n' ' ') "
    for p in "$@"; do
        [[ "$p" == *:* ]] || continue
        arch=${p##*:}
        [[ "$known" == *" $arch "* ]] && continue
        known="$known$arch "
        echo "$arch"
    done
}

# Installs what is missing when run as root; otherwise prints the one line that does.  A package
# of another architecture (wine32:i386) first has that architecture added to dpkg.
halyx_ensure_packages() {
    local missing arch add="" add_line=""
    missing=$(halyx_missing_packages)
    [ -z "$missing" ] && return 0
    for arch in $(halyx_new_architectures $missing); do
        add="$add $arch"
        add_line="${add_line}sudo dpkg --add-architecture $arch && "
    done
    if [ "$(id -u)" = 0 ]; then
        echo "Installing:$missing" >&2
        export DEBIAN_FRONTEND=noninteractive
        for arch in $add; do
            dpkg --add-architecture "$arch" || halyx_fail $HALYX_EXIT_PACKAGES "adding the architecture $arch to dpkg failed"
        done
        apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >&2 ||
            halyx_fail $HALYX_EXIT_PACKAGES "installing the packages failed:$missing"
    elif [ -n "$add_line" ]; then
        halyx_fail $HALYX_EXIT_PACKAGES "packages are missing; run: ${add_line}sudo apt-get update && sudo apt-get install -y$missing"
    else
        halyx_fail $HALYX_EXIT_PACKAGES "packages are missing; run: sudo apt-get install -y$missing"
    fi
}

halyx_jobs() {
    nproc 2>/dev/null || echo 2
}

# Configures (once) and builds the preset $1; further arguments are build targets.  Without
# targets the build's output is shown, with them only when it fails.  Runs of ./halyx and ./test
# in one checkout share the build folders, and two builds at once in one folder break each other:
# a lock beside each lets one build at a time.
halyx_build() {
    local preset=$1 folder="$HALYX_ROOT/build/$1"
    shift
    mkdir -p "$folder" || return 1
    (
        exec 9>>"$folder/.build.lock" || exit 1
        flock -w "$HALYX_LOCK_WAIT" 9 || { echo "halyx: another build held $folder for $HALYX_LOCK_WAIT s" >&2; exit 1; }
        if [ ! -f "$folder/build.ninja" ]; then
            halyx_unlocked cmake --preset "$preset" -S "$HALYX_ROOT" >/dev/null || exit 1
        fi
        local jobs="-j$(halyx_jobs)"
        if [ $# -gt 0 ]; then
            halyx_unlocked cmake --build "$folder" --target "$@" -- "$jobs" >/dev/null || {
                halyx_unlocked cmake --build "$folder" --target "$@" >&2; exit 1; }
        else
            halyx_unlocked cmake --build "$folder" -- "$jobs"
        fi
    )
}

# The same for the selected Windows build (halyx_select_preset).
halyx_build_windows() {
    halyx_build "$HALYX_PRESET" "$@"
}

# Wine without its desktop-integration prompts (Mono, Gecko) and, unless asked, without debug output.
halyx_wine_env() {
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEARCH="$HALYX_WINEARCH"
    export WINELOADER="$HALYX_WINE"
}

# Windows CE draws its common controls without visual styles, and so does the simulated device:
# Wine turns its own theme on in a new prefix, which would give the trackbars and the combo box a
# desktop's look, and a trackbar's repaint a third more time.  A prefix that has been set so
# carries this mark.
HALYX_CLASSIC_MARK=.halyx-classic

# Sets the prefix $1, whose Wine server is not running, to draw without visual styles.
halyx_prefix_classic() {
    [ -f "$1/$HALYX_CLASSIC_MARK" ] && return 0
    WINEPREFIX="$1" halyx_unlocked "$HALYX_WINE" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
        /v ThemeActive /d 0 /f </dev/null >/dev/null 2>&1 || return 1
    WINEPREFIX="$1" halyx_unlocked "$HALYX_WINESERVER" -w
    touch "$1/$HALYX_CLASSIC_MARK"
}

# Boots a new Wine prefix, of the selected build's kind, in the folder $1.
halyx_wineboot() {
    mkdir -p "$1" || return 1
    WINEPREFIX="$1" halyx_unlocked "$HALYX_WINE" wineboot -i </dev/null >/dev/null 2>&1
    WINEPREFIX="$1" halyx_unlocked "$HALYX_WINESERVER" -w
    [ -f "$1/system.reg" ] && halyx_prefix_classic "$1"
}

# The selected build's pristine prefix, booted once (under a lock, for runs that start at once)
# and never run in: the suite's many prefixes are copies of it.  wineboot takes ten seconds or
# more and writes a gigabyte of Wine's DLLs into every prefix; a copy takes a second, and links
# those DLLs (windows/system32 and syswow64, which Wine and the programs only read) to the
# template's instead of copying them.
HALYX_PREFIX_TEMPLATE_DIRS="drive_c/windows/system32 drive_c/windows/syswow64"
halyx_prefix_template() {
    local template="$HALYX_BUILD/wine-template"
    [ -f "$template/system.reg" ] && [ -f "$template/$HALYX_CLASSIC_MARK" ] && return 0
    mkdir -p "$HALYX_BUILD" || return 1
    (
        exec 9>>"$HALYX_BUILD/.wine-template.lock" && flock -w "$HALYX_LOCK_WAIT" 9 || exit 1
        # A template booted before the devices drew without visual styles is set so once.
        [ -f "$template/system.reg" ] && { halyx_prefix_classic "$template"; exit; }
        rm -rf "$template.new"
        halyx_wineboot "$template.new" && mv -T "$template.new" "$template"
    )
}

# Copies the template into the folder $1, which may already hold other files (a device's locks,
# its program folder).  system.reg, by which a prefix is known to exist, comes last.  The
# template's "wineserver" file names the folder of its Wine server's socket: each copy gets a
# folder of its own at its first start.
halyx_copy_prefix() {
    local template="$HALYX_BUILD/wine-template" to=$1 d
    local exclude=(--exclude=./system.reg --exclude=./wineserver)
    for d in $HALYX_PREFIX_TEMPLATE_DIRS; do exclude+=("--exclude=./$d"); done
    mkdir -p "$to" && tar -C "$template" "${exclude[@]}" -cf - . | tar -C "$to" -xf - || return 1
    for d in $HALYX_PREFIX_TEMPLATE_DIRS; do
        [ -d "$template/$d" ] || continue
        rm -rf "${to:?}/$d" && cp -al "$template/$d" "$to/$d" || return 1
    done
    cp -p "$template/system.reg" "$to/system.reg"
}

# Creates the Wine prefix named by $1, of the selected build's kind, if it does not exist yet:
# a copy of the template where the two share a file system, else booted there.  Fails (1) when
# it cannot, and (2) when the prefix there is of the other width, which Wine would refuse to run
# the build's programs in.
halyx_ensure_prefix() {
    export WINEPREFIX="$1"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        { halyx_prefix_template && halyx_copy_prefix "$WINEPREFIX" 2>/dev/null; } || halyx_wineboot "$WINEPREFIX" || return 1
    fi
    grep -q "^#arch=$HALYX_WINEARCH\$" "$WINEPREFIX/system.reg" || return 2
}

# Without a window manager (a private virtual display) Wine waits two seconds for one at every
# window it destroys, a message box too; telling it that no window is managed removes the wait.
# A real display keeps its window manager.
halyx_prefix_unmanaged() {
    local marker="$WINEPREFIX/.halyx-unmanaged"
    if [ "$1" = yes ] && [ ! -f "$marker" ]; then
        halyx_unlocked "$HALYX_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 &&
            touch "$marker"
    elif [ "$1" = no ] && [ -f "$marker" ]; then
        halyx_unlocked "$HALYX_WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 && rm -f "$marker"
    fi
}

# Starts the prefix's Wine server to stay until it is ended, and Wine's own services with it
# (services.exe, winedevice.exe, plugplay.exe, ...).  The services live as long as the server and
# keep the standard handles of the program whose start launched them: started by a test program,
# they would hold its output pipe open, and ctest, which waits for that pipe to close, would
# wait for good.  Started here, they hold nothing but /dev/null.
# A Wine program that finds no server starts one that ends as soon as the last program has ended
# (Debian's wineserver runs with -p0), and one that starts while that server ends loses its
# connection ("wine client error:0: recvmsg: Connection reset by peer").  A server that is
# still there keeps `wineserver -p` from starting: it is waited for first.
halyx_start_wine_server() {
    halyx_unlocked "$HALYX_WINESERVER" -w </dev/null >/dev/null 2>&1
    halyx_unlocked "$HALYX_WINESERVER" -p </dev/null >/dev/null 2>&1
    halyx_unlocked "$HALYX_WINE" cmd /c exit </dev/null >/dev/null 2>&1
}

HALYX_XVFB_PID=""
# Starts a private virtual display of size $1 (WxH) and points DISPLAY at it; fails with a message
# when it does not start within 30 s.  HALYX_XVFB_PID is its process.
halyx_start_display() {
    local fifo display=""
    fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
    # Started directly, not through halyx_unlocked, so that $! is Xvfb itself.
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 7>&- 8>&- 9>&- &
    HALYX_XVFB_PID=$!
    # Xvfb writes the display's number once it takes connections; one that fails writes nothing.
    read -r -t 30 display <"$fifo"
    rm -f "$fifo"
    if ! [[ "$display" =~ ^[0-9]+$ ]]; then
        kill "$HALYX_XVFB_PID" 2>/dev/null
        HALYX_XVFB_PID=""
        echo "halyx: the private display of $1 did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
}

# The same for a script of its own (./test, a test): the display, of size $1 (default 1024x768),
# ends with the calling shell, and so does the Wine of its WINEPREFIX.
halyx_private_display() {
    halyx_start_display "${1:-1024x768}" || return 1
    trap 'halyx_stop_display' EXIT
}

halyx_stop_display() {
    # Wine's own processes on that display (its desktop) end with the display.
    [ -n "$HALYX_XVFB_PID" ] && "$HALYX_WINESERVER" -k 2>/dev/null
    [ -n "$HALYX_XVFB_PID" ] && kill "$HALYX_XVFB_PID" 2>/dev/null
    HALYX_XVFB_PID=""
}

# For an end-to-end test: ./halyx and ./halyx-soc on a device of the test's own, $HALYX_BUILD/$1,
# whatever device the caller uses; what ends Wine there (a hang, the display's clean-up) ends
# that device's Wine only, not the default prefix's.
halyx_test_device() {
    unset HALYX_SOC
    export HALYX_DEVICE="$HALYX_BUILD/$1"
    export WINEPREFIX="$HALYX_DEVICE"
}

# Waits until "$@" succeeds, looking every tenth of a second, for at most $1 seconds; fails
# when it never did.  The one wait of the launcher and the tests, on what the screen, the chip,
# a file or a process shows.  "$@" runs in this shell, so it may set variables.
halyx_wait_for() {
    local seconds=$1 i
    shift
    for i in $(seq $((seconds * 10))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# True once the process $1 has ended.
halyx_process_ended() {
    ! kill -0 "$1" 2>/dev/null
}

# The visible main window, as its title names it; HALYX_MAIN_WINDOW is its X window.
halyx_main_window_shown() {
    HALYX_MAIN_WINDOW=$(xdotool search --onlyvisible --name "^$HALYX_TITLE\$" 2>/dev/null | head -n 1)
    [ -n "$HALYX_MAIN_WINDOW" ]
}

# Waits (at most 30 s) until the main window of the program ($1, a process id) is on the screen
# and sets HALYX_MAIN_WINDOW; fails with a line on stderr when the program ended first or no
# window came.
halyx_wait_main_window() {
    local program=$1
    halyx_main_window_shown_or_ended() { halyx_main_window_shown || halyx_process_ended "$program"; }
    halyx_wait_for 30 halyx_main_window_shown_or_ended
    halyx_main_window_shown && return 0
    if halyx_process_ended "$program"; then
        local code
        wait "$program" 2>/dev/null
        code=$?
        echo "halyx: the program ended before its window opened (exit $code)" >&2
    else
        echo "halyx: no main window within 30 s" >&2
    fi
    return 1
}

# The screen's picture as a checksum.
halyx_screen_sum() {
    import -window root rgb:- 2>/dev/null | md5sum
}

# Waits (at most 10 s) until two captures a moment apart are the same.
halyx_screen_settled() {
    local i previous="" current
    for i in $(seq 50); do
        current=$(halyx_screen_sum)
        [ "$current" = "$previous" ] && return 0
        previous=$current
        sleep 0.2
    done
}

# The centre "X Y" of the smallest box around every pixel of colour $1 (RRGGBB) on the screen;
# fails when there is none.  /usr/bin/convert is ImageMagick's, whatever else is on the path.
halyx_colour_centre() {
    local box
    box=$(import -window root png:- 2>/dev/null | /usr/bin/convert png:- -fill black +opaque "#$1" \
        -format '%@' info: 2>/dev/null)
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" -gt 0 ] || return 1
    echo "$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
}

# What the tests look for on the screen, read from the sources that define it, never retyped:
# the main window's title, the colours the windows draw in and the look of each button.
HALYX_TITLE=$(sed -n 's/^const wchar_t MAIN_TITLE\[\] = L"\(.*\)";$/\1/p' "$HALYX_ROOT/src/ui/main_window.cpp")

# RRGGBB of "RGB(0xRR, 0xGG, 0xBB)" ($1); fails for anything else.
halyx_rgb_hex() {
    [[ "$1" =~ ^RGB\(0x([0-9A-Fa-f]{2}),\ 0x([0-9A-Fa-f]{2}),\ 0x([0-9A-Fa-f]{2})\)$ ]] || return 1
    echo "${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}" | tr a-f A-F
}

# RRGGBB of the colour named $1 in the windows' palette, src/ui/palette.h; fails when it has none
# of that name.
halyx_colour() {
    local value
    value=$(sed -n "s/^const COLORREF $1 = \(RGB([^)]*)\);.*/\1/p" "$HALYX_ROOT/src/ui/palette.h")
    halyx_rgb_hex "$value"
}

# RRGGBB of the face of the button with this caption, from its row in src/ui/buttons.cpp: an
# RGB(...) or the name of a colour of the palette.
halyx_button_face() {
    local face
    face=$(sed -n "s/^ *{IDC_[A-Z_]*, L\"$1\", \(RGB([^)]*)\|[A-Z_0-9]*\), .*/\1/p" "$HALYX_ROOT/src/ui/buttons.cpp" |
        head -n 1)
    halyx_rgb_hex "$face" 2>/dev/null || halyx_colour "$face"
}

# The centre on the screen of the main window's button with this caption, found by its face
# colour; fails when it is not on the screen, as a disabled button is not.
halyx_button_centre() {
    local face
    face=$(halyx_button_face "$1") || return 1
    halyx_colour_centre "$face"
}

# Clicks the main window's button with this caption with the mouse, as its user would, and waits
# (at most 10 s) until the screen shows that something happened.
halyx_click_button() {
    local centre before i
    centre=$(halyx_button_centre "$1") || { echo "halyx: no $1 button on the screen" >&2; return 1; }
    before=$(halyx_screen_sum)
    xdotool mousemove $centre click 1
    for i in $(seq 100); do
        [ "$(halyx_screen_sum)" != "$before" ] && return 0
        sleep 0.1
    done
}

# Closes the program's popups (the benchmark, the save dialog, the tuning window) with Escape, as
# their user would; the benchmark takes it only once its run is over.  Gives up after 60 s.
halyx_close_popups() {
    local popup i
    for i in $(seq 300); do
        popup=$(xdotool search --onlyvisible --name '^(Benchmark|Save profile|Tuning)$' 2>/dev/null | head -n 1)
        [ -z "$popup" ] && return 0
        xdotool windowfocus --sync "$popup" key Escape 2>/dev/null
        sleep 0.2
    done
    return 1
}

# Waits (at most 30 s) until the main window of the program ($2, a process id) is on the screen
# and its picture has settled; with a button's caption as $3 clicks that button and waits again;
# writes a PNG of the whole screen to $1, then closes the popups that are open and the window with
# Escape and Alt+F4 as its user would.
halyx_screenshot_main_window() {
    local file="$1" program="$2" button="${3:-}" window
    halyx_wait_main_window "$program" || return 1
    window=$HALYX_MAIN_WINDOW
    halyx_screen_settled
    if [ -n "$button" ]; then
        halyx_click_button "$button" || return 1
        halyx_screen_settled
    fi
    import -window root "$file" || return 1
    halyx_close_popups
    xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || xdotool key alt+F4
}
