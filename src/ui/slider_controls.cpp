/*
 * Reads the three trackbars into one ClockSettings and moves them to match one. Trackbars hold
 * positions, which settings_at and slider_positions convert, and sliders 0, 1 and 2 must stand for
 * CPUFRAC, DIV_CPU and VDDD in both directions.
 */
#include "ui/slider_controls.h"
#include "ui/control_ids.h"
#include "clock/sliders.h"
#include "ui/window_state.h"

namespace {

const DWORD SLIDER_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS;
const WPARAM REDRAW = 1;

int32_t slider_position(HWND slider)
{
    return static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
}

void move_slider(HWND slider, int32_t position)
{
    SendMessageW(slider, TBM_SETPOS, REDRAW, position);
}

}  // namespace

HWND create_slider(HWND parent, int id, int32_t minimum, int32_t maximum, int32_t position,
                   int32_t tick_frequency)
{
    HWND slider = CreateWindowExW(0, TRACKBAR_CLASSW, L"", SLIDER_STYLE, 0, 0, 10, 10, parent, control_id(id),
                                  app_instance, nullptr);
    // MAKELPARAM keeps only the low 16 bits of each bound, so both must fit in them.
    SendMessageW(slider, TBM_SETRANGE, REDRAW, MAKELPARAM(minimum, maximum));
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    SendMessageW(slider, TBM_SETTICFREQ, static_cast<WPARAM>(tick_frequency), 0);
    // Comes after the range is set, because a trackbar clamps a new position to the range it has
    // at that moment.
    move_slider(slider, position);
    return slider;
}

void read_sliders(ClockSettings* out)
{
    SliderPositions positions;
    positions.cpufrac = slider_position(sliders[0]);
    positions.div_cpu = slider_position(sliders[1]);
    positions.vddd = slider_position(sliders[2]);
    *out = settings_at(positions);
}

void set_sliders(const ClockSettings& settings)
{
    SliderPositions positions = slider_positions(settings);
    move_slider(sliders[0], positions.cpufrac);
    move_slider(sliders[1], positions.div_cpu);
    move_slider(sliders[2], positions.vddd);
}
