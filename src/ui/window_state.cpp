/*
 * Gives the state the UI shares its values before the main window exists: no handles, empty texts
 * and no register read. settings_pending therefore answers true until a read succeeds and its
 * settings equal those of the sliders.
 */
#include "ui/window_state.h"

HINSTANCE app_instance = nullptr;
wchar_t startup_profile[PROFILE_NAME_UNITS] = L"";

HWND main_window = nullptr;
bool large_screen = false;
HWND header_panel = nullptr;
HWND profile_label = nullptr;
HWND status_panel = nullptr;
HWND cards[CARD_COUNT] = {nullptr, nullptr, nullptr};
HWND profile_combo = nullptr;
HWND sliders[SLIDER_COUNT] = {nullptr, nullptr, nullptr};
HWND buttons[BUTTON_COUNT] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

wchar_t status_text[STATUS_TEXT_UNITS] = L"";
COLORREF status_colour = 0;

ClockSettings hw_settings = {0, 0, 0, 0};
bool hw_valid = false;
ClockSettings ui_settings = {0, 0, 0, 0};
wchar_t current_profile[PROFILE_NAME_UNITS] = L"";

bool settings_pending()
{
    // While hw_valid is false, hw_settings holds only the initial zeros or an older read, so it is
    // not compared.
    return !(hw_valid && settings_equal(hw_settings, ui_settings));
}
