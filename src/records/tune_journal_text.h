// The tuning journal's contents and its text: what a search has tested so far and the setting it
// tests now, so that a device that hangs under a step and is power-cycled loses nothing of the
// search.  Single-byte text with CR LF like the profiles, one fact a line, a version line
// second and "end" last, so that a file cut short or written by another version is told from a
// sound one.  Pure: builds for the device and the host alike.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"

enum class TuneKind : int32_t {
    fastest_clock,   // faster along the CPUFRAC grid, undivided, at a chosen voltage
    lowest_voltage,  // 25 mV lower at a time, at the starting clock
};

enum class StepVerdict : int32_t {
    passed,
    failed,  // a wrong digest in the step's stress
    hang,    // the device hung under the step: the journal still named it as under test
};

struct TunedStep {
    ClockSettings setting;
    StepVerdict verdict;
};

// More than either search can take: 24 grid clocks, or 31 voltages.
const int32_t TUNE_STEPS_MAX = 32;

struct TuneJournal {
    TuneKind kind;
    ClockSettings start;  // the registers when the search began
    int32_t vddd_trg;     // the voltage the fastest clock is searched at
    uint32_t step_ms;     // the stress of each step
    bool past_rated;      // the owner agreed to go past the rated clock
    int32_t step_count;
    TunedStep steps[TUNE_STEPS_MAX];  // in the order tested
    bool under_test;
    ClockSettings testing;  // when under_test: the step whose registers are (about to be) set
};

const uint32_t TUNE_JOURNAL_VERSION = 1;
// Room for the longest journal, and what a reader takes before it calls a file damaged.
const uint32_t TUNE_JOURNAL_BYTES_MAX = 2048;
// A step's stress never lasts longer than this; a larger figure is damage.
const uint32_t TUNE_STEP_MS_MAX = 3600000;

// The journal's bytes into bytes (TUNE_JOURNAL_BYTES_MAX of room), no terminator; returns their
// number.  The journal is the caller's to keep within TUNE_STEPS_MAX steps.
uint32_t format_tune_journal(const TuneJournal& journal, char* bytes);

enum class JournalReading {
    sound,
    damaged,        // cut short, a line out of place, a value out of range
    other_version,  // a sound version line of another version
};

// Reads count bytes.  A journal is sound only as the writer writes it, byte for byte; every
// setting in it passes validate_settings.  Whether its steps follow the search's rules is the
// search's to check.
JournalReading parse_tune_journal(const char* bytes, uint32_t count, TuneJournal* out);
