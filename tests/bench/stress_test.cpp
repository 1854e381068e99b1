// The stress test in the test's process: rounds of the verified computation on its worker for a
// length, its figures and its end, with the real library and with stand-ins that compute wrong
// digits, fail, block or spoil the digits as a marginal chip would.
#include <gtest/gtest.h>
#include "bench/stress.h"
#include "hw/clock_regs.h"
#include "standin.h"
#include "stress_fixture.h"

namespace {

const uint32_t SHORT_MS = 300;
const uint32_t LONG_MS = 60000;
// A curve under which 540.0 MHz at 1.550 V is marginal and 454.7 MHz stable: every third round
// there computes a wrong digit.
const wchar_t MARGINAL_AT_540[] = L"500000@1550/400 hang 50% every 3";
const ClockSettings AT_540 = {16, 1, 0, 30};

class StressTest : public StressFixture {
protected:
    // Runs until the run's WM_STRESS_OVER arrives (and is its own); the figures then.
    StressProgress run_to_the_end(uint32_t length_ms)
    {
        EXPECT_TRUE(stress_start(length_ms, notify.handle()));
        StressProgress p;
        stress_progress(GetTickCount(), &p);
        uint32_t id = p.id;
        bool over = false;
        notify.on_message = [&](UINT message, WPARAM wparam) {
            over = over || stress_over_message(message, wparam);
        };
        EXPECT_TRUE(pump_until([&] { return over; }, STRESS_DEADLINE_MS)) << "the run did not end";
        notify.on_message = nullptr;
        stress_progress(GetTickCount(), &p);
        EXPECT_EQ(p.id, id);
        EXPECT_EQ(notify.count(WM_STRESS_OVER, id), 1u);
        EXPECT_FALSE(stress_running());
        return p;
    }
};

TEST_F(StressTest, PassesWhenEveryRoundMatchesForTheWholeLength)
{
    deploy(L"mantis_real.dll");
    set_registers(AT_540);
    StressProgress p = run_to_the_end(2 * STRESS_PROGRESS_POST_MS + SHORT_MS);
    EXPECT_EQ(p.outcome, StressOutcome::passed);
    EXPECT_GE(p.rounds, 1u);
    EXPECT_GE(p.elapsed_ms, 2 * STRESS_PROGRESS_POST_MS + SHORT_MS);
    EXPECT_EQ(p.left_ms, 0u);
    EXPECT_EQ(p.expected_rounds, p.rounds);
    EXPECT_LE(p.fastest_ms, p.last_ms);
    EXPECT_LE(p.last_ms, p.slowest_ms);
    EXPECT_TRUE(p.settings_read);
    EXPECT_TRUE(settings_equal(p.clock_at_start, AT_540));
    // Progress came on the way, and the run reads the registers once, writing none.
    EXPECT_GE(notify.count(WM_STRESS_PROGRESS, p.id), 1u);
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(library_loaded());
}

TEST_F(StressTest, FiguresMoveOnWhileItRuns)
{
    deploy(L"mantis_real.dll");
    ASSERT_TRUE(stress_start(LONG_MS, notify.handle()));
    StressProgress first, later;
    stress_progress(GetTickCount(), &first);
    ASSERT_TRUE(pump_until(
        [&] {
            stress_progress(GetTickCount(), &later);
            return later.rounds > first.rounds + 2 && later.elapsed_ms > first.elapsed_ms;
        },
        STRESS_DEADLINE_MS));
    EXPECT_EQ(later.outcome, StressOutcome::running);
    EXPECT_TRUE(stress_running());
    EXPECT_EQ(later.left_ms, LONG_MS - later.elapsed_ms);
    EXPECT_GE(later.expected_rounds, later.rounds);
    stress_cancel();
}

TEST_F(StressTest, StopsAtTheFirstWrongDigest)
{
    const struct {
        const char* name;
        const wchar_t* library;
        const wchar_t* curve;
        ClockSettings registers;
        StressOutcome outcome;
        uint32_t rounds;
    } cases[] = {
        {"wrong digits in every round", L"standin_wrong_digits.dll", nullptr, FACTORY_DEFAULTS,
         StressOutcome::failed, 1},
        {"a marginal chip, wrong in every third round", L"standin_silicon.dll", MARGINAL_AT_540, AT_540,
         StressOutcome::failed, 3},
        {"the same chip at a stable clock", L"standin_silicon.dll", MARGINAL_AT_540, FACTORY_DEFAULTS,
         StressOutcome::passed, 0},
        {"an ideal chip", L"standin_silicon.dll", nullptr, AT_540, StressOutcome::passed, 0},
        {"Mantis_Compute fails", L"standin_failing.dll", nullptr, FACTORY_DEFAULTS,
         StressOutcome::not_computed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deploy(c.library);
        silicon(c.curve);
        set_registers(c.registers);
        // A run that must fail gets a long length, which its first wrong digest cuts short: on
        // a loaded machine a short one could end before the round that fails.
        StressProgress p = run_to_the_end(c.outcome == StressOutcome::passed ? SHORT_MS : LONG_MS);
        EXPECT_EQ(p.outcome, c.outcome);
        if (c.outcome == StressOutcome::passed) {
            EXPECT_GE(p.elapsed_ms, SHORT_MS);
            continue;
        }
        EXPECT_EQ(p.rounds, c.rounds);
        EXPECT_GE(p.expected_rounds, p.rounds);
        EXPECT_LT(p.elapsed_ms, STRESS_DEADLINE_MS);
        EXPECT_FALSE(library_loaded());
    }
}

TEST_F(StressTest, WithoutTheLibraryItEndsAtOnce)
{
    for (const wchar_t* library : {static_cast<const wchar_t*>(nullptr), L"standin_no_export.dll"}) {
        deploy(library);
        EXPECT_FALSE(stress_start(SHORT_MS, notify.handle()));
        StressProgress p;
        stress_progress(GetTickCount(), &p);
        EXPECT_EQ(p.outcome, StressOutcome::not_computed);
        EXPECT_EQ(p.rounds, 0u);
        EXPECT_FALSE(stress_running());
        pump_messages();
        EXPECT_EQ(notify.count(WM_STRESS_OVER, p.id), 0u) << "no message follows a run that never ran";
    }
}

TEST_F(StressTest, TheClockAtTheStartOrNone)
{
    deploy(L"mantis_real.dll");
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    StressProgress p = run_to_the_end(SHORT_MS);
    EXPECT_FALSE(p.settings_read);
    EXPECT_EQ(p.outcome, StressOutcome::passed);
}

// Cancel ends the run there and then; its worker, still inside the library, ends alone later, and
// neither its figures nor its message reach the caller, also beside a new run that started
// meanwhile.
TEST_F(StressTest, CancelEndsItAtOnceAndTheLateWorkerHarmsNothing)
{
    deploy(L"standin_blocking.dll");
    ASSERT_TRUE(stress_start(LONG_MS, notify.handle()));
    ASSERT_TRUE(pump_until([&] { return entered(); }, STRESS_DEADLINE_MS));
    StressProgress cancelled;
    stress_progress(GetTickCount(), &cancelled);
    stress_cancel();
    stress_progress(GetTickCount(), &cancelled);
    EXPECT_EQ(cancelled.outcome, StressOutcome::cancelled);
    EXPECT_EQ(cancelled.rounds, 0u);
    EXPECT_EQ(cancelled.left_ms, 0u);
    EXPECT_FALSE(stress_running());
    stress_cancel();  // nothing runs: nothing happens

    // A new run while the cancelled one's worker still blocks.
    reset_events();
    ASSERT_TRUE(stress_start(LONG_MS, notify.handle()));
    ASSERT_TRUE(pump_until([&] { return entered(); }, STRESS_DEADLINE_MS));
    StressProgress second;
    stress_progress(GetTickCount(), &second);
    EXPECT_NE(second.id, cancelled.id);

    std::vector<WPARAM> accepted;
    notify.on_message = [&](UINT message, WPARAM wparam) {
        if (stress_over_message(message, wparam))
            accepted.push_back(wparam);
    };
    release();
    ASSERT_TRUE(
        pump_until([&] { return notify.count(WM_STRESS_OVER, cancelled.id) == 1 && !accepted.empty(); },
                   STRESS_DEADLINE_MS));
    pump_messages();
    notify.on_message = nullptr;
    EXPECT_EQ(accepted, std::vector<WPARAM> {second.id});
    stress_progress(GetTickCount(), &second);
    EXPECT_EQ(second.outcome, StressOutcome::not_computed);  // the blocking stand-in fails once let go
    EXPECT_EQ(second.rounds, 1u);
    EXPECT_TRUE(pump_until([] { return !library_loaded(); }, STRESS_DEADLINE_MS));
}

}  // namespace
