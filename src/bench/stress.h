// The stress test: the verified computation of pi_run.h again and again on a worker thread for
// a chosen length, stopped at the first wrong digest.  One short run passes on a setting just
// past the edge of what the chip does reliably; computing for seconds or minutes finds its
// errors.  No window code: the caller names a window that receives WM_STRESS_PROGRESS now and
// then and WM_STRESS_OVER at the end, and reads the run's figures with stress_progress.
//
// UI thread only, apart from the worker.  Cancel ends a run at once: its worker finishes the
// round it is in, alone, and nothing it does afterwards reaches the caller or a later run.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"

// The lengths an owner chooses from, shortest first.
const uint32_t STRESS_LENGTHS_MS[] = {10000, 60000, 600000};
const int32_t STRESS_LENGTH_COUNT = sizeof STRESS_LENGTHS_MS / sizeof STRESS_LENGTHS_MS[0];
const int32_t STRESS_LENGTH_DEFAULT = 1;  // 1 min

// Posted to the run's window with the run's id as wparam: the figures have moved on (at most
// every STRESS_PROGRESS_POST_MS), and the run is over.
const UINT WM_STRESS_PROGRESS = WM_APP + 2;
const UINT WM_STRESS_OVER = WM_APP + 3;
const uint32_t STRESS_PROGRESS_POST_MS = 250;

enum class StressOutcome : LONG {
    running,
    passed,        // every round matched for the whole length
    failed,        // a round's digest was wrong: the run stopped there
    not_computed,  // Mantis.dll could not be loaded, or Mantis_Compute failed: nothing measured
    cancelled,
};

// A run's figures.  Round times are the library call alone, as the tick counts it.
struct StressProgress {
    uint32_t id;  // 0 before the first run
    StressOutcome outcome;
    uint32_t length_ms;
    uint32_t rounds;      // rounds finished, the failed one included
    uint32_t elapsed_ms;  // since the start: until now while running, until the end once over
    uint32_t left_ms;     // of the length, 0 once over
    uint32_t last_ms;     // the latest round; the three are 0 before the first round ends
    uint32_t slowest_ms;
    uint32_t fastest_ms;
    // For "round n of m": the rounds the whole length holds at the pace so far, at least rounds.
    uint32_t expected_rounds;
    bool settings_read;  // clock_at_start holds the registers read at the start
    ClockSettings clock_at_start;
};

// Starts a run of length_ms, cancelling one that runs: reads the registers, loads the library
// and starts the worker.  False when the run ended at once as not_computed (no library, no
// worker); no message follows then.
bool stress_start(uint32_t length_ms, HWND notify);
// Ends the running run at once as cancelled, with the figures it had; nothing when none runs.
void stress_cancel();
bool stress_running();
// The latest run's figures at tick now.
void stress_progress(uint32_t now, StressProgress* out);
// True when the message is the latest run's WM_STRESS_OVER and that run was not cancelled; a
// late message of an earlier or cancelled run is not.
bool stress_over_message(UINT message, WPARAM wparam);
