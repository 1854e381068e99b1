// The texts of the stress test and the searches, as the tuning window shows them and the
// activity log keeps them: what the owner reads and what the log says later are one text.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bench/stress.h"
#include "clock/clock_model.h"
#include "tune/search.h"

// Room for every text below.
const int32_t TUNE_TEXT_UNITS = 240;

// "20 s", "1 min", "0.5 s": a stress or step length.
void format_length(wchar_t* out, uint32_t ms);
// "540.0 MHz, 1.550 V"
void format_point(wchar_t* out, const ClockSettings& s);
// "PASS (9874 rounds, every one matched)", "FAIL (round 37 of 9874, after 1.9 seconds)",
// "Mantis_Compute failed", "Cancelled after 37 rounds, 1.9 seconds", or "Running" while it runs.
void format_stress_verdict(wchar_t* out, const StressProgress& progress);
// "the fastest clock at 1.550 V" or "the lowest voltage at 540.0 MHz".
void format_search_goal(wchar_t* out, const TuneJournal& journal);
// What an ended search found: its limit, the step that failed or hung and its proposal, e.g.
// "limit 540.0 MHz, 1.550 V; 576.0 MHz, 1.550 V failed; proposal 508.2 MHz, 1.550 V".
void format_search_finding(wchar_t* out, const SearchState& search);
// How a proposal was found, for the comment line of a profile saved from it, e.g. "passed 20 s
// stress at 540.0 MHz, 1.550 V; limit 576.0 MHz failed".  Empty without a proposal.
void format_tuned_note(wchar_t* out, const SearchState& search);

extern const wchar_t MANTIS_FAILED_TEXT[];
