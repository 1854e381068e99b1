/*
 * Carries out the window's commands: refresh, factory defaults, apply and load a profile. Loading
 * only moves the sliders; the registers are written by apply_factory_defaults and apply_verified,
 * each within a RegisterTurn. After a write the window is refreshed from the hardware first, and
 * only then is the result logged and shown. apply_sliders validates and leaves the rest to
 * apply_verified, which does not validate by itself.
 */
#include "ui/actions.h"
#include <windows.h>
#include "records/activity_log.h"
#include "hw/clock_regs.h"
#include "hw/register_turn.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"
#include "base/text.h"
#include "ui/main_window.h"
#include "ui/popup.h"
#include "ui/profile_combo.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

const int MESSAGE_UNITS = 160;

const wchar_t WRITE_FAILED[] = L"Failed to write one or more registers.";
const wchar_t APPLIED_TEXT[] = L"Applied.";

void show_error(const wchar_t* text, const wchar_t* caption)
{
    message_box(text, caption, MB_OK | MB_ICONERROR);
}

// What the registers held at the window's last read, for the log; null when they could not be
// read.
const ClockSettings* registers_read()
{
    // Points at the shared hw_settings, so it tells the state after a write only if
    // refresh_from_hardware ran in between.
    return hw_valid ? &hw_settings : nullptr;
}

}  // namespace

void refresh_window()
{
    fill_profile_combo(current_profile);
    refresh_from_hardware(false);
    // Also after a failed read: the line then follows the error box.
    show_status(L"Refreshed.", STATUS_BLUE_GREY);
}

void apply_factory_defaults()
{
    if (message_box(L"Reset CPUFRAC / DIV_CPU / VDDD to factory defaults and apply them now?", L"Confirm",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The inner block ends the turn before the refresh and before a message box waits for the
    // owner.
    bool written = false;
    {
        RegisterTurn turn;
        written = apply_clock_settings(FACTORY_DEFAULTS);
    }
    refresh_from_hardware(false);
    // A failed write must never read as success.
    if (!written) {
        log_window_action(WindowAction::defaults, WRITE_FAILED, registers_read());
        show_error(WRITE_FAILED, L"Error");
        return;
    }
    const wchar_t* done = L"Factory defaults applied.";
    log_window_action(WindowAction::defaults, done, registers_read());
    show_status(done, STATUS_GREEN);
}

void apply_sliders()
{
    ClockSettings s;
    read_sliders(&s);
    const wchar_t* reason = nullptr;
    if (!validate_settings(s, &reason)) {
        show_error(reason, L"Cannot apply");
        return;
    }
    apply_verified(s, WindowAction::apply);
}

bool apply_verified(const ClockSettings& s, WindowAction action)
{
    // r holds nothing until the read succeeds, which is why it is used below only behind
    // read_back.
    ClockSettings r;
    bool written = false;
    bool read_back = false;
    {
        // The read-back belongs to the same turn as the write and is tried even if the write
        // failed, so that the log can tell what the registers hold then.
        RegisterTurn turn;
        written = apply_clock_settings(s);
        read_back = read_clock_settings(&r);
    }
    // The window shows what the registers hold before any message appears.
    refresh_from_hardware(true);
    const ClockSettings* readback = read_back ? &r : nullptr;
    if (!written) {
        log_window_action(action, WRITE_FAILED, readback);
        show_error(WRITE_FAILED, L"Error");
        return false;
    }
    if (!read_back || !settings_equal(r, s)) {
        const wchar_t* differs = L"The values read back differ from what was written.";
        log_window_action(action, differs, readback);
        message_box(differs, L"Warning", MB_OK | MB_ICONWARNING);
        return false;
    }
    log_window_action(action, APPLIED_TEXT, readback);
    show_status(APPLIED_TEXT, STATUS_GREEN);
    return true;
}

void load_selected_profile()
{
    // Item 0 is the placeholder, so item 3 is profile_list[2]. CB_GETCURSEL gives -1 when nothing
    // is selected, which the same test catches.
    int32_t i = static_cast<int32_t>(SendMessageW(profile_combo, CB_GETCURSEL, 0, 0));
    if (i <= 0 || i - 1 >= profile_count)
        return;  // the placeholder, or no selection
    wchar_t name[PROFILE_NAME_UNITS];
    copy_bounded(name, profile_list[i - 1], PROFILE_NAME_UNITS);
    ClockSettings loaded;
    const wchar_t* reason = L"";
    wchar_t message[MESSAGE_UNITS];
    if (!load_profile(name, &loaded, &reason)) {
        wsprintfW(message, L"Cannot load profile \"%s\".\n%s", name, reason);
        show_error(message, L"Profile error");
        fill_profile_combo(current_profile);
        return;
    }
    // Changed only once the profile has loaded, so the failure path above fills the combo with the
    // previous profile's name.
    copy_bounded(current_profile, name, PROFILE_NAME_UNITS);
    set_sliders(loaded);
    sync_pending();
    if (!settings_pending())
        wsprintfW(message, L"Loaded \"%s\" (already applied).", name);
    else
        wsprintfW(message, L"Loaded \"%s\".  Press Apply to use it.", name);
    show_status(message, STATUS_AMBER);
}
