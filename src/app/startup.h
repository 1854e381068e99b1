// Program entry: the start-up messages' caption and the exit codes.
#pragma once
#include <windows.h>
#include "app/command_line.h"

extern const wchar_t PROGRAM_CAPTION[];

// The exit codes, the only result a calling script sees.
const int EXIT_DONE = 0;                // help shown, profile applied, or the window closed
const int EXIT_BAD_ARGUMENT = 1;        // usage shown for an argument not understood
const int EXIT_DRIVER_NOT_OPEN = 2;     // the bridge driver could not be installed or opened
const int EXIT_PROFILE_NOT_LOADED = 3;  // the named profile could not be loaded
const int EXIT_APPLY_FAILED = 4;        // a write failed, or the read-back failed or differs
const int EXIT_GUARD_SKIPPED = 5;       // a guarded apply was skipped: an earlier one never finished
// 6, the window's own WINDOW_NOT_OPENED (ui/main_window.h): the window could not be opened

int app_main(HINSTANCE instance, const wchar_t* text);
