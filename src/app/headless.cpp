#include <windows.h>
#include "app/headless.h"
#include "app/startup.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"
#include "profiles/profile_file.h"
#include "profiles/text.h"

const int MESSAGE_CAPACITY = 256;

static HeadlessOutcome end_with(int code)
{
    bridge_close();
    HeadlessOutcome outcome = {true, code};
    return outcome;
}

HeadlessOutcome headless_apply(const wchar_t* profile, bool gui)
{
    ClockSettings settings;
    const wchar_t* reason = L"";
    if (!load_profile(profile, &settings, &reason)) {
        wchar_t message[MESSAGE_CAPACITY];
        wsprintfW(message, L"Cannot load profile \"%s\".\n%s", profile, reason);
        MessageBoxW(nullptr, message, PROGRAM_CAPTION, MB_OK | MB_ICONERROR);
        return end_with(EXIT_PROFILE_NOT_LOADED);
    }

    ClockSettings readback;
    if (!apply_clock_settings(settings) || !read_clock_settings(&readback) ||
        !settings_equal(readback, settings)) {
        MessageBoxW(nullptr, L"Failed to apply the profile (read-back mismatch).", PROGRAM_CAPTION,
                    MB_OK | MB_ICONERROR);
        return end_with(EXIT_APPLY_FAILED);
    }

    if (!gui)
        return end_with(EXIT_DONE);
    copy_bounded(startup_profile, profile, PROFILE_NAME_UNITS);
    HeadlessOutcome outcome = {false, EXIT_DONE};
    return outcome;
}
