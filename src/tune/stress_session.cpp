/*
 * Hands the end of a stress test to whoever started it: owner_test marks the owner's own run, and
 * without it the message goes to the search if that is in its testing phase.
 */
#include "tune/stress_session.h"
#include "bench/stress.h"
#include "tune/search.h"
#include "tune/tune_log.h"

// The owner's own stress test runs (not a search's step).
static bool owner_test = false;

static void log_owner_test()
{
    StressProgress progress;
    stress_progress(GetTickCount(), &progress);
    log_stress_test(progress);
}

bool tune_stress_start(uint32_t length_ms, HWND notify)
{
    if (search_running())
        return false;
    owner_test = stress_start(length_ms, notify);
    if (!owner_test)
        log_owner_test();
    return owner_test;
}

void tune_stress_cancel()
{
    if (!owner_test)
        return;
    // With the flag down, a WM_STRESS_OVER still in the queue does not log this test a second
    // time.
    owner_test = false;
    stress_cancel();
    log_owner_test();
}

bool tune_stress_running()
{
    return owner_test;
}

bool tune_stress_message(UINT message, WPARAM wparam)
{
    if (!stress_over_message(message, wparam))
        return false;
    if (owner_test) {
        owner_test = false;
        log_owner_test();
        return true;
    }
    if (search_state().phase != SearchPhase::testing)
        return false;
    search_step_over();
    return true;
}
