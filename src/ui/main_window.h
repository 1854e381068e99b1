// The main window: its start-up and message loop, its window procedure and the operations on
// the window state that the actions share.
#pragma once
#include <windows.h>
#include <cstdint>
#include "ui/status_line.h"

// The main window's class: a start finds an open window of the program by it.
const wchar_t MAIN_WINDOW_CLASS[] = L"HalyxMainWnd";

// The exit code of a start whose window never opened: the common controls, a window class or
// the main window itself could not be made.  Ending with 0 would tell a calling script that the
// window had been used and closed.
const int WINDOW_NOT_OPENED = 6;

// Runs the window and the program's message loop on the entry's instance, with profile (empty for
// none) chosen in the list, opening the tuning window over the main window first when asked; the
// result is the program's exit code, WINDOW_NOT_OPENED when there was no window to run.  The
// driver is the entry's: it is open throughout.
int run_main_window(HINSTANCE instance, const wchar_t* profile, bool open_tuning);

// The parts of run_main_window: the common controls, the font set and the window classes
// (false when a class cannot be registered); creating and showing the main window (null when
// it cannot be created); the message loop until the quit message.
bool init_window_classes();
HWND open_main_window();
int run_message_loop();

LRESULT CALLBACK main_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HWND create_panel(HWND parent, int32_t kind);

// ui_settings from the sliders; Apply enabled exactly while pending; of the status panel and the
// cards, those that now show something else repainted.
void sync_pending();
// The registers into hw_settings and the sliders; a failed read is reported unless quiet.
void refresh_from_hardware(bool quiet);
