/*
 * Checks the mapping between slider positions and register fields in both directions. Positions
 * become settings that must validate and map back to the same positions, and a higher divider
 * position must mean a faster clock. Register values that no position stands for are followed to
 * the position they land on and back, which shows how such a setting changes once it has passed
 * through the sliders.
 */
#include <gtest/gtest.h>
#include "clock/sliders.h"

namespace {

struct DivPosition {
    int32_t div_cpu;
    int32_t frac_en;
};

// The DIV_CPU slider, position by position.
const DivPosition DIV_TABLE[DIV_SLIDER_MAX + 1] = {
    {6, 0},  {5, 0},  {4, 0},  {3, 0},  {2, 0},  {33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1},
    {38, 1}, {39, 1}, {40, 1}, {41, 1}, {42, 1}, {43, 1}, {44, 1}, {45, 1}, {46, 1}, {47, 1},
    {48, 1}, {49, 1}, {50, 1}, {51, 1}, {52, 1}, {53, 1}, {54, 1}, {55, 1}, {56, 1}, {57, 1},
    {58, 1}, {59, 1}, {60, 1}, {61, 1}, {62, 1}, {63, 1}, {1, 0},
};

TEST(Sliders, DividerTableAndRisingClock)
{
    uint32_t previous_khz = 0;
    for (int32_t p = 0; p <= DIV_SLIDER_MAX; ++p) {
        int32_t div = -1, frac = -1;
        div_from_slider(p, &div, &frac);
        EXPECT_EQ(div, DIV_TABLE[p].div_cpu) << p;
        EXPECT_EQ(frac, DIV_TABLE[p].frac_en) << p;
        EXPECT_EQ(div_to_slider(div, frac), p) << "every position maps back to itself";
        // CPUFRAC is held at 19, so only the divider moves the clock, from 75789 kHz at position 0
        // to 454736 kHz at the last one.
        ClockSettings s = {19, div, frac, 30};
        EXPECT_GT(cpu_clock_khz(s), previous_khz) << "a higher position is a faster clock: " << p;
        previous_khz = cpu_clock_khz(s);
    }
    EXPECT_EQ(previous_khz, 454736u);
}

TEST(Sliders, CpufracRunsBackwards)
{
    for (int32_t p = 0; p <= CPUFRAC_SLIDER_MAX; ++p) {
        EXPECT_EQ(cpufrac_from_slider(p), 35 - p);
        EXPECT_EQ(cpufrac_to_slider(35 - p), p);
    }
    EXPECT_EQ(cpufrac_to_slider(19), 16);
    // Values outside 12-35 clamp to the nearer end of the slider: 40 lands on position 0, which is
    // 35, and 5 on position 23, which is 12.
    EXPECT_EQ(cpufrac_to_slider(40), 0);
    EXPECT_EQ(cpufrac_to_slider(5), 23);
}

TEST(Sliders, EveryPositionValidates)
{
    for (int32_t c = 0; c <= CPUFRAC_SLIDER_MAX; ++c) {
        for (int32_t d = 0; d <= DIV_SLIDER_MAX; ++d) {
            for (int32_t v = 0; v <= VDDD_SLIDER_MAX; ++v) {
                ClockSettings s = settings_at({c, d, v});
                const text16* message = nullptr;
                // All 24 * 37 * 31 = 27528 combinations are tried; the fatal assertions end the
                // test at the first bad one instead of reporting thousands.
                ASSERT_TRUE(validate_settings(s, &message)) << c << "/" << d << "/" << v;
                SliderPositions back = slider_positions(s);
                ASSERT_EQ(back.cpufrac, c);
                ASSERT_EQ(back.div_cpu, d);
                ASSERT_EQ(back.vddd, v);
            }
        }
    }
}

TEST(Sliders, FactoryDefaultsStartPositions)
{
    SliderPositions p = slider_positions(FACTORY_DEFAULTS);
    EXPECT_EQ(p.cpufrac, 16);
    EXPECT_EQ(p.div_cpu, 36);
    EXPECT_EQ(p.vddd, 30);
}

TEST(Sliders, PositionsOutsideTheControlClamp)
{
    int32_t div = 0, frac = 0;
    div_from_slider(-5, &div, &frac);
    EXPECT_EQ(div, 6);
    EXPECT_EQ(frac, 0);
    div_from_slider(40, &div, &frac);
    EXPECT_EQ(div, 1);
    EXPECT_EQ(frac, 0);
    EXPECT_EQ(settings_at({0, 0, 31}).vddd_trg, 30);
    EXPECT_EQ(settings_at({0, 0, -1}).vddd_trg, 0);
}

// Register values that have no position of their own, and where they land.
TEST(Sliders, OffGridRegisterValues)
{
    struct Range {
        int32_t first, last, frac_en;
        int32_t position;
        int32_t read_div, read_frac;
    };
    // An off-grid divider lands on the position with the nearest clock. In fractional mode 13/64
    // is about 0.203, closest to 1/5, so it lands on position 1; 32/64 is exactly divider 2. In
    // integer mode 0 counts as 1 and goes to the top, while 7 and above go to divider 6.
    const Range divider_ranges[] = {
        {0, 1, 0, 36, 1, 0},  {7, 63, 0, 0, 6, 0},  {0, 11, 1, 0, 6, 0},  {12, 14, 1, 1, 5, 0},
        {15, 18, 1, 2, 4, 0}, {19, 26, 1, 3, 3, 0}, {27, 32, 1, 4, 2, 0},
    };
    for (const Range& r : divider_ranges) {
        for (int32_t div = r.first; div <= r.last; ++div) {
            SCOPED_TRACE(testing::Message() << "DIV_CPU " << div << " frac_en " << r.frac_en);
            ClockSettings s = {19, div, r.frac_en, 30};
            SliderPositions p = slider_positions(s);
            EXPECT_EQ(p.div_cpu, r.position);
            // Reading the position back gives the grid value, not the register's own, so 13 in
            // fractional mode returns as divider 5 in integer mode.
            ClockSettings back = settings_at(p);
            EXPECT_EQ(back.div_cpu, r.read_div);
            EXPECT_EQ(back.div_cpu_frac_en, r.read_frac);
        }
    }
    for (int32_t cpufrac = 0; cpufrac <= 63; ++cpufrac) {
        if (cpufrac >= CPUFRAC_MIN && cpufrac <= CPUFRAC_MAX)
            continue;
        ClockSettings back = settings_at(slider_positions({cpufrac, 1, 0, 30}));
        EXPECT_EQ(back.cpufrac, cpufrac < CPUFRAC_MIN ? 12 : 35) << cpufrac;
    }
    EXPECT_EQ(settings_at(slider_positions({19, 1, 0, 31})).vddd_trg, 30);
    EXPECT_EQ(div_to_slider(8, 0), 0);
    EXPECT_EQ(div_to_slider(13, 1), 1);
    EXPECT_EQ(div_to_slider(0, 0), 36);
}

}  // namespace
