// The tuning window's chart painted into memory at its places on both screens: each tested
// setting marked in its verdict's colour where its voltage and clock put it (a faster clock higher
// up, a lower voltage further left), an earlier start's steps hollow, the setting under test
// highlighted, the proposal ringed, the rated region shaded up to the rated clock, and nothing
// drawn outside the chart.
#include "ui_fixture.h"
#include <memory>
#include <vector>
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/tune_chart.h"
#include "ui/tune_layout.h"

namespace {

const COLORREF OUTSIDE = RGB(0x12, 0x34, 0x56);  // the canvas around the chart
const COLORREF GREEN = RGB(0x5A, 0xFF, 0x78);
const COLORREF AMBER = RGB(0xFF, 0xBE, 0x28);
const COLORREF RED = RGB(0xFF, 0x50, 0x50);
const COLORREF CYAN = RGB(0x6E, 0xE1, 0xFF);
const COLORREF FACE = RGB(0x08, 0x10, 0x1E);

ClockSettings at(int32_t cpufrac, int32_t vddd_trg)
{
    return {cpufrac, 1, 0, vddd_trg};
}

ChartData steps(const std::vector<ChartMark>& marks)
{
    ChartData d = {};
    for (const ChartMark& m : marks)
        d.marks[d.count++] = m;
    return d;
}

// The chart's places in the tuning window on the large and the small screen.
std::vector<RECT> chart_areas()
{
    return {compute_tune_layout(628, 316).chart, compute_tune_layout(468, 268).chart};
}

// The canvas's pixels around the chart's area: the canvas reaches 8 pixels beyond it.
int32_t outside_pixels(const RECT& area)
{
    return (area.right + 8) * (area.bottom + 8) - (area.right - area.left) * (area.bottom - area.top);
}

class TuneChart : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensure_window_classes()); }

    // Paints the chart where the window has it, on a canvas of the window's size.
    void paint(const RECT& area, const ChartData& data)
    {
        canvas_.reset(new Canvas(area.right + 8, area.bottom + 8, OUTSIDE));
        paint_tune_chart(canvas_->dc(), area, data);
        GdiFlush();
        scale_ = chart_scale(canvas_->dc(), area, data);
    }
    POINT where(const ClockSettings& s) const { return chart_point(scale_, s); }
    COLORREF at_point(const ClockSettings& s) const
    {
        POINT p = where(s);
        return canvas_->pixel(p.x, p.y);
    }
    // The pixels of this colour in a square of `half` around the setting's place.
    RECT around(const ClockSettings& s, COLORREF colour, int32_t half) const
    {
        POINT p = where(s);
        return canvas_->bounds(colour, {p.x - half, p.y - half, p.x + half + 1, p.y + half + 1});
    }

    std::unique_ptr<Canvas> canvas_;
    ChartScale scale_;
};

TEST_F(TuneChart, AFastestClockSearchIsAColumnRisingByClockInItsVerdictsColours)
{
    const ChartData d = steps({{at(19, 30), StepVerdict::passed, false},
                               {at(18, 30), StepVerdict::passed, false},
                               {at(17, 30), StepVerdict::passed, false},
                               {at(16, 30), StepVerdict::passed, false},
                               {at(15, 30), StepVerdict::failed, false}});
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        for (int32_t i = 0; i < d.count; ++i)
            EXPECT_EQ(at_point(d.marks[i].setting), i < 4 ? GREEN : AMBER) << i;
        for (int32_t i = 1; i < d.count; ++i) {
            POINT slower = where(d.marks[i - 1].setting), faster = where(d.marks[i].setting);
            EXPECT_EQ(faster.x, slower.x) << "one voltage, one column";
            EXPECT_LT(faster.y, slower.y - 2 * MARK_HALF) << "a faster clock higher up, its mark apart";
        }
        // 1.550 V is the right end of the axis, 576.0 MHz the top of the clocks shown.
        EXPECT_GT(where(at(15, 30)).x, (area.left + area.right) / 2);
        EXPECT_LT(where(at(15, 30)).y, area.top + (area.bottom - area.top) / 4);
        EXPECT_EQ(canvas_->count(OUTSIDE), outside_pixels(area)) << "drawn outside the chart";
    }
}

TEST_F(TuneChart, ALowestVoltageSearchIsARowGoingLeftAsTheVoltageFalls)
{
    const ChartData d = steps({{at(16, 30), StepVerdict::passed, false},
                               {at(16, 29), StepVerdict::passed, false},
                               {at(16, 28), StepVerdict::passed, false},
                               {at(16, 27), StepVerdict::failed, false}});
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        for (int32_t i = 1; i < d.count; ++i) {
            POINT higher = where(d.marks[i - 1].setting), lower = where(d.marks[i].setting);
            EXPECT_EQ(lower.y, higher.y) << "one clock, one row";
            EXPECT_LT(lower.x, higher.x) << "25 mV lower, further left";
            EXPECT_EQ(at_point(d.marks[i].setting), i < 3 ? GREEN : AMBER) << i;
        }
    }
}

TEST_F(TuneChart, EarlierStepsAreHollowAndAHangIsRed)
{
    const ChartData d = steps({{at(19, 30), StepVerdict::passed, true},
                               {at(18, 30), StepVerdict::passed, true},
                               {at(17, 30), StepVerdict::hang, true}});
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        for (int32_t i = 0; i < d.count; ++i) {
            COLORREF colour = d.marks[i].verdict == StepVerdict::hang ? RED : GREEN;
            RECT mark = around(d.marks[i].setting, colour, MARK_HALF);
            EXPECT_EQ(mark.right - mark.left, 2 * MARK_HALF + 1) << i << ": a mark of its colour around it";
            EXPECT_NE(at_point(d.marks[i].setting), colour) << i << ": hollow";
        }
    }
}

TEST_F(TuneChart, TheSettingUnderTestIsHighlightedAndTheProposalRinged)
{
    ChartData d = steps({{at(19, 30), StepVerdict::passed, false}, {at(18, 30), StepVerdict::passed, false}});
    d.testing = true;
    d.under_test = at(17, 30);
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        EXPECT_EQ(at_point(d.under_test), CYAN);
        RECT ring = around(d.under_test, CHART_RING, 3 * MARK_HALF);
        POINT p = where(d.under_test);
        EXPECT_GT(ring.right - ring.left, 2 * MARK_HALF + 1) << "a ring around the mark";
        EXPECT_EQ((ring.left + ring.right - 1) / 2, p.x);
        EXPECT_EQ((ring.top + ring.bottom - 1) / 2, p.y);
    }

    // Over: the proposal, one step back from the limit, is ringed; nothing is under test.
    d.marks[d.count++] = {at(17, 30), StepVerdict::failed, false};
    d.testing = false;
    d.proposed = true;
    d.proposal = at(19, 30);
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        EXPECT_EQ(canvas_->count(CYAN, scale_.plot), 0) << "nothing under test";
        EXPECT_EQ(at_point(d.proposal), GREEN) << "the proposal is a step that passed";
        // Within a mark's width of the mark: beyond it lies the light side of the chart's edge.
        RECT ring = around(d.proposal, CHART_PROPOSAL, 2 * MARK_HALF + 1);
        POINT p = where(d.proposal);
        EXPECT_GT(ring.right - ring.left, 2 * (2 * MARK_HALF + 1)) << "a ring wider than two marks";
        EXPECT_EQ((ring.left + ring.right - 1) / 2, p.x);
        EXPECT_EQ((ring.top + ring.bottom - 1) / 2, p.y);
        EXPECT_EQ(around(at(18, 30), CHART_PROPOSAL, MARK_HALF).right, 0) << "the next step is not ringed";
    }
}

TEST_F(TuneChart, TheRatedRegionIsShadedUpToTheRatedClock)
{
    const ChartData d =
        steps({{at(19, 30), StepVerdict::passed, false}, {at(18, 30), StepVerdict::failed, false}});
    const COLORREF shade = chart_rated_shade();
    ASSERT_NE(shade, FACE);
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, d);
        // In a column clear of the marks and the labels: the shade reaches from the bottom of the
        // plot up to the rated clock, and the face is above it.
        int32_t x = scale_.plot.right - (scale_.plot.right - scale_.plot.left) / 4;
        int32_t rated_y = where(at(19, 20)).y;
        RECT column = {x, area.top + 2, x + 1, scale_.plot.bottom};
        RECT shaded = canvas_->bounds(shade, column);
        EXPECT_EQ(shaded.top, rated_y);
        EXPECT_EQ(shaded.bottom, scale_.plot.bottom);
        EXPECT_EQ(canvas_->count(FACE, {x, area.top + 2, x + 1, rated_y}), rated_y - area.top - 2);
        // 480.0 MHz lies above it, 454.7 MHz, the rated clock itself, on its edge.
        EXPECT_LT(where(at(18, 30)).y, rated_y);
    }
}

TEST_F(TuneChart, AnEmptyChartIsTheRatedRegionAndTheAxisAlone)
{
    for (const RECT& area : chart_areas()) {
        SCOPED_TRACE(area.right);
        paint(area, ChartData {});
        for (COLORREF mark : {GREEN, AMBER, RED, CYAN})
            EXPECT_EQ(canvas_->count(mark, scale_.plot), 0);
        EXPECT_GT(canvas_->count(chart_rated_shade(), area), 0);
        EXPECT_EQ(canvas_->count(OUTSIDE), outside_pixels(area)) << "drawn outside the chart";
    }
}

}  // namespace
