// What the tuning window's buttons and questions do: start the owner's stress test or a search,
// cancel, apply or save the proposal, ask before the rated clock, offer a search an earlier start
// left, and report a search that failed.  What ran last and the outcome of the owner's last
// action are kept here for the window to show.  UI thread only.
#pragma once
#include <windows.h>
#include <cstdint>
#include "records/tune_journal_text.h"
#include "ui/tune_lines.h"

// What the progress lines are about, and the notice of the owner's last action ("" for none).
TuneShowing tune_showing();
const wchar_t* tune_notice();
COLORREF tune_notice_colour();
// At each opening of the window: the latest search when there is one, else the choices.
void tune_view_opened();

// The owner's stress test, or a search, reporting to the window; false when it did not start.
bool tune_start_stress(HWND window, uint32_t length_ms);
bool tune_start_search(HWND window, TuneKind kind, uint32_t step_ms, int32_t vddd_trg);
// Ends what runs: the registers go back and the journal goes.
void tune_cancel_all();
// A stress test or a search runs (its question included).
bool tune_busy();

// Apply proposal and Save proposal: the proposal of the search that is over.
bool tune_proposal_ready();
void tune_apply_proposal();
void tune_save_proposal();

// The search waits before the rated clock: asks the owner and passes the answer on.
void tune_ask_rated();
// A search of an earlier start was found: asks whether to go on with it (true) or to show its
// result; then the window that shows it carries the choice out.
bool tune_ask_about_journal();
void tune_take_up_journal(HWND window, bool go_on);
// After a search's state changed: a search that stopped on a failure, or whose registers did not
// go back, is reported in a box, once.
void tune_report_end();

extern const wchar_t RATED_QUESTION[];
extern const wchar_t JOURNAL_QUESTION_HUNG[];
extern const wchar_t JOURNAL_QUESTION[];
extern const wchar_t REGISTERS_NOT_BACK[];
