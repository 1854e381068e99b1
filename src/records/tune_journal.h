// The tuning journal, halyx.tune beside the executable (tune_journal_text.h says what it holds).
// A search writes it, flushed to storage, before each step's registers are written, and again
// when the step ends; the next start reads it.  It is replaced whole, as a profile's file is
// saved, so that at every moment a complete journal, the old or the new, is on storage.  It is
// never a setting to apply: nothing here or at start-up applies what it holds.  Main thread only.
#pragma once
#include <windows.h>
#include "records/tune_journal_text.h"

const wchar_t TUNE_JOURNAL_FILE[] = L"halyx.tune";
// Where a journal that cannot be trusted is set aside, replacing one set aside earlier.
const wchar_t TUNE_JOURNAL_ASIDE_SUFFIX[] = L".bad";

// The journal's path, set by init_tune_journal; while it is empty no journal is written.
extern wchar_t tune_journal_path[MAX_PATH];

// Points the journal at halyx.tune beside the executable; false when that path does not fit.
bool init_tune_journal();

// Writes the journal whole; true once it is complete on storage under its name.  On false the
// journal written before, if any, is still the one there.
bool write_tune_journal(const TuneJournal& journal);
// True when no journal is left afterwards.
bool remove_tune_journal();

enum class JournalFound {
    none,
    sound,          // *journal holds it
    damaged,        // unreadable, cut short, or holding what no search writes
    other_version,  // written by another version of the program
};

// Reads the journal, after settling a replacement of it that was interrupted.
JournalFound read_tune_journal(TuneJournal* journal);
// Moves the journal to halyx.tune.bad (replacing an older one), or removes it when it cannot be
// moved; true when no journal is left under its name.
bool set_aside_tune_journal();

// What the owner is told of a journal that was set aside.
extern const wchar_t JOURNAL_DAMAGED_TEXT[];
extern const wchar_t JOURNAL_OTHER_VERSION_TEXT[];
