#include "app/startup.h"
#include "records/activity_log.h"
#include "records/guard.h"
#include "records/tune_journal.h"
#include "app/headless.h"
#include "app/single_window.h"
#include "hw/bridge.h"
#include "profiles/profile_dir.h"
#include "ui/main_window.h"
#include "ui/popup.h"

const wchar_t PROGRAM_CAPTION[] = L"VireoSPDSET";

const wchar_t USAGE_TEXT[] = L"Halyx.exe [profile] [/gui]\n"
                             L"\n"
                             L"  profile : name of profiles\\<profile>.ini\n"
                             L"            applies it and exits (no window)\n"
                             L"  /gui    : keep the window open after applying\n"
                             L"  /guard  : if the device then hangs, skip it next time\n"
                             L"  /tune   : open the window with the tuning window over it\n"
                             L"  (none)  : just open the window\n";

const wchar_t COPY_FAILED_TEXT[] = L"Failed to copy Hwbridge.dll to \\Windows.";
const wchar_t REGISTER_FAILED_TEXT[] = L"Failed to register Hwbridge driver.";
const wchar_t DRIVER_FAILED_TEXT[] =
    L"Failed to load/open the Hwbridge driver.\nMake sure Hwbridge.dll is next to this exe.";

// The window path: the main window opens, with the profile chosen that start-up applied (empty
// for none), unless another start's window is open already; the tuning window over it when the
// command line asks for it.
static int run_one_window(HINSTANCE instance, const wchar_t* profile, bool open_tuning)
{
    if (!claim_main_window())
        return EXIT_DONE;
    int code = run_main_window(instance, profile, open_tuning);
    release_main_window();
    return code;
}

// What start-up does with the driver open, unless the apply is guarded: the headless apply of a
// named profile, and the window unless that ended the program.
static int run_unguarded(HINSTANCE instance, const CommandLine& command)
{
    if (command.profile[0] != 0) {
        // The tuning window opens over the main window, so a profile goes on to it as with gui.
        HeadlessOutcome outcome = headless_apply(command.profile, command.gui || command.tune);
        if (outcome.exit_now)
            return outcome.exit_code;
    }
    return run_one_window(instance, command.profile, command.tune);
}

int app_main(HINSTANCE instance, const wchar_t* text)
{
    CommandLine command;
    parse_command_line(text ? text : L"", &command);

    if (command.help || command.bad_arg) {
        message_box(USAGE_TEXT, PROGRAM_CAPTION, MB_OK | MB_ICONINFORMATION);
        return command.bad_arg ? EXIT_BAD_ARGUMENT : EXIT_DONE;
    }

    init_profiles_dir();
    init_activity_log();
    init_guard_marker();
    init_tune_journal();
    if (command.guard && guard_skips_apply(command.profile))
        return EXIT_GUARD_SKIPPED;
    BridgeInstall install = BridgeInstall::registered;
    bool opened = bridge_start(&install);
    // The step of the installation that failed is told first; then, when the device does not
    // open, what to do about it.
    if (install == BridgeInstall::copy_failed)
        message_box(COPY_FAILED_TEXT, L"Error", MB_OK | MB_ICONERROR);
    else if (install == BridgeInstall::register_failed)
        message_box(REGISTER_FAILED_TEXT, L"Error", MB_OK | MB_ICONERROR);
    if (!opened) {
        if (command.profile[0] != 0)
            log_startup_apply(command.profile, command.guard, EXIT_DRIVER_NOT_OPEN, nullptr,
                              DRIVER_FAILED_TEXT);
        message_box(DRIVER_FAILED_TEXT, L"Error", MB_OK | MB_ICONERROR);
        return EXIT_DRIVER_NOT_OPEN;
    }

    // The driver stays open until the one close below, whichever way start-up goes; a guarded
    // apply's soak runs without it, as nothing more is written then.
    if (command.guard) {
        HeadlessOutcome outcome = guarded_apply(command.profile);
        bridge_close();
        return outcome.exit_now ? outcome.exit_code : soak_guarded_apply(command.profile);
    }
    int code = run_unguarded(instance, command);
    bridge_close();
    return code;
}
