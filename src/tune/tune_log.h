// The searches' and stress tests' lines in the activity log: each stress test, each search's
// beginning, every step with its verdict, the end with its proposal and where the registers
// went back to, a hung step found in the journal, and a journal set aside.
#pragma once
#include "bench/stress.h"
#include "tune/search.h"

bool log_stress_test(const StressProgress& progress);
bool log_search_begin(const SearchState& search);
// A search of an earlier start goes on from its journal.
bool log_search_continued(const SearchState& search);
// The step that just ended, the last of the journal's steps, with its stress test.
bool log_search_step(const SearchState& search, const StressProgress& progress);
bool log_search_end(const SearchState& search);
// The journal named a step under test: the device hung under it.
bool log_journal_hang(const TuneJournal& journal);
bool log_journal_set_aside(const wchar_t* message);
