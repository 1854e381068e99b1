// The three trackbars of the main window as one ClockSettings record.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"

// A horizontal trackbar with one tick per position, moved one position by every key and page step.
HWND create_slider(HWND parent, int id, int32_t minimum, int32_t maximum, int32_t position,
                   int32_t tick_frequency);
void read_sliders(ClockSettings* out);
// Only moves the sliders; callers update the pending state afterwards.
void set_sliders(const ClockSettings& settings);
