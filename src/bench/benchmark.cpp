#include "bench/benchmark.h"

// A stand-in until the benchmark is built: the button does nothing and the popup is plain.
void run_benchmark() { }

LRESULT CALLBACK bench_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}
