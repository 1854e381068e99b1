// The benchmark run behind the main window's Benchmark button, and its popup's window procedure.
#pragma once
#include <windows.h>

void run_benchmark();
LRESULT CALLBACK bench_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
