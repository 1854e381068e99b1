// The benchmark popup, class "HalyxBenchWnd": a "Please wait..." page with moving progress cells
// while the computation runs, then the clock, the time, the digit excerpts and the digest's
// verdict.  Everything but the OK and Tune buttons is painted from the run's record, which it
// only reads.  Tune closes the popup and opens the tuning window.
#pragma once
#include <windows.h>
#include <cstdint>

const wchar_t BENCH_WINDOW_CLASS[] = L"HalyxBenchWnd";

const int32_t PROGRESS_CELLS = 14;

// The popup's positions that follow from its client width.
struct BenchLayout {
    int32_t cell_pitch;  // of the progress cells
    int32_t split;       // between the clock box and the time box
    RECT clock_box;
    int32_t vddd_x;  // the VDDD column inside the clock box
    RECT time_box;
};

BenchLayout bench_layout(int32_t width);
// Progress cell i (0 to 13) of a popup this wide.
RECT progress_cell(int32_t width, int32_t i);
// What the progress timer repaints: the cells and the elapsed time.
RECT progress_area(int32_t width);
// The OK button in a client area of this size, and Tune beside it on the left.
RECT bench_ok_rect(int32_t width, int32_t height);
RECT bench_tune_rect(int32_t width, int32_t height);

LRESULT CALLBACK bench_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The whole popup as it looks at tick `now`: the title strip and the view of the run's state.
void paint_bench(HDC dc, const RECT& client, uint32_t now);
void paint_running_view(HDC dc, const RECT& client, uint32_t now);
void paint_result_view(HDC dc, const RECT& client);
