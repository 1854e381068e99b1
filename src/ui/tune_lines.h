// What the tuning window says in words: three progress lines under the chart (what runs or
// last ran, its figures, and the search's time, where the registers went back to or the notice
// of the owner's last action) and the lines of its list of steps.
#pragma once
#include <windows.h>
#include <cstdint>
#include "records/tune_journal_text.h"
#include "tune/tune_texts.h"

const int32_t TUNE_LINE_COUNT = 3;

struct TuneLine {
    wchar_t text[TUNE_TEXT_UNITS];
    COLORREF colour;
};

struct TuneLines {
    TuneLine lines[TUNE_LINE_COUNT];
};

// What the lines are about: the choices before anything ran, the owner's stress test, or the
// search.
enum class TuneShowing { choices, stress, search };

// The owner's choices in the window.
struct TuneChoices {
    uint32_t stress_ms;
    uint32_t step_ms;
    int32_t vddd_trg;  // of the fastest clock's search
};

// The lines at tick now.  notice, when not empty, is the owner's last action's outcome, shown in
// notice_colour in place of the third line.
void tune_progress_lines(TuneShowing showing, const TuneChoices& choices, const wchar_t* notice,
                         COLORREF notice_colour, uint32_t now, TuneLines* out);

// A line of the list: "3  508.2 MHz, 1.550 V  passed", an earlier start's step marked so, and
// the step under test as "testing".
void format_step_line(wchar_t* out, int32_t number, const TunedStep& step, bool earlier);
void format_testing_line(wchar_t* out, int32_t number, const ClockSettings& setting);
