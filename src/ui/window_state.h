// The state the main window, its panels, its actions and its popups share: the window and its
// children, the last register read, what the sliders show, the current profile and the status
// message.  Only the UI thread reads or writes any of it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"
#include "profiles/profile_name.h"
#include "ui/control_ids.h"

const int SLIDER_COUNT = 3;  // CPUFRAC, DIV_CPU, VDDD
const int BUTTON_COUNT = 6;  // Refresh, Default, Apply, Save, Benchmark, Close
const int CARD_COUNT = 3;    // one beside each slider
const int APPLY_BUTTON = 2;  // index of Apply in `buttons`
const int CLOSE_BUTTON = 5;  // index of Close in `buttons`

const int32_t STATUS_TEXT_UNITS = 96;  // a message and its terminator

// The instance every window and child control is created with, and the profile the main window
// opens with (empty for none): run_main_window takes both from the program entry.
extern HINSTANCE app_instance;
extern wchar_t startup_profile[PROFILE_NAME_UNITS];

extern HWND main_window;
extern bool large_screen;
extern HWND header_panel;
extern HWND profile_label;
extern HWND status_panel;
extern HWND cards[CARD_COUNT];
extern HWND profile_combo;
extern HWND sliders[SLIDER_COUNT];
extern HWND buttons[BUTTON_COUNT];

extern wchar_t status_text[STATUS_TEXT_UNITS];
extern COLORREF status_colour;

// The last successful register read; a failed read clears hw_valid and keeps the values.
extern ClockSettings hw_settings;
extern bool hw_valid;
// What the sliders show, as read_sliders gives it.
extern ClockSettings ui_settings;
extern wchar_t current_profile[PROFILE_NAME_UNITS];

// The sliders differ from the registers, or the registers could not be read: Apply is enabled
// and the status panel shows PENDING exactly then.
bool settings_pending();
