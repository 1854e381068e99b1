// The one way the program shows a popup or a message box over the main window.  While one is
// open, no control of the main window acts: not by the mouse or the keys, and not by the input
// that waited in the queue when it opened or that waits there when it closes.  A popup or box
// that a later feature adds gets this, and its place in front when the window is brought
// forward, by going through run_popup or message_box.
#pragma once
#include <windows.h>
#include <cstdint>
#include "ui/modal.h"

// What run_popup opens: a topmost popup of the class, without caption or border, of that size,
// centred over the main window and owned by it.
struct PopupSpec {
    const wchar_t* window_class;
    const wchar_t* title;
    int32_t width;
    int32_t height;
    const volatile uint8_t* done;  // the popup's loop ends once this is non-zero
    MessageFilter filter;          // may be null
    // Runs once the popup is in front, before its loop: its focus, the work it shows.
    void (*opened)(HWND popup);
};

// Opens the popup, runs it until *done is set (or the quit message arrives), destroys it and
// gives the main window back its input and the front.  False when the popup could not be
// created: then nothing ran, and the main window is as before.
bool run_popup(const PopupSpec& spec);

// MessageBoxW with the same guarantee, owned by the popup in front or else by the main window;
// before the main window exists it has no owner.  Returns the button pressed.
int message_box(const wchar_t* text, const wchar_t* caption, UINT type);

// True while a popup or a message box of the program is open: the main window's controls must
// not act, whatever message reaches them.
bool popup_open();

// Brings the popup or box that is open over the main window to the front, with the focus where
// it was in it; false when none is open.  For a main window that was brought forward.
bool bring_popup_to_front();
// For a window of the program that was activated, once the activation is over: the popup or box
// open over it takes the front, else the window takes the focus where it had it.
void take_front(HWND window);
// Posted to a window of the program when it is activated; it then calls take_front.
const UINT WM_TAKE_FRONT = WM_APP + 5;
// WM_ACTIVATE of a window of the program: the default handling, and WM_TAKE_FRONT posted to it
// when it became active.
LRESULT on_activate_take_front(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
