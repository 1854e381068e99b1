// The searches' rules: where each starts, how it steps, where it asks, what its steps propose,
// and which journals follow the rules.
#include <gtest/gtest.h>
#include <vector>
#include "tune/search_rules.h"

namespace {

// VDDD_TRG code 30 is 1.550 V, and each code below it is 25 mV less, so 28 is 1.500 V and 27 is
// 1.475 V. It is the highest code a search may start from or propose.
const int32_t AT_1550 = 30;

// With div_cpu at 1 and the fraction off, CPUFRAC alone sets the clock, 8640 MHz / CPUFRAC in the
// figures used here: 19 gives 454.7 MHz, 16 gives 540.0 MHz. A smaller number is therefore a
// faster clock.
ClockSettings grid(int32_t cpufrac, int32_t vddd_trg = AT_1550)
{
    return {cpufrac, 1, 0, vddd_trg};
}

::testing::AssertionResult same(const ClockSettings& a, const ClockSettings& b)
{
    if (settings_equal(a, b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.cpufrac << "," << a.div_cpu << "," << a.div_cpu_frac_en << "," << a.vddd_trg << " is not "
           << b.cpufrac << "," << b.div_cpu << "," << b.div_cpu_frac_en << "," << b.vddd_trg;
}

// past_rated is set so that steps beyond 454.7 MHz break no rule unless a test clears it, and
// nothing is under test. The voltage of a fastest-clock search is fixed at 1.550 V, whatever the
// start's; that of a lowest-voltage search is the start's own.
TuneJournal journal(TuneKind kind, const ClockSettings& start, const std::vector<TunedStep>& steps)
{
    TuneJournal j = {};
    j.kind = kind;
    j.start = start;
    j.vddd_trg = kind == TuneKind::fastest_clock ? AT_1550 : start.vddd_trg;
    j.step_ms = 20000;
    j.past_rated = true;
    j.step_count = static_cast<int32_t>(steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        j.steps[i] = steps[i];
    return j;
}

TunedStep passed(const ClockSettings& s)
{
    return {s, StepVerdict::passed};
}
TunedStep failed(const ClockSettings& s)
{
    return {s, StepVerdict::failed};
}
TunedStep hung(const ClockSettings& s)
{
    return {s, StepVerdict::hang};
}

TEST(SearchRules, TheFastestClockStartsAtTheGridClockNotFasterThanTheStart)
{
    // With the fraction on, the clock is scaled by div_cpu / 64, so 19 with 48 gives 454.7 * 0.75
    // = 341.1 MHz. CPUFRAC 25 would be 345.6 MHz, too fast, hence 26. Below the grid there is no
    // clock at or under the start, so 36 (240.0 MHz) yields 35 (246.9 MHz), which is slightly
    // faster.
    const struct {
        ClockSettings start;
        int32_t first;
    } cases[] = {
        {{19, 1, 0, 30}, 19},                         // on the grid: the start's own clock
        {{16, 1, 0, 24}, 16},                         // the voltage of the start does not matter
        {{12, 1, 0, 30}, 12},  {{11, 1, 0, 30}, 12},  // faster than the grid: its fastest
        {{36, 1, 0, 30}, 35},                         // slower than the grid: its slowest
        {{19, 2, 0, 30}, 35},                         // 227.4 MHz
        {{19, 48, 1, 30}, 26},                        // 341.1 MHz: 332.3 is the fastest grid clock below it
        {{13, 63, 1, 30}, 14},                        // 654.2 MHz: 617.1,
    };
    // The voltage passed in is 26, which no row's start has, so the check also shows that the
    // first step takes its voltage from the argument.
    for (const auto& c : cases)
        EXPECT_TRUE(same(first_search_step(TuneKind::fastest_clock, c.start, 26), grid(c.first, 26)))
            << "start CPUFRAC " << c.start.cpufrac << " divider " << c.start.div_cpu;
}

TEST(SearchRules, EachSearchStepsOneWay)
{
    ClockSettings next;
    ASSERT_TRUE(next_search_step(TuneKind::fastest_clock, grid(19), &next));
    EXPECT_TRUE(same(next, grid(18)));
    EXPECT_FALSE(next_search_step(TuneKind::fastest_clock, grid(12), &next));
    // A lowest-voltage search leaves the clock registers alone, even for a divided clock such as
    // this one, 540.0 * 48 / 64 = 405.0 MHz, and lowers VDDD_TRG one code at a time until 0.
    const ClockSettings divided = {16, 48, 1, 20};
    ASSERT_TRUE(next_search_step(TuneKind::lowest_voltage, divided, &next));
    EXPECT_TRUE(same(next, {16, 48, 1, 19}));
    EXPECT_FALSE(next_search_step(TuneKind::lowest_voltage, {16, 48, 1, 0}, &next));
    // The 1.550 V argument has no effect here: this search begins at the start itself, at code 20.
    EXPECT_TRUE(same(first_search_step(TuneKind::lowest_voltage, divided, AT_1550), divided));

    // Both ends count: CPUFRAC 19 down to 12 is 8 steps, 35 down to 12 is 24, and VDDD_TRG 20 down
    // to 0 is 21.
    EXPECT_EQ(search_steps_max(TuneKind::fastest_clock, grid(19)), 8);
    EXPECT_EQ(search_steps_max(TuneKind::fastest_clock, grid(35)), 24);
    EXPECT_EQ(search_steps_max(TuneKind::lowest_voltage, divided), 21);
    EXPECT_EQ(search_steps_max(TuneKind::lowest_voltage, {16, 1, 0, 0}), 1);
}

TEST(SearchRules, OnlyTheFastestClockAsksBeforeThePastRatedClock)
{
    EXPECT_FALSE(step_past_rated(TuneKind::fastest_clock, grid(19)));
    EXPECT_TRUE(step_past_rated(TuneKind::fastest_clock, grid(18)));
    EXPECT_TRUE(step_past_rated(TuneKind::fastest_clock, grid(12)));
    // 540.0 MHz is past the rated clock already, but this search does not raise the clock, so it
    // has nothing to ask.
    EXPECT_FALSE(step_past_rated(TuneKind::lowest_voltage, grid(16)));
}

// The step back is taken from the last pass, not from the failure: 16 passed and 15 failed gives
// 17. It can land on a setting that was not tested, as code 30 does for a start at 29, and it
// stops at the ends, CPUFRAC 35 and code 30. With no failure the last pass itself is proposed;
// with no pass, nothing is.
TEST(SearchRules, TheProposalIsOneStepBackFromTheLimit)
{
    const ClockSettings at_540 = grid(16);
    const struct {
        const char* name;
        TuneJournal journal;
        bool proposal_made;
        ClockSettings proposal;
    } cases[] = {
        {"a clock fails",
         journal(TuneKind::fastest_clock, grid(19),
                 {passed(grid(19)), passed(grid(18)), passed(grid(17)), passed(grid(16)), failed(grid(15))}),
         true, grid(17)},
        {"a clock hangs",
         journal(TuneKind::fastest_clock, grid(19), {passed(grid(19)), passed(grid(18)), hung(grid(17))}),
         true, grid(19)},
        {"the first step passes and the next fails",
         journal(TuneKind::fastest_clock, grid(35), {passed(grid(35)), failed(grid(34))}), true, grid(35)},
        {"the first step fails", journal(TuneKind::fastest_clock, grid(19), {failed(grid(19))}), false, {}},
        {"the first step hangs", journal(TuneKind::fastest_clock, grid(19), {hung(grid(19))}), false, {}},
        {"no step failed: the last passed",
         journal(TuneKind::fastest_clock, grid(13), {passed(grid(13)), passed(grid(12))}), true, grid(12)},
        {"nothing tested", journal(TuneKind::fastest_clock, grid(19), {}), false, {}},
        {"a voltage fails",
         journal(TuneKind::lowest_voltage, at_540,
                 {passed(grid(16, 30)), passed(grid(16, 29)), passed(grid(16, 28)), failed(grid(16, 27))}),
         true, grid(16, 29)},
        {"the first voltage step down fails",
         journal(TuneKind::lowest_voltage, grid(16, 29), {passed(grid(16, 29)), failed(grid(16, 28))}), true,
         grid(16, 30)},
        {"no higher than the chip's 1.550 V",
         journal(TuneKind::lowest_voltage, at_540, {passed(at_540), hung(grid(16, 29))}), true, at_540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchFinding f = search_finding(c.journal);
        EXPECT_EQ(f.proposal_made, c.proposal_made);
        if (c.proposal_made) {
            EXPECT_TRUE(same(f.proposal, c.proposal));
        }
    }
    // Picks the hang row by its index, so a row put before it changes what these checks look at.
    SearchFinding f = search_finding(cases[1].journal);
    EXPECT_TRUE(f.passed && f.failed);
    EXPECT_TRUE(same(f.last_passed, grid(18)));
    EXPECT_TRUE(same(f.first_failure.setting, grid(17)));
    EXPECT_EQ(f.first_failure.verdict, StepVerdict::hang);
}

TEST(SearchRules, AJournalFollowsTheRulesOrIsNotTrusted)
{
    // The sound journal from which the next two variants are copied; each changes one field, so a
    // wrong answer points at one rule.
    TuneJournal under_test = journal(TuneKind::fastest_clock, grid(19), {passed(grid(19))});
    under_test.under_test = true;
    under_test.testing = grid(18);
    TuneJournal not_asked = under_test;
    not_asked.past_rated = false;
    TuneJournal testing_wrong = under_test;
    testing_wrong.testing = grid(17);
    TuneJournal testing_after_failure = journal(TuneKind::fastest_clock, grid(19), {failed(grid(19))});
    testing_after_failure.under_test = true;
    testing_after_failure.testing = grid(18);
    TuneJournal at_other_voltage = journal(TuneKind::fastest_clock, grid(19), {passed(grid(19, 28))});
    // With no steps in it, only the start's VDDD_TRG of 31, one past the top code, can make this
    // journal break the rules.
    TuneJournal invalid_start = journal(TuneKind::lowest_voltage, {19, 1, 0, 31}, {});
    const struct {
        const char* name;
        TuneJournal journal;
        bool follows;
    } cases[] = {
        {"a step under test after a pass", under_test, true},
        {"steps up to a failure",
         journal(TuneKind::fastest_clock, grid(19), {passed(grid(19)), passed(grid(18)), failed(grid(17))}),
         true},
        {"voltage steps",
         journal(TuneKind::lowest_voltage, grid(16), {passed(grid(16)), passed(grid(16, 29))}), true},
        {"no step yet", journal(TuneKind::lowest_voltage, grid(16), {}), true},
        {"past the rated clock unasked", not_asked, false},
        {"a step skipped", journal(TuneKind::fastest_clock, grid(19), {passed(grid(19)), passed(grid(17))}),
         false},
        {"a step twice", journal(TuneKind::fastest_clock, grid(19), {passed(grid(19)), passed(grid(19))}),
         false},
        {"a step after a failure",
         journal(TuneKind::fastest_clock, grid(19), {passed(grid(19)), failed(grid(18)), passed(grid(17))}),
         false},
        {"under test, not the next step", testing_wrong, false},
        {"under test after a failure", testing_after_failure, false},
        {"a step at another voltage", at_other_voltage, false},
        {"a voltage step at another clock",
         journal(TuneKind::lowest_voltage, grid(16), {passed(grid(16)), passed(grid(17, 29))}), false},
        {"beyond the grid", journal(TuneKind::fastest_clock, grid(12), {passed(grid(12)), passed(grid(11))}),
         false},
        {"a lowest voltage search from a setting no search begins at", invalid_start, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(journal_follows_rules(c.journal), c.follows) << c.name;
}

}  // namespace
