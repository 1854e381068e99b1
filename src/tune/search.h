// The searches as a step machine that the tuning window drives: the fastest clock at a chosen
// voltage, or the lowest voltage at the starting clock, each step applied in the safe order,
// read back and stressed for the step length (search_rules.h says which steps and what they
// propose).  Every call returns at once; the window learns of a step's end through its
// WM_STRESS_OVER, which it hands to tune_stress_message (stress_session.h).
//
// The tuning journal is written, flushed, before each step's registers are written and again
// when the step ends, so that a device that hangs under a step loses nothing: the next start
// reads it (search_check_journal), and the step under test counts as hung.  When a search ends,
// is cancelled or fails, the registers go back to the setting it started from, verified by
// read-back, and the journal is removed.  UI thread only.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"
#include "records/tune_journal_text.h"
#include "tune/search_rules.h"

enum class SearchPhase {
    idle,          // no search yet
    found,         // a journal of an earlier start is read: show its result or continue it
    asking_rated,  // the next step is past the rated clock: search_answer_rated goes on
    testing,       // a step's stress runs
    over,          // ended by its rules: finding tells what it found
    cancelled,
    failed,  // could not go on: failure says why
};

struct SearchPlan {
    TuneKind kind;
    int32_t vddd_trg;  // the fastest clock's voltage (SEARCH_VDDD_DEFAULT); ignored for the other
    uint32_t step_ms;  // one of SEARCH_STEP_LENGTHS_MS
};

struct SearchState {
    SearchPhase phase;
    // The search: its kind, plan and start, the steps tested (those of an earlier start first)
    // and, while testing, the step under test.  The window draws its chart and list from it.
    TuneJournal journal;
    int32_t earlier_steps;   // of journal.steps, those read from the journal at this start
    int32_t steps_max;       // n of "step k of at most n"; k is journal.step_count + 1
    uint32_t start_tick;     // when this start's part of the search began
    bool stopped_at_rated;   // the owner chose not to go past the rated clock
    SearchFinding finding;   // once over
    const wchar_t* failure;  // once failed: why
    // The registers at the beginning of this start's part, where they go back to.
    ClockSettings restore_to;
    bool registers_written;  // a step was applied in this start's part
    bool restore_failed;     // the registers did not read back as restore_to at the end
};

const SearchState& search_state();
// True from the beginning until the search is over, cancelled or failed (asking included).
bool search_running();

// Begins a search from the registers as they are; false when it could not begin (another
// search or a stress test runs; the registers cannot be read, or, for the lowest voltage, hold
// a setting that validate_settings refuses: phase failed then).  The steps' stress tests report
// to notify.
bool search_begin(const SearchPlan& plan, HWND notify);
// The owner's answer to the rated-clock question: go past it, or end the search there.
void search_answer_rated(bool go_past);
// Ends a running search at once: its stress stops, the registers go back, the journal goes.
void search_cancel();

enum class JournalCheck {
    none,       // no journal
    found,      // phase found: a search of an earlier start, a hung step marked as such
    set_aside,  // damaged or of another version: set aside, *message tells the owner
};

// For the window's start.  A step that the journal names as under test counts as hung: it is
// logged and written to the journal as such.  Nothing is applied.
JournalCheck search_check_journal(const wchar_t** message);
// Phase found: ends the search with what its steps show, without touching the registers.
void search_show_found();
// Phase found: goes on with the search from its steps, from the registers as they are now.
// False when it could not (as search_begin).
bool search_continue_found(HWND notify);

// The step's stress is over (tune_stress_message calls it).
void search_step_over();

extern const wchar_t REGISTERS_UNREAD_TEXT[];
extern const wchar_t JOURNAL_UNWRITTEN_TEXT[];
extern const wchar_t STEP_NOT_APPLIED_TEXT[];
