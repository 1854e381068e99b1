/*
 * Applies a named profile without a window, checks it by reading the settings back, and logs the
 * outcome. headless_apply and guarded_apply share apply_profile, which leaves the exit code, the
 * settings read back and a message in ApplyResult; failures go from there to the log and a message
 * box. The guarded path writes a marker before the apply and removes it after a reported failure
 * or the soak, so a marker found at the next start means an unfinished apply. Its calls run in
 * order: guard_skips_apply, guarded_apply, soak_guarded_apply.
 */
#include <windows.h>
#include "app/headless.h"
#include "records/activity_log.h"
#include "records/guard.h"
#include "app/startup.h"
#include "hw/clock_regs.h"
#include "hw/register_turn.h"
#include "profiles/profile_file.h"
#include "base/text.h"
#include "ui/popup.h"

const int MESSAGE_CAPACITY = 256;
const wchar_t APPLY_UNVERIFIED_TEXT[] = L"Failed to apply the profile (read-back mismatch).";
const wchar_t GUARD_SKIPPED_FORMAT[] = L"The last start-up apply of \"%s\" did not finish, so it was "
                                       L"skipped. Open Halyx to apply a profile again.";
const wchar_t GUARD_UNWRITTEN_FORMAT[] =
    L"The start-up apply of \"%s\" was skipped: its guard marker could not be written.";

// How the load, the apply and the read-back went.
struct ApplyResult {
    int exit_code;  // EXIT_DONE, EXIT_PROFILE_NOT_LOADED or EXIT_APPLY_FAILED
    // True only when readback was filled; otherwise readback is unset and must not be read.
    bool read_back;
    ClockSettings readback;
    wchar_t message[MESSAGE_CAPACITY];  // what the user is to be shown on failure
};

static void apply_profile(const wchar_t* profile, ApplyResult* result)
{
    result->read_back = false;
    result->message[0] = 0;
    ClockSettings settings;
    const wchar_t* reason = L"";
    if (!load_profile(profile, &settings, &reason)) {
        wsprintfW(result->message, L"Cannot load profile \"%s\".\n%s", profile, reason);
        result->exit_code = EXIT_PROFILE_NOT_LOADED;
        return;
    }
    // Lives to the end of the function, so it spans both the write and the read-back.
    RegisterTurn turn;
    // A failed write skips the read, so read_back is false; a mismatch leaves it true, and the log
    // then gets the values that differ.
    result->read_back = apply_clock_settings(settings) && read_clock_settings(&result->readback);
    if (result->read_back && settings_equal(result->readback, settings)) {
        result->exit_code = EXIT_DONE;
        return;
    }
    copy_bounded(result->message, APPLY_UNVERIFIED_TEXT, MESSAGE_CAPACITY);
    result->exit_code = EXIT_APPLY_FAILED;
}

static const ClockSettings* readback_of(const ApplyResult& result)
{
    return result.read_back ? &result.readback : nullptr;
}

static HeadlessOutcome end_with(int code)
{
    HeadlessOutcome outcome = {true, code};
    return outcome;
}

// The log comes first: at boot the box may wait for a long time, or for ever.
static HeadlessOutcome end_with_failure(const wchar_t* profile, bool guarded, const ApplyResult& result)
{
    log_startup_apply(profile, guarded, result.exit_code, readback_of(result), result.message);
    message_box(result.message, PROGRAM_CAPTION, MB_OK | MB_ICONERROR);
    return end_with(result.exit_code);
}

HeadlessOutcome headless_apply(const wchar_t* profile, bool gui)
{
    ApplyResult result;
    apply_profile(profile, &result);
    if (result.exit_code != EXIT_DONE)
        return end_with_failure(profile, false, result);

    if (!gui) {
        log_startup_apply(profile, false, EXIT_DONE, &result.readback, nullptr);
        return end_with(EXIT_DONE);
    }
    log_startup_apply(profile, false, APPLY_CONTINUES, &result.readback, nullptr);
    HeadlessOutcome outcome = {false, EXIT_DONE};
    return outcome;
}

static void show_skip(const wchar_t* format, const wchar_t* named, const wchar_t* profile)
{
    wchar_t message[MESSAGE_CAPACITY];
    wsprintfW(message, format, named);
    log_startup_apply(profile, true, EXIT_GUARD_SKIPPED, nullptr, message);
    message_box(message, PROGRAM_CAPTION, MB_OK | MB_ICONWARNING);
}

bool guard_skips_apply(const wchar_t* profile)
{
    wchar_t unfinished[PROFILE_NAME_UNITS];
    if (!guard_marker_present(unfinished))
        return false;
    // A marker without a name falls back to the profile asked for now, which the log gets in
    // either case.
    show_skip(GUARD_SKIPPED_FORMAT, unfinished[0] != 0 ? unfinished : profile, profile);
    return true;
}

HeadlessOutcome guarded_apply(const wchar_t* profile)
{
    // Unguarded, a profile that hangs the device would do so at every boot: rather not apply it.
    if (!write_guard_marker(profile)) {
        // Anything the failed write left is removed, or guard_skips_apply could find it and skip
        // the next start too.
        remove_guard_marker();
        show_skip(GUARD_UNWRITTEN_FORMAT, profile, profile);
        return end_with(EXIT_GUARD_SKIPPED);
    }
    ApplyResult result;
    apply_profile(profile, &result);
    if (result.exit_code != EXIT_DONE) {
        // The failure is reported; the next boot may try again.
        remove_guard_marker();
        return end_with_failure(profile, true, result);
    }

    // The marker stays in place here, so that a hang during the soak is still noticed at the next
    // start.
    log_startup_apply(profile, true, APPLY_CONTINUES, &result.readback, nullptr);
    HeadlessOutcome outcome = {false, EXIT_DONE};
    return outcome;
}

int soak_guarded_apply(const wchar_t* profile)
{
    wait_guard_soak();
    // The removal runs first, as an argument, and its result goes to the log; the exit code does
    // not depend on it.
    log_guard_soak_over(profile, remove_guard_marker());
    return EXIT_DONE;
}
