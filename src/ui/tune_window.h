// The tuning window, class "HalyxTuneWnd": the owner's stress test and the searches of src/tune,
// modal over the main window like the benchmark popup, with the chart, the progress and the
// list of steps, and the proposal's Apply and Save.  The /tune switch opens it at start-up, the
// benchmark's Tune button after a run, and a search that a hang interrupted at the next start.
#pragma once
#include <windows.h>
#include <cstdint>

const wchar_t TUNE_WINDOW_CLASS[] = L"HalyxTuneWnd";
const wchar_t TUNE_WINDOW_TITLE[] = L"Tuning";

// Opens the tuning window over the main window and returns once it is closed.  Closing it, or
// the program's quit, ends what runs first: the registers go back and the journal goes.
void open_tuning_window();
// For the main window's start: reads the tuning journal.  Of a search that an earlier start
// left, the owner is asked whether to go on with it or to see its result, and the tuning window
// opens on the answer; a journal that cannot be trusted is set aside with a message.  When asked
// (/tune), the tuning window opens in any case.
void open_tuning_at_start(bool asked);

// The popup while it is open, else null.
HWND tuning_window();
LRESULT CALLBACK tune_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The whole popup's face as it looks at tick now: title strip, chart and progress lines.
void paint_tuning_window(HDC dc, const RECT& client, uint32_t now);
