// The tuning window's chart: the core voltage across, the clock up, the chip's rated region
// shaded, every setting the search tested marked by its verdict (those an earlier start tested,
// read from the tuning journal, hollow), the setting under test highlighted and the proposal
// ringed.  Owners look at this rather than read the list.  The painter draws into any DC.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"
#include "records/tune_journal_text.h"

struct ChartMark {
    ClockSettings setting;
    StepVerdict verdict;
    bool earlier;  // tested at an earlier start of the program
};

struct ChartData {
    ChartMark marks[TUNE_STEPS_MAX];
    int32_t count;
    bool testing;  // a setting is under test: a search's step, or the owner's stress test
    ClockSettings under_test;
    bool proposed;
    ClockSettings proposal;
};

// What the chart shows now: the steps of the latest search, what is under test, the proposal.
void chart_data_now(ChartData* out);

// The region the marks are placed in and the clocks at its bottom and top edges: the clocks of
// the data and the rated clock, with room above and below.
struct ChartScale {
    RECT plot;
    uint32_t low_khz;
    uint32_t high_khz;
};
// The labels below the plot are measured on dc.
ChartScale chart_scale(HDC dc, const RECT& area, const ChartData& data);
// The centre of a setting's mark.
POINT chart_point(const ChartScale& scale, const ClockSettings& setting);

// The mark colours, by verdict; the setting under test with the ring around it, and the
// proposal's ring.
COLORREF verdict_colour(StepVerdict verdict);
extern const COLORREF CHART_TESTING;
extern const COLORREF CHART_RING;
extern const COLORREF CHART_PROPOSAL;
// The rated region's shade.
COLORREF chart_rated_shade();
// The highest clock the chip is rated for (CPUFRAC 19 undivided).
uint32_t rated_khz();

// Half the side of a mark: a mark is a square of 2 * MARK_HALF + 1 pixels around its centre.
const int32_t MARK_HALF = 3;

void paint_tune_chart(HDC dc, const RECT& area, const ChartData& data);
