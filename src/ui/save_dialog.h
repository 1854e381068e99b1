// The Save action and its modal popup, which asks for a profile name.  The popup only collects
// text; the action trims, checks and writes.
#pragma once
#include <windows.h>
#include <cstdint>

// The popup's window class, which the main window registers.
const wchar_t SAVE_DIALOG_CLASS[] = L"HalyxInputWnd";

extern volatile uint8_t save_done;      // ends the popup's nested loop
extern volatile uint8_t save_accepted;  // the name was accepted (OK or Enter)
extern HWND save_popup;
extern HWND name_edit;

#include "clock/clock_model.h"

// Room for the status message of a save.
const int32_t SAVED_MESSAGE_UNITS = 160;

void save_as_profile();
// What Save does with the settings it saves: asks for a name, suggesting `suggestion`, checks it
// (and asks before it replaces another profile), writes the profile with the note (null for
// none, profile_file.h) and selects it in the list.  True once saved, with the status message
// ("Saved profile "name".", SAVED_MESSAGE_UNITS) in saved_message; every failure is reported.
bool save_settings_as_profile(const ClockSettings& settings, const wchar_t* suggestion, const wchar_t* note,
                              wchar_t* saved_message);
// True with the accepted text in `name` (41 units; on entry the suggestion); false, with `name`
// as it was, when the popup was cancelled, closed, could not be made or the program quits.  The
// popup shows ui_settings as what will be saved, or the settings given.
bool ask_profile_name(wchar_t* name);
bool ask_profile_name_for(wchar_t* name, const ClockSettings& settings);
// Draws the open popup's face (title, label, what will be saved, the hint) into any DC.
void paint_save_dialog(HDC dc, const RECT& client);
LRESULT CALLBACK save_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Enter and Escape addressed to the edit control or the popup; other messages pass.
bool save_dialog_key_filter(const MSG& message);
