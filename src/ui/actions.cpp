#include "ui/actions.h"
#include <windows.h>
#include "hw/clock_regs.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"
#include "profiles/text.h"
#include "ui/main_window.h"
#include "ui/profile_combo.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

const COLORREF STATUS_GREEN = RGB(0x6E, 0xF0, 0x82);
const COLORREF STATUS_AMBER = RGB(0xFF, 0xBE, 0x28);
const COLORREF STATUS_BLUE_GREY = RGB(0x96, 0xAC, 0xCD);
const int MESSAGE_UNITS = 160;

const wchar_t WRITE_FAILED[] = L"Failed to write one or more registers.";

void show_error(const wchar_t* text, const wchar_t* caption)
{
    MessageBoxW(main_window, text, caption, MB_OK | MB_ICONERROR);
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
    if (MessageBoxW(main_window, L"Reset CPUFRAC / DIV_CPU / VDDD to factory defaults and apply them now?",
                    L"Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    bool written = apply_clock_settings(FACTORY_DEFAULTS);
    refresh_from_hardware(false);
    // A failed write must never read as success.
    if (!written) {
        show_error(WRITE_FAILED, L"Error");
        return;
    }
    show_status(L"Factory defaults applied.", STATUS_GREEN);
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
    bool written = apply_clock_settings(s);
    ClockSettings r;
    bool read_back = read_clock_settings(&r);
    // The window shows what the registers hold before any message appears.
    refresh_from_hardware(true);
    if (!written) {
        show_error(WRITE_FAILED, L"Error");
    } else if (!read_back || !settings_equal(r, s)) {
        MessageBoxW(main_window, L"The values read back differ from what was written.", L"Warning",
                    MB_OK | MB_ICONWARNING);
    } else {
        show_status(L"Applied.", STATUS_GREEN);
    }
}

void load_selected_profile()
{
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
    copy_bounded(current_profile, name, PROFILE_NAME_UNITS);
    set_sliders(loaded);
    sync_pending();
    if (!settings_pending())
        wsprintfW(message, L"Loaded \"%s\" (already applied).", name);
    else
        wsprintfW(message, L"Loaded \"%s\".  Press Apply to use it.", name);
    show_status(message, STATUS_AMBER);
}
