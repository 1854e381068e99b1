// The window side of ce_api.h: the names Windows CE's headers give, and the calls the desktop
// answers differently renamed to the layer's versions (ce_window.h).  Program sources only.
#pragma once
#include <commctrl.h>
#include "ce_window.h"

#define CreateWindowExW ce_CreateWindowExW
#define GetSysColor ce_GetSysColor
#define GetSysColorBrush ce_GetSysColorBrush

// Windows CE's system-colour indices, as its headers define them: with the index flag.
#undef COLOR_WINDOW
#undef COLOR_WINDOWTEXT
#undef COLOR_BTNFACE
#undef COLOR_BTNSHADOW
#undef COLOR_GRAYTEXT
#undef COLOR_BTNTEXT
#undef COLOR_BTNHIGHLIGHT
#define COLOR_WINDOW (5 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_WINDOWTEXT (8 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_BTNFACE (15 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_BTNSHADOW (16 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_GRAYTEXT (17 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_BTNTEXT (18 | CE_SYS_COLOR_INDEX_FLAG)
#define COLOR_BTNHIGHLIGHT (20 | CE_SYS_COLOR_INDEX_FLAG)

// Windows CE is a 32-bit system: a window's user data is GWL_USERDATA, which the 64-bit
// desktop headers leave out.  The desktop keeps the value at the same index.
#ifndef GWL_USERDATA
#define GWL_USERDATA (-21)
#endif
