/*
 * Passes window creation and system-colour lookups on to the desktop after adjusting one argument:
 * the style of a top-level window, or the flag bit of a colour index.
 */
#include "ce_layer.h"

static int desktop_colour_index(int index)
{
    // 0x4000000F gives 15.
    return index & ~CE_SYS_COLOR_INDEX_FLAG;
}

HWND WINAPI ce_CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID parameter)
{
    // A child window keeps its style, since WS_CHILD and WS_POPUP exclude each other.
    if ((style & (WS_CHILD | WS_POPUP)) == 0)
        style |= WS_POPUP;
    return CreateWindowExW(ex_style, class_name, title, style, x, y, width, height, parent, menu, instance,
                           parameter);
}

DWORD WINAPI ce_GetSysColor(int index)
{
    return GetSysColor(desktop_colour_index(index));
}

HBRUSH WINAPI ce_GetSysColorBrush(int index)
{
    return GetSysColorBrush(desktop_colour_index(index));
}
