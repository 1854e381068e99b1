// The benchmark run behind the main window's Benchmark button: Mantis.dll computes pi's digits
// on a worker thread while a modal popup shows the progress, and the digits are checked by their
// SHA-256 digest.  The record below is shared by the UI thread, the worker and the popup.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bench/pi_run.h"
#include "clock/clock_model.h"

const UINT WM_BENCH_DONE = WM_APP + 1;
const UINT_PTR PROGRESS_TIMER = 2;
const UINT PROGRESS_PERIOD_MS = 500;

const int32_t BENCH_POPUP_WIDTH_MAX = 600;
const int32_t BENCH_POPUP_HEIGHT_MAX = 280;

const LONG BENCH_NOT_STARTED = 0;
const LONG BENCH_RUNNING = 1;
const LONG BENCH_OVER = 2;

const int32_t EXCERPT_UNITS = 80;

// One run.  While the worker computes it alone writes digits, elapsed_ms, result, digest_match,
// digest_hex and, last of all, state; the UI thread reads those only once it sees state 2.
struct BenchmarkState {
    LONG state;             // BENCH_NOT_STARTED, BENCH_RUNNING or BENCH_OVER; read it with bench_state()
    uint32_t start_tick;    // tick at the start, for the elapsed time while running
    uint32_t elapsed_ms;    // duration of the library call alone
    uint16_t result;        // low 16 bits of the library's result; 0 is a failure
    uint16_t digest_match;  // 1 when digest_hex is the reference digest
    uint8_t settings_read;  // 1 when clock_at_start holds the registers read at the start
    ClockSettings clock_at_start;
    wchar_t digest_hex[DIGEST_TEXT_UNITS];
    wchar_t head_text[EXCERPT_UNITS];
    wchar_t tail_text[EXCERPT_UNITS];
    HWND window;      // the popup while it exists
    HFONT mono_font;  // the digest lines' font, owned by the run
};

extern BenchmarkState bench_run;
// What Mantis_Compute fills; the first BENCH_DIGITS bytes are the digit characters.
extern uint8_t digits[DIGIT_BUFFER_BYTES];
// Ends the run's nested message loop.
extern volatile uint8_t close_requested;

// Runs one benchmark in its modal popup; returns once the popup is closed (or could not be made).
void run_benchmark();
// The worker thread: calls Mantis_Compute, times it, digests the digits, hands the record over.
DWORD WINAPI benchmark_worker(LPVOID unused);
// head_text ("3." and decimals 1 to 50) and tail_text (digits 9950 to 9999), in groups of five.
void build_excerpts();
// Enter and Escape close the popup once the run is over.
bool bench_key_filter(const MSG& message);

// bench_run.state with acquire ordering: what the worker wrote before it is visible after it.
LONG bench_state();

// The popup's size for the main window's client rectangle.
SIZE bench_popup_size(const RECT& main_client);
// The largest of the monospaced sizes 13 to 10 in which a digest line fits the popup, else 9.
int32_t mono_font_size(HDC dc, int32_t popup_width);

// The popup's handlers of the run's messages.
LRESULT on_bench_done(HWND window);
LRESULT on_bench_close();
LRESULT on_bench_command(WPARAM wparam);
