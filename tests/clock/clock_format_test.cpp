/*
 * Checks the text that the clock formatters write into a caller's buffer, comparing it as a wide
 * string with worked values. Each clock in the table goes through both the one-decimal and the
 * three-decimal form, while the voltage and divider cases also take field values at the edge of or
 * beyond the usual range. The last test places a guard word behind the buffer to catch a write
 * past its end.
 */
#include <gtest/gtest.h>
#include <string>
#include "clock/clock_format.h"

namespace {

// One clock and its two texts: mhz is rounded to one decimal and milli keeps all three, so 454750
// gives 454.8 and 454.750.
struct MhzCase {
    uint32_t khz;
    const wchar_t* mhz;
    const wchar_t* milli;
};

// The worked clocks, the rounding edges and the extremes of 32 bits.
const MhzCase MHZ_CASES[] = {
    {454736, L"454.7", L"454.736"},
    {720000, L"720.0", L"720.000"},
    {246857, L"246.9", L"246.857"},
    {75789, L"75.8", L"75.789"},
    {41142, L"41.1", L"41.142"},
    {341052, L"341.1", L"341.052"},
    {127285, L"127.3", L"127.285"},
    {708750, L"708.8", L"708.750"},
    {242999, L"243.0", L"242.999"},
    {0, L"0.0", L"0.000"},
    {8640000, L"8640.0", L"8640.000"},
    {454749, L"454.7", L"454.749"},
    {454750, L"454.8", L"454.750"},
    {49, L"0.0", L"0.049"},
    {50, L"0.1", L"0.050"},
    {1005, L"1.0", L"1.005"},
    {4294967295u, L"0.0", L"4294967.295"},  // the rounding sum wraps
    {4294967245u, L"4294967.2", L"4294967.245"},
};

TEST(ClockFormat, MhzAndMilli)
{
    for (const MhzCase& c : MHZ_CASES) {
        wchar_t buf[CLOCK_TEXT_UNITS];
        format_mhz(buf, c.khz);
        EXPECT_EQ(std::wstring(buf), c.mhz) << c.khz;
        format_milli(buf, c.khz);
        EXPECT_EQ(std::wstring(buf), c.milli) << c.khz;
    }
}

TEST(ClockFormat, Vddd)
{
    // A step is 25 mV above a base of 800 mV: step 30 gives 800 + 750 = 1550, shown as 1.550.
    const struct {
        int32_t step;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.800"}, {20, L"1.300"}, {30, L"1.550"}, {31, L"1.575"}, {1, L"0.825"},
    };
    for (const auto& c : cases) {
        wchar_t buf[CLOCK_TEXT_UNITS];
        format_vddd(buf, c.step);
        EXPECT_EQ(std::wstring(buf), c.text) << c.step;
    }
}

TEST(ClockFormat, DivCpu)
{
    // A frac_en of 2 must show 64ths just as 1 does, and integer mode prints the raw divider even
    // when it is 0 or -1.
    const struct {
        int32_t div_cpu;
        int32_t frac_en;
        const wchar_t* text;
    } cases[] = {
        {48, 1, L"48 (frac 48/64)"}, {1, 0, L"1 (int)"}, {6, 0, L"6 (int)"},   {63, 1, L"63 (frac 63/64)"},
        {33, 2, L"33 (frac 33/64)"}, {0, 0, L"0 (int)"}, {-1, 0, L"-1 (int)"},
    };
    for (const auto& c : cases) {
        wchar_t buf[DIV_TEXT_UNITS];
        ClockSettings s = {19, c.div_cpu, c.frac_en, 30};
        format_div_cpu(buf, s);
        EXPECT_EQ(std::wstring(buf), c.text) << c.div_cpu;
    }
}

TEST(ClockFormat, FactoryDefaultsShowAsDocumented)
{
    wchar_t buf[CLOCK_TEXT_UNITS];
    format_mhz(buf, cpu_clock_khz(FACTORY_DEFAULTS));
    EXPECT_EQ(std::wstring(buf), L"454.7");
    format_vddd(buf, FACTORY_DEFAULTS.vddd_trg);
    EXPECT_EQ(std::wstring(buf), L"1.550");
}

TEST(ClockFormat, RegisterSizedTextsFitTheirBuffers)
{
    // A guard word after the buffer shows any write past the documented capacity.
    struct Guarded {
        wchar_t buf[CLOCK_TEXT_UNITS];
        wchar_t guard;
    } g;
    for (int32_t div = 0; div <= 63; ++div) {
        for (int32_t frac = 0; frac <= 1; ++frac) {
            g.guard = L'#';
            ClockSettings s = {0, div, frac, 31};
            format_div_cpu(g.buf, s);
            EXPECT_EQ(g.guard, L'#');
            // This is 4294967245, the largest clock whose rounding by 50 does not wrap, so its
            // text, 4294967.2, is the longest one.
            format_mhz(g.buf, 0xFFFFFFFFu - 50);
            format_milli(g.buf, 0xFFFFFFFFu);
            format_vddd(g.buf, -1);
            EXPECT_EQ(g.guard, L'#');
        }
    }
}

}  // namespace
