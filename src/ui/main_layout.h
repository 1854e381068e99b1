// Where the main window's children go, computed from the client size alone.
#pragma once
#include <windows.h>
#include <cstdint>
#include "ui/window_state.h"

struct Placement {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct MainLayout {
    Placement header;
    Placement buttons[BUTTON_COUNT];
    Placement profile_label;
    Placement profile_combo;  // the selection row and its drop-down list
    Placement status;
    Placement cards[CARD_COUNT];
    Placement sliders[SLIDER_COUNT];
};

const int32_t COMBO_ITEM_HEIGHT = 18;

// The children of a client area `width` x `height` (its right and bottom).  On a large screen
// the window draws a 4-pixel double frame; a small screen keeps 10 pixels free at the bottom.
MainLayout compute_main_layout(int32_t width, int32_t height, bool large);
// Moves every existing child to its place for the main window's current client size.
void layout_main_window();

// Where and how the main window opens on a screen: a 640 x 320 topmost popup centred in the
// work area of a screen of at least 800 x 480, else a bare window covering the work area.
struct WindowPlacement {
    bool large;
    DWORD ex_style;
    DWORD style;
    Placement window;
};

// work_area is null when the work area could not be read; the screen stands in for it.
WindowPlacement main_window_placement(int32_t screen_width, int32_t screen_height, const RECT* work_area);
