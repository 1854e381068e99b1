// The simulated silicon: its curve, the excess and zone of operating points, the errors of a
// marginal point, and the chip that hangs past its margin, each chip on a state file of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstring>
#include <string>
#include "clock/clock_model.h"
#include "soc/soc.h"
#include "soc/soc_state.h"
#include "soc_test_support.h"

namespace {

const uint32_t DIGITS = 10000;
// Durations are passed to the model in microseconds, so this is a millisecond and the next a
// second.
const uint64_t MS = 1000;
const uint64_t SECONDS = 1000000;

// Appends the points to a copy of the ideal silicon, whose count of points is 0; the seed stays
// the ideal's. Nothing is checked here, so that tests can also build curves which
// soc_silicon_valid refuses, but the list has to fit into the curve array.
SocSilicon curve_of(std::initializer_list<SocCurvePoint> points, uint32_t margin_ppm = SOC_DEFAULT_MARGIN_PPM)
{
    SocSilicon s = SOC_IDEAL_SILICON;
    s.margin_ppm = margin_ppm;
    for (const SocCurvePoint& p : points)
        s.curve[s.points++] = p;
    return s;
}

// The example of a curve: 430 MHz at 1.200 V, 520 at 1.450, 560 at 1.550.
const SocSilicon EXAMPLE = curve_of({{430000, 1200}, {520000, 1450}, {560000, 1550}});

// An excess that is this fraction of the typical margin, in ppm.
int64_t of_margin(double fraction)
{
    // Rounded, not cut: 0.3 of the margin is 15000 ppm whether the product is carried in double
    // precision (x86-64) or in the x87's longer registers (32-bit), where it falls just short.
    return std::llround(fraction * SOC_TYPICAL_SILICON.margin_ppm);
}

// How many of `runs` runs of `duration_us` at `excess` come out with a wrong digit.
uint32_t wrong_runs(const SocSilicon& silicon, int64_t excess, uint64_t duration_us, uint32_t runs)
{
    // The run number is what varies the draw: with one seed, runs 0 to runs - 1 give the same
    // count each time. A run counts once, however many of its digits are wrong.
    uint32_t wrong = 0;
    for (uint64_t run = 0; run < runs; ++run)
        wrong += soc_wrong_digits(silicon, run, excess, duration_us, DIGITS) != 0 ? 1 : 0;
    return wrong;
}

std::string pi_like_digits()
{
    std::string d;
    // The term i / 13 shifts the sequence by one every 13 digits, so it does not simply repeat
    // after ten.
    for (uint32_t i = 0; i < DIGITS; ++i)
        d += static_cast<char>('0' + (i * 7 + i / 13) % 10);
    return d;
}

// Counts positions, not edits; b must be at least as long as a.
uint32_t differing(const std::string& a, const std::string& b)
{
    uint32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// --- The model -------------------------------------------------------------------------------

TEST(Curve, JoinsItsPointsAndGoesOnWithTheEndSegmentsSlope)
{
    // Between 1200 and 1450 mV the slope is 90000 / 250 = 360 kHz a millivolt, so 1325 mV gives
    // 430000 + 125 * 360 = 475000. At 0 mV the same line would give 430000 - 432000 = -2000 kHz,
    // which becomes 0.
    const struct {
        uint32_t mv;
        uint32_t khz;
    } cases[] = {
        {1200, 430000}, {1325, 475000}, {1450, 520000},
        {1500, 540000}, {1550, 560000}, {1600, 580000},  // on with the last segment's 0.4 MHz a millivolt
        {1100, 394000},                                  // back with the first segment's 0.36
        {0, 0},                                          // never below 0 MHz,
    };
    for (const auto& c : cases)
        EXPECT_EQ(soc_curve_khz(EXAMPLE, c.mv), c.khz) << c.mv << " mV";
    // Silicon without points reads 0 here, yet that is not a limit: the next test finds the ideal
    // stable at each of its clocks.
    EXPECT_EQ(soc_curve_khz(SOC_IDEAL_SILICON, 1550), 0u);
}

ClockSettings point(int32_t cpufrac, int32_t div_cpu, int32_t frac_en, int32_t vddd_trg)
{
    return {cpufrac, div_cpu, frac_en, vddd_trg};
}

TEST(Curve, TypicalPartIsStableAtTheFastProfileAndHangsOneStepFaster)
{
    // The excess is the clock over the curve, less one, in ppm and cut toward zero. At 1.550 V the
    // figures put the curve at 545.0 MHz: 540000 / 545000 - 1 = -0.0091743, so -9174. The typical
    // margin is 50000 ppm, which is why 48543 is marginal and 64039 hangs.
    const struct {
        const char* name;
        ClockSettings at;
        SocZone zone;
        int64_t excess_ppm;
    } cases[] = {
        {"factory 454.7 MHz at 1.550 V", point(19, 1, 0, 30), SocZone::stable, -165622},
        {"fast, 540.0 MHz at 1.550 V", point(16, 1, 0, 30), SocZone::stable, -9174},
        {"540.0 MHz by a fractional divider", point(15, 60, 1, 30), SocZone::stable, -9174},
        {"540.0 MHz at 1.525 V, a tenth of the margin", point(16, 1, 0, 29), SocZone::marginal, 4651},
        {"540.0 MHz at 1.500 V", point(16, 1, 0, 28), SocZone::marginal, 18867},
        {"540.0 MHz at 1.475 V", point(16, 1, 0, 27), SocZone::marginal, 33492},
        {"540.0 MHz at 1.450 V", point(16, 1, 0, 26), SocZone::marginal, 48543},
        {"540.0 MHz at 1.425 V", point(16, 1, 0, 25), SocZone::hang, 64039},
        {"576.0 MHz at 1.550 V", point(15, 1, 0, 30), SocZone::hang, 56880},
        {"720.0 MHz at 0.800 V", point(12, 1, 0, 0), SocZone::hang, 4760000},
    };
    for (const auto& c : cases) {
        int64_t excess =
            soc_excess_ppm(SOC_TYPICAL_SILICON, cpu_clock_khz(c.at), vddd_millivolts(c.at.vddd_trg));
        EXPECT_EQ(excess, c.excess_ppm) << c.name;
        EXPECT_EQ(soc_zone(SOC_TYPICAL_SILICON, excess), c.zone) << c.name;
        // The ideal is judged at 800 mV, the lowest voltage in the table, whatever the row's own
        // voltage is.
        EXPECT_EQ(soc_zone(SOC_IDEAL_SILICON, soc_excess_ppm(SOC_IDEAL_SILICON, cpu_clock_khz(c.at), 800)),
                  SocZone::stable)
            << c.name << ", ideal";
    }
}

TEST(Curve, MarginDrawsTheLineToTheHang)
{
    // 540 MHz at 1.475 V lies 1.9 % above the example's 530.
    const int64_t excess = soc_excess_ppm(EXAMPLE, 540000, 1475);
    // 540000 / 530000 - 1 = 0.0188679, cut to 18867 ppm.
    EXPECT_EQ(excess, 18867);
    // The margin itself still belongs to the marginal zone: an excess of 18867 is marginal with a
    // margin of 18867 and hangs with 18866.
    const std::pair<uint32_t, SocZone> margins[] = {{50000, SocZone::marginal},
                                                    {18867, SocZone::marginal},
                                                    {18866, SocZone::hang},
                                                    {10000, SocZone::hang}};
    for (const auto& m : margins) {
        SocSilicon s = EXAMPLE;
        s.margin_ppm = m.first;
        EXPECT_EQ(soc_zone(s, excess), m.second) << "margin " << m.first << " ppm";
    }
    EXPECT_EQ(soc_zone(EXAMPLE, 0), SocZone::stable) << "on the curve";
}

TEST(Curve, CurveAtZeroIsExceededByAnyClock)
{
    // The slope is 200000 / 200 = 1000 kHz a millivolt, so the curve reaches 0 exactly at 900 mV.
    // A ratio to it has no value, and even 1 kHz counts as unbounded excess.
    const SocSilicon falling_to_zero = curve_of({{100000, 1000}, {300000, 1200}});
    EXPECT_EQ(soc_curve_khz(falling_to_zero, 900), 0u);
    EXPECT_EQ(soc_excess_ppm(falling_to_zero, 1, 900), SOC_EXCESS_UNBOUNDED);
    EXPECT_EQ(soc_zone(falling_to_zero, SOC_EXCESS_UNBOUNDED), SocZone::hang);
}

TEST(Curve, OnlyCurvesAChipCanHaveAreTaken)
{
    SocSilicon nine = EXAMPLE;
    // Only the count is raised; the array has no ninth entry, so the count has to be refused by
    // itself.
    nine.points = SOC_CURVE_CAPACITY + 1;
    const struct {
        const char* name;
        SocSilicon silicon;
        bool valid;
    } cases[] = {
        {"ideal", SOC_IDEAL_SILICON, true},
        {"typical", SOC_TYPICAL_SILICON, true},
        {"one point", curve_of({{430000, 1200}}), false},
        {"falling voltage", curve_of({{430000, 1200}, {520000, 1100}}), false},
        {"the same voltage twice", curve_of({{430000, 1200}, {520000, 1200}}), false},
        {"no margin", curve_of({{430000, 1200}, {520000, 1450}}, 0), false},
        {"a margin above 100 %", curve_of({{430000, 1200}, {520000, 1450}}, SOC_PPM + 1), false},
        {"nine points", nine, false},
        {"0 V", curve_of({{430000, 0}, {520000, 1450}}), false},
        {"above 10 GHz", curve_of({{430000, 1200}, {SOC_CURVE_MAX_KHZ + 1, 1450}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soc_silicon_valid(c.silicon), c.valid) << c.name;
}

TEST(ErrorRate, TenTimesAsManyForEveryTenthOfTheMargin)
{
    // The second number is the rate for that fraction of the margin: 10 to the power of (10 *
    // fraction - 1). So 0.3 gives 10^2 = 100 and 1.0 gives 10^9.
    const std::pair<double, double> cases[] = {
        {0.1, 1.0}, {0.2, 10.0}, {0.3, 100.0}, {0.5, 1e4}, {1.0, 1e9},
    };
    for (const auto& c : cases) {
        // Dividing by the expected rate makes the tolerance relative; an absolute one could not
        // serve both 1 and 1e9.
        EXPECT_NEAR(soc_error_rate(SOC_TYPICAL_SILICON, of_margin(c.first)) / c.second, 1.0, 1e-6)
            << c.first << " of the margin";
    }
    EXPECT_EQ(soc_error_rate(SOC_TYPICAL_SILICON, 0), 0.0) << "on the curve";
    EXPECT_EQ(soc_error_rate(SOC_TYPICAL_SILICON, of_margin(1.01)), 0.0) << "past the margin it hangs";
    EXPECT_EQ(soc_error_rate(SOC_IDEAL_SILICON, of_margin(0.3)), 0.0);
}

// A tenth of the margin above the curve: one run of about a millisecond passes almost always, ten
// seconds of computation almost never; from half the margin on no run passes, however short.
TEST(ErrorRate, NearTheCurveOneShortRunPassesAndLongComputationFails)
{
    const uint32_t runs = 20000;
    // At a rate of one error a second, a millisecond expects 0.001 errors, about 20 wrong runs in
    // 20000 against the 200 allowed. Ten seconds expect 10 errors, so hardly a run comes out
    // right.
    EXPECT_LE(wrong_runs(SOC_TYPICAL_SILICON, of_margin(0.1), 1 * MS, runs), runs / 100);
    EXPECT_GE(wrong_runs(SOC_TYPICAL_SILICON, of_margin(0.1), 10 * SECONDS, runs), runs - runs / 1000);
    // The rate alone would not do this: at half the margin it is 1e4 a second, 0.01 errors in a
    // microsecond. From there on the model owes each run at least one wrong digit, and other tests
    // below rely on that.
    for (double fraction : {0.5, 0.7, 1.0}) {
        EXPECT_EQ(wrong_runs(SOC_TYPICAL_SILICON, of_margin(fraction), 1, runs), runs)
            << fraction << " of the margin, a microsecond";
    }
    EXPECT_EQ(wrong_runs(SOC_TYPICAL_SILICON, -1, 100 * SECONDS, runs), 0u) << "below the curve";
}

// With one seed, the share of runs that go wrong grows with the excess and with the length of a
// run; and so does each run's own count, so a run that errs at one point errs at every worse one.
TEST(ErrorRate, WrongRunsGrowWithTheExcessAndTheLength)
{
    const uint32_t runs = 4000;
    // Ends just short of half the margin, where each run errs and the counts could rise no
    // further.
    const double fractions[] = {0.02, 0.1, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.49};
    const uint64_t durations[] = {10, 100, 1 * MS, 10 * MS, 100 * MS, 1 * SECONDS};
    // The counts of the previous fraction, one for each duration. They start at 0, so the first
    // row passes this comparison.
    uint32_t previous_row[sizeof durations / sizeof durations[0]] = {};
    uint32_t rises = 0;
    for (double fraction : fractions) {
        uint32_t previous = 0;
        for (size_t d = 0; d < sizeof durations / sizeof durations[0]; ++d) {
            uint32_t wrong = wrong_runs(SOC_TYPICAL_SILICON, of_margin(fraction), durations[d], runs);
            // No tolerance is needed although the errors are random: each cell judges the same run
            // numbers with the same seed, so only the excess and the duration differ.
            EXPECT_GE(wrong, previous) << fraction << " of the margin, " << durations[d] << " us";
            EXPECT_GE(wrong, previous_row[d]) << fraction << " of the margin, " << durations[d] << " us";
            rises += wrong > previous ? 1 : 0;
            previous = wrong;
            previous_row[d] = wrong;
        }
    }
    // Counts that never change would pass the comparisons above. Of the 9 * 6 = 54 cells, at least
    // 20 have to be above the cell before them.
    EXPECT_GE(rises, 20u) << "the counts hardly rise at all";
    // The totals could grow while single runs got better; this follows each run by itself through
    // the rising excess.
    for (uint64_t run = 0; run < runs; ++run) {
        uint32_t before = 0;
        for (double fraction : fractions) {
            uint32_t wrong = soc_wrong_digits(SOC_TYPICAL_SILICON, run, of_margin(fraction), 10 * MS, DIGITS);
            ASSERT_GE(wrong, before) << "run " << run << " at " << fraction << " of the margin";
            before = wrong;
        }
    }
}

TEST(ErrorRate, SeedAndRunDecideWhichDigitsGoWrong)
{
    const std::string right = pi_like_digits();
    // Works on a copy, so each call starts from the right digits and the results can be compared
    // with one another.
    auto spoilt = [&right](uint64_t seed, uint64_t run, uint32_t wrong) {
        SocSilicon s = SOC_TYPICAL_SILICON;
        s.seed = seed;
        std::string d = right;
        soc_spoil_digits(s, run, wrong, &d[0], DIGITS);
        return d;
    };
    const std::string first = spoilt(7, 3, 25);
    EXPECT_EQ(spoilt(7, 3, 25), first) << "the same seed and run";
    EXPECT_EQ(differing(first, right), 25u) << "25 distinct digits wrong";
    for (char c : first)
        ASSERT_TRUE(c >= '0' && c <= '9');
    EXPECT_NE(spoilt(8, 3, 25), first) << "another seed";
    EXPECT_NE(spoilt(7, 4, 25), first) << "another run";
    // Holds only if no position is drawn twice and no digit is replaced by itself.
    EXPECT_EQ(differing(spoilt(7, 3, DIGITS), right), DIGITS) << "every digit";
    EXPECT_EQ(spoilt(7, 3, 0), right);
}

// --- The chip ----------------------------------------------------------------------------------

class Silicon : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a chip.
    void SetUp() override { ASSERT_TRUE(chip_.attached()); }

    // Two writes, clock first: between them the chip runs at the new clock with the old voltage,
    // and that point is judged too. If the first write fails or hangs the chip, the second is not
    // made.
    static bool set_fields(int32_t cpufrac, int32_t vddd_trg)
    {
        return soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, static_cast<uint8_t>(cpufrac)) &&
               soc_update(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, static_cast<uint8_t>(vddd_trg));
    }
    // On failure the test is marked failed and a zeroed point is returned, so the caller can go
    // on.
    static SocOperatingPoint now()
    {
        SocOperatingPoint p = {};
        EXPECT_TRUE(soc_operating_point(&p));
        return p;
    }

    FreshChip chip_;
};

TEST_F(Silicon, ChipPowersOnIdealAndNeverHangs)
{
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(s.points, 0u);
    // 720 MHz at 800 mV, the point that lies 4760000 ppm above the typical part's curve.
    ASSERT_TRUE(set_fields(CPUFRAC_MIN, 0));
    EXPECT_EQ(now().clock_khz, 720000u);
    EXPECT_EQ(now().zone, SocZone::stable);
    SocHang hang;
    EXPECT_FALSE(soc_last_hang(&hang));
}

TEST_F(Silicon, WritePastTheMarginHangsAndPowerCyclesTheChip)
{
    // Accepted because the chip stands at its power-on point, which is stable on this curve.
    ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    SocDevice device = {};
    wcscpy(device.prefix, L"HWB");
    ASSERT_TRUE(soc_device_add(&device));
    // This fault and the device above are there to be lost: both have to be gone after the power
    // cycle.
    ASSERT_TRUE(soc_fail(SocAccess::read, DIV_CPU_ADDRESS, false, 0));
    // Passes through 540 MHz at 1.550 V, which is stable, to 540 MHz at 1.525 V, 4651 ppm above
    // the curve and within the margin.
    ASSERT_TRUE(set_fields(16, 29));
    EXPECT_EQ(now().zone, SocZone::marginal);
    uint64_t boot = soc_boot_id();
    FILETIME before;
    GetSystemTimeAsFileTime(&before);

    // Cleared first, so that the code read below can only come from the failed call.
    SetLastError(ERROR_SUCCESS);
    // The curve at 1.525 V is 537.5 MHz, and 576000 / 537500 - 1 gives 71627 ppm, more than the
    // margin of 50000.
    EXPECT_FALSE(soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, 15)) << "576.0 MHz at 1.525 V";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));

    EXPECT_EQ(peek(CPUFRAC_ADDRESS), SOC_POWER_ON_CPUFRAC);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), SOC_POWER_ON_VDDD_TRG);
    EXPECT_EQ(soc_fault_count(), 0u);
    EXPECT_FALSE(soc_device_find(L"HWB", 0, &device));
    EXPECT_NE(soc_boot_id(), boot);

    SocHang hang = {};
    ASSERT_TRUE(soc_last_hang(&hang));
    EXPECT_EQ(hang.clock_khz, 576000u);
    EXPECT_EQ(hang.vddd_mv, 1525u);
    EXPECT_EQ(hang.address, CPUFRAC_ADDRESS);
    // The whole register byte is recorded: the field's 15 together with the 0x80 that lies outside
    // the mask and was kept.
    EXPECT_EQ(hang.byte, static_cast<uint32_t>(0x80 | 15));
    // The record names the boot that hung, not the one that followed.
    EXPECT_EQ(hang.boot_id, boot);
    EXPECT_EQ(hang.excess_ppm, 71627);
    // Both times count 100 ns units, so the limit below is ten seconds. The difference is
    // unsigned: a hang dated before the write would wrap to a huge number and fail.
    uint64_t since =
        hang.time - ((static_cast<uint64_t>(before.dwHighDateTime) << 32) | before.dwLowDateTime);
    EXPECT_LT(since, 10ull * 10000000) << "the hang's time is the wall clock's";

    // The log tells the story on: the two writes, the hang, then the chip as it powered on.
    ASSERT_EQ(soc_log_count(), 3u);
    SocLogEntry e;
    ASSERT_TRUE(soc_log_entry(2, &e));
    EXPECT_TRUE(e.hung);
    EXPECT_EQ(e.sequence, hang.sequence);
    EXPECT_EQ(e.clock_khz, 576000u);
    ASSERT_TRUE(soc_update(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 29));
    ASSERT_TRUE(soc_log_entry(3, &e));
    EXPECT_FALSE(e.hung);
    EXPECT_EQ(e.sequence, 4u);
    EXPECT_EQ(e.clock_khz, 454736u);

    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(memcmp(&s, &SOC_TYPICAL_SILICON, sizeof s), 0) << "the silicon is the chip's";
}

TEST_F(Silicon, PokeAndIgnoredWritesAreNotJudged)
{
    ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    ASSERT_TRUE(soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, false, 0));
    // The write reports success but changes no register, so the operating point stays the same and
    // there is nothing to judge.
    EXPECT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x80 | 12)) << "the register keeps 19";
    ASSERT_TRUE(soc_faults_clear());
    EXPECT_TRUE(soc_poke(CPUFRAC_ADDRESS, 0x80 | 12)) << "prepared from outside";
    // 720 MHz at 1.550 V lies far past the margin, yet a poke only sets the byte. The zone says
    // hang, and no hang is recorded.
    EXPECT_EQ(now().zone, SocZone::hang);
    SocHang hang;
    EXPECT_FALSE(soc_last_hang(&hang));
}

TEST_F(Silicon, ResetKeepsTheSiliconAndClearsTheHang)
{
    SocSilicon example = EXAMPLE;
    // A seed of its own, so that the comparison at the end also shows the seed was kept.
    example.seed = 99;
    ASSERT_TRUE(soc_set_silicon(example));
    // Fails on the first write: 720 MHz against the curve's 560 at 1.550 V. The voltage is not
    // written any more.
    ASSERT_FALSE(set_fields(12, 30));
    SocHang hang;
    ASSERT_TRUE(soc_last_hang(&hang));
    ASSERT_TRUE(soc_reset());
    EXPECT_FALSE(soc_last_hang(&hang));
    EXPECT_TRUE(in_power_on_state());
    // The state file holds it: another attachment finds the same curve.
    soc_detach();
    ASSERT_TRUE(soc_attach_path(chip_.path().c_str()));
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(memcmp(&s, &example, sizeof s), 0);
    // Taking the curve away lets the same chip reach 720 MHz at 800 mV without hanging.
    ASSERT_TRUE(soc_set_silicon(SOC_IDEAL_SILICON));
    ASSERT_TRUE(set_fields(12, 0));
    EXPECT_FALSE(soc_last_hang(&hang)) << "ideal again";
}

TEST_F(Silicon, CurveIsRefusedWhereTheChipWouldHaveHung)
{
    // 576 MHz at 1.550 V is fine for the ideal chip but 56880 ppm above the typical curve, so
    // setting that curve would leave the chip at a point it could not have reached.
    ASSERT_TRUE(set_fields(15, 30));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(soc_set_silicon(SOC_TYPICAL_SILICON));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    // A malformed curve has an error code of its own, so a caller can tell it from a sound curve
    // that does not suit the present point.
    SocSilicon one_point = curve_of({{430000, 1200}});
    EXPECT_FALSE(soc_set_silicon(one_point));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    // Both refusals left the silicon as it was.
    EXPECT_EQ(s.points, 0u);
}

TEST_F(Silicon, RunsAreJudgedByTheWorsePointOfTheirStartAndEnd)
{
    const std::string right = pi_like_digits();
    std::string d = right;
    SocRun run;
    ASSERT_TRUE(soc_run_begin(&run));
    EXPECT_EQ(soc_run_end(run, &d[0], DIGITS), 0u) << "ideal";
    ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    ASSERT_TRUE(set_fields(16, 30));
    ASSERT_TRUE(soc_run_begin(&run));
    EXPECT_EQ(soc_run_end(run, &d[0], DIGITS), 0u) << "stable";
    EXPECT_EQ(d, right);
    // Started at a stable point, ended at one past half the margin (1.475 V).
    ASSERT_TRUE(soc_run_begin(&run));
    ASSERT_TRUE(set_fields(16, 27));
    uint32_t wrong = soc_run_end(run, &d[0], DIGITS);
    // 33492 of 50000 ppm is past half the margin, so at least one digit is wrong however short the
    // run was.
    EXPECT_GE(wrong, 1u);
    EXPECT_EQ(differing(d, right), wrong);
    SocRunRecord record;
    ASSERT_TRUE(soc_last_run(&record));
    // Runs are numbered from 0, and setting the silicon starts the numbering again: the stable run
    // was 0, and the ideal one before it does not count.
    EXPECT_EQ(record.run, 1u) << "the stable run was the first";
    EXPECT_EQ(record.excess_ppm, 33492);
    EXPECT_EQ(record.wrong_digits, wrong);
    // And the other way round: started there, ended stable.
    d = right;
    // The chip still stands at 1.475 V from the run before, so this run begins at the worse point.
    ASSERT_TRUE(soc_run_begin(&run));
    ASSERT_TRUE(set_fields(16, 30));
    EXPECT_GE(soc_run_end(run, &d[0], DIGITS), 1u);
}

// From the seed and the sequence of runs: the same seed set again gives the same digits wrong,
// run by run.
TEST_F(Silicon, SameSeedGivesTheSameSequenceOfWrongDigits)
{
    const std::string right = pi_like_digits();
    auto sequence = [&right](uint64_t seed) {
        SocSilicon s = SOC_TYPICAL_SILICON;
        s.seed = seed;
        // Setting the silicon restarts the run numbers, even with the seed it already has. Without
        // that, the second call with seed 7 would go on at run 8 and draw other digits.
        EXPECT_TRUE(soc_set_silicon(s));
        std::string all;
        for (uint64_t duration : {1 * MS, 2 * MS, 5 * MS, 1 * MS, 20 * MS, 1 * MS, 3 * MS, 8 * MS}) {
            std::string d = right;
            // 0.35 of the margin is below the half from which each run must err, so seed and run
            // number really decide. The rate there is about 316 a second, and the eight runs last
            // 41 ms together: some 13 errors to expect.
            soc_judge_run(of_margin(0.35), duration, &d[0], DIGITS);
            all += d;
        }
        return all;
    };
    const std::string first = sequence(7);
    std::string all_right;
    for (int i = 0; i < 8; ++i)
        all_right += right;
    EXPECT_GT(differing(first, all_right), 0u) << "the sequence makes errors";
    EXPECT_EQ(sequence(7), first);
    EXPECT_NE(sequence(8), first);
    SocRunRecord record;
    ASSERT_TRUE(soc_last_run(&record));
    // The eighth run of the last sequence, counted from 0. Had the numbers gone on through all
    // three sequences, it would be 23.
    EXPECT_EQ(record.run, 7u);
}

}  // namespace
