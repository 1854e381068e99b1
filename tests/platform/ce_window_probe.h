// Calls made the way the program's own modules make them (compiled like them, through
// ce_api.h), for the tests of the window behaviours the platform layer gives them.
#pragma once
#include <windows.h>

HWND probe_bare_window(int x, int y, int width, int height);
int probe_face_index();
DWORD probe_face_colour();
HBRUSH probe_face_brush();
LONG probe_user_data(HWND window, LONG value);
