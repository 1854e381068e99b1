#include "app/startup.h"
#include "app/headless.h"
#include "hw/bridge.h"
#include "profiles/profile_dir.h"
#include "ui/main_window.h"

HINSTANCE app_instance = nullptr;
wchar_t startup_profile[PROFILE_NAME_UNITS] = L"";

const wchar_t PROGRAM_CAPTION[] = L"VireoSPDSET";

const wchar_t USAGE_TEXT[] = L"Halyx.exe [profile] [/gui]\n"
                             L"\n"
                             L"  profile : name of profiles\\<profile>.ini\n"
                             L"            applies it and exits (no window)\n"
                             L"  /gui    : keep the window open after applying\n"
                             L"  (none)  : just open the window\n";

int app_main(HINSTANCE instance, const wchar_t* text)
{
    app_instance = instance;
    CommandLine command;
    parse_command_line(text ? text : L"", &command);

    if (command.help || command.bad_arg) {
        MessageBoxW(nullptr, USAGE_TEXT, PROGRAM_CAPTION, MB_OK | MB_ICONINFORMATION);
        return command.bad_arg ? EXIT_BAD_ARGUMENT : EXIT_DONE;
    }

    init_profiles_dir();
    if (!bridge_start()) {
        MessageBoxW(nullptr,
                    L"Failed to load/open the Hwbridge driver.\nMake sure Hwbridge.dll is next to this exe.",
                    L"Error", MB_OK | MB_ICONERROR);
        return EXIT_DRIVER_NOT_OPEN;
    }

    if (command.profile[0] != 0) {
        HeadlessOutcome outcome = headless_apply(command.profile, command.gui);
        if (outcome.exit_now)
            return outcome.exit_code;
    }
    return run_main_window();
}
