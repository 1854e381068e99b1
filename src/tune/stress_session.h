// The stress test that the owner starts in the tuning window, and the window's one handler of
// the stress test's messages, for that test and a search's steps alike.  Every stress test is
// logged when it ends.  UI thread only.
#pragma once
#include <windows.h>
#include <cstdint>

// Starts a stress test of length_ms at the registers as they are; false when a search runs or
// the test ended at once (no library: its progress says so).
bool tune_stress_start(uint32_t length_ms, HWND notify);
// Ends the owner's stress test at once.
void tune_stress_cancel();
bool tune_stress_running();
// The tuning window's handler of WM_STRESS_OVER: true when it ended the owner's stress test or
// a search's step (the window then shows the new state); a late message of a cancelled test
// does nothing.
bool tune_stress_message(UINT message, WPARAM wparam);
