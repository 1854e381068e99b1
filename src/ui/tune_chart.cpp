/*
 * Collects the settings to show from the search and the stress session, works out a scale that
 * holds them, and paints them back to front. chart_data_now takes the snapshot; paint_tune_chart
 * works from that snapshot alone, gets the scale from chart_scale and places each mark through
 * chart_point, so marks and shaded region share one mapping. The verdict colours and the rated
 * clock are also used by the progress lines and the question before the rated clock.
 */
#include "ui/tune_chart.h"
#include "base/integers.h"
#include "bench/stress.h"
#include "clock/clock_format.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/text_fit.h"

const COLORREF CHART_TESTING = VDDD_CYAN;
const COLORREF CHART_RING = WHITE;
const COLORREF CHART_PROPOSAL = WHITE;

namespace {

const int32_t EDGE = 2;         // the sunken edge
// A mark at the plot's edge has its centre 11 pixels inside the area (2 + 9). The proposal's ring
// reaches 7 pixels out from there, which leaves 2 pixels before the sunken edge.
const int32_t PLOT_INSET = 9;   // room for a mark and its ring inside the edge
const int32_t LABEL_GAP = 2;    // between the plot and the labels below it
const int32_t LEGEND_GAP = 10;  // between two words of the legend
const int32_t EARLIER_FRAME = 2;
const int32_t TESTING_RING = 5;  // from the centre: one pixel around the mark, a pixel apart
// Two pixels thick, it covers the distances 6 and 7 from the centre, just outside the testing ring
// at 5, so both can be seen around one setting.
const int32_t PROPOSAL_RING = 7;
const int32_t PROPOSAL_FRAME = 2;
const int32_t PROPOSAL_DOT = 1;  // the centre of a proposal that was never tested itself
// The clocks shown span at least this much, and an eighth of the span more above and below.
const uint32_t SPAN_MIN_KHZ = 40000;
const uint32_t PAD_DIVISOR = 8;
const int32_t LABEL_UNITS = 48;

RECT square(POINT centre, int32_t half)
{
    // The right and bottom of a RECT are exclusive, hence the + 1: centre 10 and half 3 give 7 to
    // 14, the seven pixels 7 to 13.
    return {centre.x - half, centre.y - half, centre.x + half + 1, centre.y + half + 1};
}

// A frame `width` pixels wide inside r, of four fills.
void fill_frame(HDC dc, const RECT& r, int32_t width, COLORREF colour)
{
    // The top and bottom strips take the full width and the sides only what lies between them, so
    // the corners are not filled twice.
    fill_solid_ltrb(dc, r.left, r.top, r.right, r.top + width, colour);
    fill_solid_ltrb(dc, r.left, r.bottom - width, r.right, r.bottom, colour);
    fill_solid_ltrb(dc, r.left, r.top + width, r.left + width, r.bottom - width, colour);
    fill_solid_ltrb(dc, r.right - width, r.top + width, r.right, r.bottom - width, colour);
}

void widen(uint32_t khz, uint32_t* low, uint32_t* high)
{
    // The range must already hold a real clock; one started at 0 would keep 0 as its low end.
    if (khz < *low)
        *low = khz;
    if (khz > *high)
        *high = khz;
}

bool same_setting_tested(const ChartData& data, const ClockSettings& s)
{
    for (int32_t i = 0; i < data.count; ++i) {
        if (settings_equal(data.marks[i].setting, s))
            return true;
    }
    return false;
}

void draw_mark(HDC dc, const ChartScale& scale, const ChartMark& mark)
{
    RECT r = square(chart_point(scale, mark.setting), MARK_HALF);
    COLORREF colour = verdict_colour(mark.verdict);
    if (mark.earlier)
        fill_frame(dc, r, EARLIER_FRAME, colour);
    else
        fill_solid(dc, r, colour);
}

void draw_under_test(HDC dc, const ChartScale& scale, const ClockSettings& s)
{
    POINT p = chart_point(scale, s);
    fill_frame(dc, square(p, TESTING_RING), 1, CHART_RING);
    fill_solid(dc, square(p, MARK_HALF), CHART_TESTING);
}

void draw_proposal(HDC dc, const ChartScale& scale, const ChartData& data)
{
    POINT p = chart_point(scale, data.proposal);
    fill_frame(dc, square(p, PROPOSAL_RING), PROPOSAL_FRAME, CHART_PROPOSAL);
    // A tested proposal already has its mark inside the ring, which the dot would paint over.
    if (!same_setting_tested(data, data.proposal))
        fill_solid(dc, square(p, PROPOSAL_DOT), CHART_PROPOSAL);
}

// The voltages at the ends of the axis, and between them the legend as far as it fits.
void draw_labels(TextRun* text, const ChartScale& scale, const RECT& inner)
{
    wchar_t volts[CLOCK_TEXT_UNITS], label[LABEL_UNITS];
    int32_t y = scale.plot.bottom + LABEL_GAP;
    format_vddd(volts, VDDD_TRG_MIN);
    wsprintfW(label, L"%s V", volts);
    int32_t left_end = scale.plot.left + text->width(font_11, label);
    text->draw_at(font_11, STATUS_LABEL, scale.plot.left, y, label);
    format_vddd(volts, VDDD_TRG_MAX);
    wsprintfW(label, L"%s V", volts);
    int32_t right_start = scale.plot.right - text->width(font_11, label);
    text->draw_right(font_11, STATUS_LABEL, scale.plot.right, y, label);

    const struct {
        const wchar_t* word;
        COLORREF colour;
    } legend[] = {
        {L"passed", verdict_colour(StepVerdict::passed)},
        {L"failed", verdict_colour(StepVerdict::failed)},
        {L"hang", verdict_colour(StepVerdict::hang)},
        {L"testing", CHART_TESTING},
        {L"proposal", CHART_PROPOSAL},
    };
    int32_t x = left_end + LEGEND_GAP;
    for (const auto& entry : legend) {
        int32_t width = text->width(font_11, entry.word);
        // Stops at the first word that does not fit instead of trying shorter ones after it, so a
        // narrow chart loses words from the legend's end. With x at 60, a word 36 wide and
        // right_start at 100, 60 + 36 + 10 is past 100 and the legend ends there.
        if (x + width + LEGEND_GAP > right_start || x + width > inner.right)
            break;
        text->draw_at(font_11, entry.colour, x, y, entry.word);
        x += width + LEGEND_GAP;
    }
}

// The rated region: every voltage of the chip, up to its rated clock.
void draw_rated_region(TextRun* text, const ChartScale& scale, const RECT& inner)
{
    // The same setting as in rated_khz(), so the shade ends at the clock its label names. Only the
    // point's height is used.
    ClockSettings rated = {CPUFRAC_SPEC_MIN, 1, 0, VDDD_TRG_MAX};
    int32_t top = chart_point(scale, rated).y;
    fill_solid_ltrb(text->dc(), inner.left, top, inner.right, scale.plot.bottom, chart_rated_shade());
    wchar_t mhz[CLOCK_TEXT_UNITS], label[LABEL_UNITS];
    format_mhz(mhz, rated_khz());
    wsprintfW(label, L"rated up to %s MHz", mhz);
    int32_t height = 0;
    text->metrics(font_11, &height, nullptr);
    // Inside the region when it has the room, else just above it.
    int32_t y = top + LABEL_GAP + height <= scale.plot.bottom ? top + LABEL_GAP : top - LABEL_GAP - height;
    text->draw_at(font_11, STATUS_LABEL, scale.plot.left, y, label);
}

}  // namespace

uint32_t rated_khz()
{
    return cpu_clock_khz({CPUFRAC_SPEC_MIN, 1, 0, VDDD_TRG_MAX});
}

COLORREF verdict_colour(StepVerdict verdict)
{
    switch (verdict) {
    case StepVerdict::passed: return CLOCK_GREEN;
    case StepVerdict::failed: return STATUS_AMBER;
    // Red for a hang and for any other value that is neither passed nor failed.
    default: return VALUE_RED;
    }
}

COLORREF chart_rated_shade()
{
    return blend_colour(STATUS_FACE, STATUS_LABEL, 1, 4);
}

void chart_data_now(ChartData* out)
{
    const SearchState& search = search_state();
    const TuneJournal& j = search.journal;
    // The steps of an earlier start come first in the journal: with earlier_steps at 3 and five
    // steps, marks 0 to 2 are hollow and 3 and 4 solid. The loop also stops at TUNE_STEPS_MAX, the
    // size of marks.
    out->count = 0;
    for (int32_t i = 0; i < j.step_count && i < TUNE_STEPS_MAX; ++i)
        out->marks[out->count++] = {j.steps[i].setting, j.steps[i].verdict, i < search.earlier_steps};
    out->testing = false;
    if (search.phase == SearchPhase::testing && j.under_test) {
        out->testing = true;
        out->under_test = j.testing;
    } else if (tune_stress_running()) {
        StressProgress p;
        stress_progress(GetTickCount(), &p);
        // Until the test has read the settings there is no point to place. Readers must check
        // testing before under_test, which stays unset when nothing is tested, and proposed before
        // proposal.
        out->testing = p.settings_read;
        out->under_test = p.clock_at_start;
    }
    out->proposed = search.phase == SearchPhase::over && search.finding.proposal_made;
    out->proposal = search.finding.proposal;
}

ChartScale chart_scale(HDC dc, const RECT& area, const ChartData& data)
{
    ChartScale scale;
    int32_t label_height = 0;
    text_metrics(dc, font_11, &label_height, nullptr);
    int32_t inset = EDGE + PLOT_INSET;
    scale.plot = {area.left + inset, area.top + inset, area.right - inset,
                  area.bottom - EDGE - LABEL_GAP - label_height - LABEL_GAP};

    // Starting at the rated clock keeps the edge of the shaded region on the chart and gives a
    // scale even without marks.
    uint32_t low = rated_khz(), high = low;
    for (int32_t i = 0; i < data.count; ++i)
        widen(cpu_clock_khz(data.marks[i].setting), &low, &high);
    if (data.testing)
        widen(cpu_clock_khz(data.under_test), &low, &high);
    if (data.proposed)
        widen(cpu_clock_khz(data.proposal), &low, &high);
    // Widens a narrow range about its middle. With a rated clock of 450000 and no other setting,
    // 40000 is missing: low becomes 430000 and high 470000, and the padding of 5000 then makes the
    // scale 425000 to 475000. Near zero, low stops at 0 and high makes up the difference. The span
    // is thus never zero, and chart_point can divide by it.
    if (high - low < SPAN_MIN_KHZ) {
        uint32_t missing = SPAN_MIN_KHZ - (high - low);
        low = low > missing / 2 ? low - missing / 2 : 0;
        high = low + SPAN_MIN_KHZ > high ? low + SPAN_MIN_KHZ : high;
    }
    uint32_t pad = (high - low) / PAD_DIVISOR;
    scale.low_khz = low > pad ? low - pad : 0;
    scale.high_khz = high + pad;
    return scale;
}

POINT chart_point(const ChartScale& scale, const ClockSettings& s)
{
    // One less than the size, so that the lowest and highest values fall on the plot's first and
    // last pixels.
    int32_t width = scale.plot.right - scale.plot.left - 1;
    int32_t height = scale.plot.bottom - scale.plot.top - 1;
    int32_t trg = clamp_int(s.vddd_trg, VDDD_TRG_MIN, VDDD_TRG_MAX);
    uint32_t khz = cpu_clock_khz(s);
    // Without the lower limit, the unsigned subtraction below would wrap for a clock under the
    // scale.
    khz = khz < scale.low_khz ? scale.low_khz : khz > scale.high_khz ? scale.high_khz : khz;
    // Within 32 bits: the span of clocks times the plot's height stays far below 2^32.
    uint32_t above = (khz - scale.low_khz) * static_cast<uint32_t>(height) / (scale.high_khz - scale.low_khz);
    POINT p;
    p.x = scale.plot.left + (trg - VDDD_TRG_MIN) * width / (VDDD_TRG_MAX - VDDD_TRG_MIN);
    // Counted up from the bottom row, as y grows downwards. On a plot 101 pixels high, scaled
    // 425000 to 475000, a clock of 450000 gives 25000 * 100 / 50000 = 50 rows above it.
    p.y = scale.plot.bottom - 1 - static_cast<int32_t>(above);
    return p;
}

void paint_tune_chart(HDC dc, const RECT& area, const ChartData& data)
{
    fill_solid(dc, area, STATUS_FACE);
    draw_sunken(dc, area);
    RECT inner = {area.left + EDGE, area.top + EDGE, area.right - EDGE, area.bottom - EDGE};
    ChartScale scale = chart_scale(dc, area, data);
    TextRun text(dc);
    draw_rated_region(&text, scale, inner);
    draw_labels(&text, scale, inner);
    // What is drawn later covers what is under it: the shade and labels come first, then the marks
    // in journal order, then the setting under test over any mark of its own. The proposal's ring
    // comes last and leaves the mark inside it visible.
    for (int32_t i = 0; i < data.count; ++i)
        draw_mark(dc, scale, data.marks[i]);
    if (data.testing)
        draw_under_test(dc, scale, data.under_test);
    if (data.proposed)
        draw_proposal(dc, scale, data);
}
