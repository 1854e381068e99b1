// The Save action and its modal popup (class "HalyxInputWnd"), which asks for a profile name.
// The popup only collects text; the action trims, checks and writes.
#pragma once
#include <windows.h>
#include <cstdint>

extern volatile uint8_t save_done;      // ends the popup's nested loop
extern volatile uint8_t save_accepted;  // the name was accepted (OK or Enter)
extern HWND save_popup;
extern HWND name_edit;

void save_as_profile();
// True with the accepted text in `name` (41 units; on entry the suggestion); false, with `name`
// as it was, when the popup was cancelled, closed, could not be made or the program quits.
bool ask_profile_name(wchar_t* name);
// Draws the popup's face (title, label, what will be saved, the hint) into any DC.
void paint_save_dialog(HDC dc, const RECT& client);
LRESULT CALLBACK save_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Enter and Escape addressed to the edit control or the popup; other messages pass.
bool save_dialog_key_filter(const MSG& message);
