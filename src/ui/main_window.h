// The main window: its start-up and message loop, its window procedure and the operations on
// the window state that the actions share.
#pragma once
#include <windows.h>
#include <cstdint>

// The main window's class: a start finds an open window of the program by it.
const wchar_t MAIN_WINDOW_CLASS[] = L"HalyxMainWnd";

const UINT_PTR STATUS_TIMER = 1;
const UINT STATUS_TIMEOUT_MS = 4000;

// Runs the window and the program's message loop; the result is the program's exit code.
int run_main_window();

// The parts of run_main_window: the common controls, the font set and the four window classes
// (false when a class cannot be registered); creating and showing the main window (null when
// it cannot be created); the message loop until the quit message.
bool init_window_classes();
HWND open_main_window();
int run_message_loop();

LRESULT CALLBACK main_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HWND create_panel(HWND parent, int32_t kind);

// The colours of the status line: done, needs the user's attention, for information.
const COLORREF STATUS_GREEN = RGB(0x6E, 0xF0, 0x82);
const COLORREF STATUS_AMBER = RGB(0xFF, 0xBE, 0x28);
const COLORREF STATUS_BLUE_GREY = RGB(0x96, 0xAC, 0xCD);

// Shows the message (at most 95 characters) in the status panel for 4000 ms from now.
void show_status(const wchar_t* text, COLORREF colour);
// The same, but the message stays until the owner's next action (a button or a profile chosen).
void show_lasting_status(const wchar_t* text, COLORREF colour);
// A note for the status line (in blue-grey) that must not hide an action's own message: it is
// shown once, at the end of the action when that left the line empty, else when the message's
// time is over.  A later note replaces a waiting one; null drops it.
void queue_status_note(const wchar_t* text);
// ui_settings from the sliders; Apply enabled exactly while pending; the status panel and the
// cards repainted.
void sync_pending();
// The registers into hw_settings and the sliders; a failed read is reported unless quiet.
void refresh_from_hardware(bool quiet);
