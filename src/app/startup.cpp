#include "app/startup.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "app/guard.h"
#include "app/headless.h"
#include "app/single_window.h"
#include "hw/bridge.h"
#include "profiles/profile_dir.h"
#include "ui/main_window.h"
#include "ui/popup.h"

HINSTANCE app_instance = nullptr;
wchar_t startup_profile[PROFILE_NAME_UNITS] = L"";

const wchar_t PROGRAM_CAPTION[] = L"VireoSPDSET";

const wchar_t USAGE_TEXT[] = L"Halyx.exe [profile] [/gui]\n"
                             L"\n"
                             L"  profile : name of profiles\\<profile>.ini\n"
                             L"            applies it and exits (no window)\n"
                             L"  /gui    : keep the window open after applying\n"
                             L"  /guard  : if the device then hangs, skip it next time\n"
                             L"  /tune   : open the window with the tuning window over it\n"
                             L"  (none)  : just open the window\n";

const wchar_t DRIVER_FAILED_TEXT[] =
    L"Failed to load/open the Hwbridge driver.\nMake sure Hwbridge.dll is next to this exe.";

// The window path: the main window opens unless another start's window is open already, with the
// tuning window over it when the command line asks for it.
static int run_one_window(bool open_tuning)
{
    if (!claim_main_window()) {
        bridge_close();
        return EXIT_DONE;
    }
    int code = run_main_window(open_tuning);
    release_main_window();
    return code;
}

int app_main(HINSTANCE instance, const wchar_t* text)
{
    app_instance = instance;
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
    bool apply = command.profile[0] != 0;
    if (command.guard && guard_skips_apply(command.profile))
        return EXIT_GUARD_SKIPPED;
    if (!bridge_start()) {
        if (apply)
            log_startup_apply(command.profile, command.guard, EXIT_DRIVER_NOT_OPEN, nullptr,
                              DRIVER_FAILED_TEXT);
        message_box(DRIVER_FAILED_TEXT, L"Error", MB_OK | MB_ICONERROR);
        return EXIT_DRIVER_NOT_OPEN;
    }

    if (apply) {
        // The tuning window opens over the main window, so a profile goes on to it as with gui.
        bool window = command.gui || command.tune;
        HeadlessOutcome outcome =
            command.guard ? guarded_apply(command.profile) : headless_apply(command.profile, window);
        if (outcome.exit_now)
            return outcome.exit_code;
    }
    return run_one_window(command.tune);
}
