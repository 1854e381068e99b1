/*
 * Pins down the arithmetic and the rules of the clock model: the CPU clock from its divider
 * fields, the low-clock limit, the voltage steps, the recommended range and the validation of a
 * whole record. Most checks run tables of settings through the model's functions and compare exact
 * integers, so a change in truncation or in the order of operations shows up. Validation and the
 * in-spec check are separate judgements, and several cases here pass one and fail the other.
 */
#include <gtest/gtest.h>
#include <string>
#include "clock/clock_model.h"

namespace {

typedef std::basic_string<text16> Text;

const int32_t INTEGER = 0;
const int32_t FRACTIONAL = 1;

// Input fields and expected results of one row; low is the expected answer of clock_is_low for the
// same settings.
struct ClockCase {
    int32_t cpufrac;
    int32_t div_cpu;
    int32_t frac_en;
    uint32_t khz;
    bool low;
};

// The worked values of the clock model, including the guards for zero fields.
const ClockCase CLOCK_CASES[] = {
    {19, 1, INTEGER, 454736, false},     {12, 1, INTEGER, 720000, false},
    {35, 1, INTEGER, 246857, false},     {19, 6, INTEGER, 75789, true},
    {35, 6, INTEGER, 41142, true},       {19, 0, INTEGER, 454736, false},
    {19, 48, FRACTIONAL, 341052, false}, {35, 33, FRACTIONAL, 127285, false},
    {12, 63, FRACTIONAL, 708750, false}, {35, 63, FRACTIONAL, 242999, false},
    {19, 0, FRACTIONAL, 0, true},        {0, 1, INTEGER, 8640000, false},
    {-5, 1, INTEGER, 8640000, false},    {19, -3, INTEGER, 454736, false},
    {19, 48, 2, 341052, false},
};

TEST(ClockModel, ClockAndLowClockOfWorkedValues)
{
    for (const ClockCase& c : CLOCK_CASES) {
        ClockSettings s = {c.cpufrac, c.div_cpu, c.frac_en, 30};
        SCOPED_TRACE(testing::Message() << c.cpufrac << "/" << c.div_cpu << "/" << c.frac_en);
        EXPECT_EQ(cpu_clock_khz(s), c.khz);
        EXPECT_EQ(clock_is_low(s), c.low);
    }
}

TEST(ClockModel, IntegerModeEqualsOneDivisionOverTheWholeRange)
{
    for (int32_t f = CPUFRAC_MIN; f <= CPUFRAC_MAX; ++f) {
        for (int32_t d = DIV_CPU_INT_MIN; d <= DIV_CPU_INT_MAX; ++d) {
            ClockSettings s = {f, d, INTEGER, 0};
            // Truncating after each of two divisions gives the same result as one division by the
            // product, so a model that divides in steps must still match here for every allowed
            // pair.
            EXPECT_EQ(cpu_clock_khz(s), CPU_REF_KHZ / static_cast<uint32_t>(f * d)) << f << "/" << d;
        }
    }
}

TEST(ClockModel, LowClockBoundaryIsStrict)
{
    // Register values that land exactly on and just below the 100 MHz limit.
    const ClockSettings at_limit = {27, 20, FRACTIONAL, 0};
    // Truncation after the first step decides this case: 8640000/81 = 106666, and 106666*60/64 =
    // 99999. Without it the result would be exactly 100000 and no longer count as low.
    const ClockSettings below = {81, 60, FRACTIONAL, 0};
    ASSERT_EQ(cpu_clock_khz(at_limit), 100000u);
    ASSERT_EQ(cpu_clock_khz(below), 99999u);
    EXPECT_FALSE(clock_is_low(at_limit));
    EXPECT_TRUE(clock_is_low(below));
}

TEST(ClockModel, VoltageTable)
{
    // Steps are 25 mV from 800 mV, so -1 gives 775. The in-spec check has only an upper limit at
    // step 30, which is why -1 passes here although validation refuses it.
    const struct {
        int32_t step;
        uint32_t mv;
        bool in_spec;
    } cases[] = {
        {0, 800, true}, {20, 1300, true}, {30, 1550, true}, {31, 1575, false}, {-1, 775, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vddd_millivolts(c.step), c.mv) << c.step;
        EXPECT_EQ(vddd_in_spec(c.step), c.in_spec) << c.step;
    }
}

TEST(ClockModel, CpufracSpecRange)
{
    // The recommended range, 19 to 35, is narrower than the 12 to 35 that validation accepts, so
    // 12 and 18 are valid settings but out of spec.
    const struct {
        int32_t cpufrac;
        bool in_spec;
    } cases[] = {
        {12, false}, {18, false}, {19, true}, {35, true}, {36, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cpufrac_in_spec(c.cpufrac), c.in_spec) << c.cpufrac;
}

TEST(ClockModel, SettingsInSpecIgnoresTheDivider)
{
    ClockSettings slow = {19, 6, INTEGER, 30};
    EXPECT_TRUE(settings_in_spec(slow));
    EXPECT_TRUE(clock_is_low(slow));
    // Validation would refuse this divider; the in-spec check looks only at CPUFRAC and the
    // voltage and still says yes.
    ClockSettings bad_divider = {19, 0, FRACTIONAL, 30};
    EXPECT_TRUE(settings_in_spec(bad_divider));
    ClockSettings fast = {18, 1, INTEGER, 30};
    EXPECT_FALSE(settings_in_spec(fast));
    ClockSettings high_voltage = {19, 1, INTEGER, 31};
    EXPECT_FALSE(settings_in_spec(high_voltage));
}

TEST(ClockModel, DividerFactor)
{
    // The factor is fixed point with 65536 as 1.0. Integer mode gives 65536/divider, truncated, so
    // 6 gives 10922, and a divider below 1 counts as 1. Fractional mode gives 1024 per 64th, so 33
    // gives 33792, with no clamp: -1 gives -1024.
    const struct {
        int32_t div_cpu;
        int32_t frac_en;
        int32_t factor;
    } cases[] = {
        {1, INTEGER, 65536},  {6, INTEGER, 10922},     {0, INTEGER, 65536},
        {-4, INTEGER, 65536}, {33, FRACTIONAL, 33792}, {63, FRACTIONAL, 64512},
        {0, FRACTIONAL, 0},   {48, 2, 49152},          {-1, FRACTIONAL, -1024},
    };
    for (const auto& c : cases) {
        ClockSettings s = {19, c.div_cpu, c.frac_en, 30};
        EXPECT_EQ(divider_factor(s), c.factor) << c.div_cpu << "/" << c.frac_en;
    }
}

TEST(ClockModel, FactoryDefaults)
{
    const ClockSettings expected = {19, 1, 0, 30};
    EXPECT_TRUE(settings_equal(FACTORY_DEFAULTS, expected));
    const text16* message = nullptr;
    EXPECT_TRUE(validate_settings(FACTORY_DEFAULTS, &message));
    EXPECT_TRUE(settings_in_spec(FACTORY_DEFAULTS));
    EXPECT_FALSE(clock_is_low(FACTORY_DEFAULTS));
    EXPECT_EQ(cpu_clock_khz(FACTORY_DEFAULTS), 454736u);
    EXPECT_EQ(vddd_millivolts(FACTORY_DEFAULTS.vddd_trg), 1550u);
}

TEST(ClockModel, EqualityComparesEveryField)
{
    const ClockSettings base = {19, 48, 1, 20};
    // Each variant differs from base in exactly one field, so a comparison that skips a field
    // fails on its row.
    const ClockSettings variants[] = {
        {20, 48, 1, 20},
        {19, 49, 1, 20},
        {19, 48, 2, 20},
        {19, 48, 1, 21},
    };
    EXPECT_TRUE(settings_equal(base, base));
    for (const ClockSettings& v : variants) {
        EXPECT_FALSE(settings_equal(base, v));
        EXPECT_FALSE(settings_equal(v, base));
    }
}

const text16 CPUFRAC_MSG[] = T16("CPUFRAC is outside 12-35.");
const text16 VDDD_MSG[] = T16("VDDD_TRG is outside 0-30.");
const text16 FRAC_MSG[] = T16("DIV_CPU must be 33-63 in 1/64 step mode.");
const text16 INT_MSG[] = T16("DIV_CPU must be 1-6 in integer mode.");

struct ValidationCase {
    ClockSettings s;
    const text16* message;  // nullptr: passes
};

// Each field at and beyond its limits, and records with several faults to show the order.
const ValidationCase VALIDATION_CASES[] = {
    {{12, 1, 0, 0}, nullptr},      {{35, 6, 0, 30}, nullptr},     {{11, 1, 0, 30}, CPUFRAC_MSG},
    {{36, 1, 0, 30}, CPUFRAC_MSG}, {{11, 0, 0, 31}, CPUFRAC_MSG}, {{-1, 99, 5, -9}, CPUFRAC_MSG},
    {{19, 1, 0, 31}, VDDD_MSG},    {{19, 1, 0, -1}, VDDD_MSG},    {{19, 0, 0, 31}, VDDD_MSG},
    {{19, 32, 1, 30}, FRAC_MSG},   {{19, 64, 1, 30}, FRAC_MSG},   {{19, 33, 1, 30}, nullptr},
    {{19, 63, 1, 30}, nullptr},    {{19, 6, 1, 30}, FRAC_MSG},    {{19, 48, 2, 30}, nullptr},
    {{19, 1, 2, 30}, FRAC_MSG},    {{19, 48, -1, 30}, nullptr},   {{19, 0, 0, 30}, INT_MSG},
    {{19, 7, 0, 30}, INT_MSG},     {{19, 33, 0, 30}, INT_MSG},    {{19, -1, 0, 30}, INT_MSG},
};

TEST(ClockModel, ValidationOrderAndMessages)
{
    for (const ValidationCase& c : VALIDATION_CASES) {
        SCOPED_TRACE(testing::Message() << c.s.cpufrac << "/" << c.s.div_cpu << "/" << c.s.div_cpu_frac_en
                                        << "/" << c.s.vddd_trg);
        // A marker of the test's own: a record that passes must leave the caller's pointer as it
        // was, neither cleared nor set to a text.
        const text16 untouched[] = T16("untouched");
        const text16* message = untouched;
        bool ok = validate_settings(c.s, &message);
        if (c.message == nullptr) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(message, untouched);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(Text(message) == Text(c.message));
        }
    }
}

TEST(ClockModel, FailedValidationMessageOutlivesTheCall)
{
    const text16* first = nullptr;
    const text16* second = nullptr;
    ClockSettings bad = {11, 1, 0, 30};
    ASSERT_FALSE(validate_settings(bad, &first));
    ASSERT_FALSE(validate_settings(bad, &second));
    // Compares addresses, not characters: the same fault must hand out the same storage on both
    // calls rather than a text made anew for each.
    EXPECT_EQ(first, second);
}

}  // namespace
