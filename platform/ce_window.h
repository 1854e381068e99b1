// The window calls that Windows CE answers differently from the desktop.  Program sources reach
// them through ce_api.h, which renames the desktop calls to these.
#pragma once
#include <windows.h>

// Windows CE's system-colour indices carry this flag (COLOR_BTNFACE is 0x4000000F there); the
// desktop answers a flagged index with black.
const int CE_SYS_COLOR_INDEX_FLAG = 0x40000000;

// A top-level window on Windows CE has exactly the frame its style asks for: WS_VISIBLE alone
// gives a bare window covering the rectangle.  The desktop turns a top-level window without
// WS_POPUP into an overlapped one and adds a caption and a border; created as a popup it keeps
// the rectangle whole (the style then also shows WS_POPUP).
HWND WINAPI ce_CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID parameter);

// The system colours by Windows CE's flagged index (a plain index is taken as it is).
DWORD WINAPI ce_GetSysColor(int index);
HBRUSH WINAPI ce_GetSysColorBrush(int index);
