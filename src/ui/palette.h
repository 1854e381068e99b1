// Every colour the windows draw in, each defined once and named for where it is first used; the
// other windows that draw in one take it from here.  Colours are COLORREF, red in the low byte.
#pragma once
#include <windows.h>

const COLORREF WHITE = RGB(0xFF, 0xFF, 0xFF);
const COLORREF BLACK = RGB(0x00, 0x00, 0x00);

// The popups' title strip, a gradient from dark to light; the benchmark's progress head.
const COLORREF TITLE_DARK = RGB(0x00, 0x18, 0x50);
const COLORREF TITLE_LIGHT = RGB(0x28, 0x78, 0xD2);

// The status line's messages: done, needs the user's attention, for information.
const COLORREF STATUS_GREEN = RGB(0x6E, 0xF0, 0x82);
const COLORREF STATUS_AMBER = RGB(0xFF, 0xBE, 0x28);
const COLORREF STATUS_BLUE_GREY = RGB(0x96, 0xAC, 0xCD);

// The panels: out-of-spec values and the low-clock warning, the header's maker line, the
// PROFILE label, the cards, and the status panel's light texts on its dark face.  The tuning
// window's chart and lines and the benchmark's clock box draw in them too.
const COLORREF WARNING_RED = RGB(0xD7, 0x00, 0x00);
const COLORREF LOW_AMBER = RGB(0xE1, 0x87, 0x00);
const COLORREF MAKER_BLUE = RGB(0xAA, 0xD2, 0xFF);
const COLORREF LABEL_FACE = RGB(0xCD, 0xDC, 0xF2);
const COLORREF LABEL_TEXT = RGB(0x00, 0x1E, 0x5A);
const COLORREF CARD_TITLE = RGB(0x46, 0x46, 0x46);
const COLORREF CARD_VALUE = RGB(0x00, 0x28, 0x6E);
const COLORREF CARD_SECONDARY = RGB(0x6E, 0x6E, 0x6E);
const COLORREF STATUS_FACE = RGB(0x08, 0x10, 0x1E);
const COLORREF STATUS_LABEL = RGB(0x78, 0xA0, 0xCD);
const COLORREF CLOCK_GREEN = RGB(0x5A, 0xFF, 0x78);
const COLORREF VALUE_RED = RGB(0xFF, 0x50, 0x50);
const COLORREF VDDD_CYAN = RGB(0x6E, 0xE1, 0xFF);
const COLORREF READBACK_RED = RGB(0xFF, 0x6E, 0x6E);

// The buttons' faces (buttons.cpp gives each button its own).
const COLORREF GO_GREEN = RGB(0x28, 0xA0, 0x3C);
const COLORREF STOP_PINK = RGB(0xF6, 0xC8, 0xC8);
const COLORREF REFRESH_BLUE = RGB(0xC8, 0xDE, 0xF8);
const COLORREF DEFAULT_SAND = RGB(0xF8, 0xE2, 0xBC);
const COLORREF SAVE_GREEN = RGB(0xD6, 0xEE, 0xC8);
const COLORREF BENCHMARK_LILAC = RGB(0xE0, 0xCE, 0xF4);

// The save dialog's summary and the benchmark's plain texts.
const COLORREF GREY_TEXT = RGB(0x3C, 0x3C, 0x3C);

// The benchmark popup: its clock box's out-of-spec value (a red of its own, lighter than the
// status panel's), the running view, the time box and the verdict.
const COLORREF BENCH_VALUE_RED = RGB(0xFF, 0x5A, 0x5A);
const COLORREF WAIT_BLUE = RGB(0x00, 0x28, 0x8C);
const COLORREF CELL_FADED = RGB(0xC8, 0xE1, 0xFA);
const COLORREF NA_GREY = RGB(0xC8, 0xC8, 0xC8);
const COLORREF TIME_FACE = RGB(0xFF, 0xFA, 0xE1);
const COLORREF TIME_LABEL = RGB(0x78, 0x5A, 0x00);
const COLORREF TIME_VALUE = RGB(0x6E, 0x32, 0x00);
const COLORREF VERDICT_GREEN = RGB(0x00, 0x96, 0x28);
const COLORREF DIGEST_GREEN = RGB(0x00, 0x5A, 0x00);
