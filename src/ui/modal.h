// What the program's popups share: a nested message loop that keeps a popup modal until a flag
// is set, and the placement of a popup over the main window.
#pragma once
#include <windows.h>
#include <cstdint>

// Gets a retrieved message before translation and dispatch; true when it consumed it.
typedef bool (*MessageFilter)(const MSG& message);

// Runs until *done is non-zero (tested before each retrieval) or the quit message arrives,
// which is posted again so that the program's main loop ends as well.
void run_modal_loop(const volatile uint8_t* done, MessageFilter filter);
// What the benchmark and the tuning popups keep free of the main window's client area.
const int32_t POPUP_SPARE_WIDTH = 12;
const int32_t POPUP_SPARE_HEIGHT = 4;

// Centres a popup of this size over the main window's whole rectangle, never left of or above
// the screen's origin.
void center_over_main(int32_t width, int32_t height, int32_t* x, int32_t* y);
