// The rules of the two searches, apart from any register or file: which setting each step
// tests, how many steps a search can take, where the owner is asked before going on, and what a
// search's steps propose.  Pure: builds for the device and the host alike.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"
#include "records/tune_journal_text.h"

// The step lengths an owner chooses from, shortest first, and the one a search starts with.
const uint32_t SEARCH_STEP_LENGTHS_MS[] = {5000, 10000, 20000, 30000, 60000, 120000};
const int32_t SEARCH_STEP_LENGTH_COUNT = sizeof SEARCH_STEP_LENGTHS_MS / sizeof SEARCH_STEP_LENGTHS_MS[0];
const int32_t SEARCH_STEP_LENGTH_DEFAULT = 2;  // 20 s
// The fastest clock is searched at the chip's highest voltage unless the owner chooses another.
const int32_t SEARCH_VDDD_DEFAULT = VDDD_TRG_MAX;

// The first setting a search tests.  The fastest clock starts at the fastest grid clock (CPUFRAC
// 12 to 35, the divider at 1) that is not faster than the starting clock, or at the slowest when
// all are, at the chosen voltage; the lowest voltage at the starting setting itself.
ClockSettings first_search_step(TuneKind kind, const ClockSettings& start, int32_t vddd_trg);
// The setting after one that passed: one grid clock faster, or 25 mV lower.  False at the end of
// the grid (CPUFRAC 12) or of the voltages (0.800 V).
bool next_search_step(TuneKind kind, const ClockSettings& passed, ClockSettings* next);
// The most steps a search from this first step can take.
int32_t search_steps_max(TuneKind kind, const ClockSettings& first);
// Before a step past the chip's rated clock (CPUFRAC below 19) the owner is asked, once.
bool step_past_rated(TuneKind kind, const ClockSettings& step);

// What a search's steps show: the last that passed and the first that did not.
struct SearchFinding {
    bool passed;  // a step passed: last_passed holds the last one
    ClockSettings last_passed;
    bool failed;  // a step failed or hung: first_failure holds it
    TunedStep first_failure;
    bool proposal_made;
    ClockSettings proposal;
};

// A step that failed or hung bounds the search: the limit is the last step that passed, and the
// proposal is one step back from it, one grid clock slower or 25 mV higher (within the grid and
// the chip's 1.550 V).  A search that ended without a failure (at the end of the grid, or before
// the rated clock) proposes the last step that passed; one where no step passed proposes nothing.
SearchFinding search_finding(const TuneJournal& journal);

// True when the journal's steps are the ones its search would have tested, in its order: each
// step the one after the step that passed before it, only the last one failed or hung, and a
// step under test only after a pass.  A journal that is not is not to be trusted.
bool journal_follows_rules(const TuneJournal& journal);
