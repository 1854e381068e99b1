/*
 * Each function returns the plain result of a window or colour call; the last writes a window's
 * user data and reads it back.
 */
#include "ce_window_probe.h"

HWND probe_bare_window(int x, int y, int width, int height)
{
    // The caller must destroy this window.
    return CreateWindowExW(0, L"STATIC", L"", WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

int probe_face_index()
{
    return COLOR_BTNFACE;
}

DWORD probe_face_colour()
{
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH probe_face_brush()
{
    return GetSysColorBrush(COLOR_BTNFACE);
}

LONG probe_user_data(HWND window, LONG value)
{
    SetWindowLongW(window, GWL_USERDATA, value);
    return GetWindowLongW(window, GWL_USERDATA);
}
