// The searches as the tuning window drives them, on a chip of the test's own through the real
// driver, with the real Mantis.dll, whose digits the simulated silicon spoils above the chip's
// curve: the steps, the question before the rated clock, the proposal the curve implies, cancel
// and failures at each phase, the registers back at the start, the journal and the log.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include "log_lines.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "soc/soc.h"
#include "stress_fixture.h"
#include "test_files.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "tune/tune_texts.h"

namespace {

const uint32_t STEP_MS = 200;
// For steps that must still be running when the test looks at them or cancels them; a pass would
// take the whole minute, while a wrong digit ends the step early.
const uint32_t LONG_STEP_MS = 60000;
// At 1.550 V the highest stable clock is 560 MHz: 540.0 MHz computes right, 576.0 MHz is 2.9 %
// above it, past half the 5 % margin, where every computation gets digits wrong.
const SocSilicon LIMIT_560 = {2, SOC_DEFAULT_MARGIN_PPM, {{400000, 1150}, {560000, 1550}}, 1};
// At 540.0 MHz, down to 1.500 V stable; 1.475 V (2.9 % past the curve) marginal.
const SocSilicon LIMIT_1500_AT_540 = {2, SOC_DEFAULT_MARGIN_PPM, {{300000, 1250}, {600000, 1550}}, 1};
const ClockSettings AT_540 = {16, 1, 0, 30};
// A start below the rated 454.7 MHz and unlike the factory setting, so that registers set back to
// the start cannot be mistaken for the defaults. A fastest-clock search from here takes two steps,
// 432.0 and 454.7 MHz, before it asks.
const ClockSettings AT_432 = {20, 1, 0, 30};

ClockSettings grid(int32_t cpufrac, int32_t vddd_trg = 30)
{
    return {cpufrac, 1, 0, vddd_trg};
}

// Searches run in this process and share one global state, so a test reads a result before it
// begins the next search. The end of a step arrives as a message: the stress reports to the notify
// window, whose handler passes it on to tune_stress_message, so a test has to pump messages for a
// search to advance.
class SearchTest : public StressFixture {
protected:
    // Files left by a run that broke off are deleted first, since search_check_journal would take
    // a leftover journal for a search to go on with and old log lines would upset the event
    // counts.
    void SetUp() override
    {
        StressFixture::SetUp();
        journal_ = test_folder() + L"\\halyx.tune";
        log_ = test_folder() + L"\\search-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(log_.c_str());
        DeleteFileW(journal_.c_str());
        DeleteFileW((journal_ + L".bad").c_str());
        lstrcpyW(tune_journal_path, journal_.c_str());
        lstrcpyW(activity_log_path, log_.c_str());
        deploy(L"mantis_real.dll");
        // Plays the part of the tuning window's procedure: without this forwarding the end of a
        // step's stress would not reach the search, and pumping would run to its deadline.
        notify.on_message = [](UINT message, WPARAM wparam) { tune_stress_message(message, wparam); };
    }
    void TearDown() override
    {
        // Cancelling comes first, while the handler, the paths and the chip are still in place: a
        // cancelled search writes the registers back, deletes its journal and logs a line. Without
        // it a test that broke off at an ASSERT would leave its search under way.
        search_cancel();
        tune_stress_cancel();
        notify.on_message = nullptr;
        tune_journal_path[0] = 0;
        activity_log_path[0] = 0;
        DeleteFileW(log_.c_str());
        DeleteFileW(journal_.c_str());
        DeleteFileW((journal_ + L".bad").c_str());
        EXPECT_TRUE(soc_set_silicon(SOC_IDEAL_SILICON));
        StressFixture::TearDown();
    }

    static SearchPlan plan(TuneKind kind, uint32_t step_ms = STEP_MS)
    {
        return {kind, SEARCH_VDDD_DEFAULT, step_ms};
    }
    // Pumps until the search waits for the owner or has ended.
    static SearchPhase settle()
    {
        // The phase stays at testing from one passed step to the next, so one call can span
        // several steps, and it returns at once when the search is already asking or over. EXPECT
        // is used because an ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(
            pump_until([] { return search_state().phase != SearchPhase::testing; }, STRESS_DEADLINE_MS))
            << "the step did not end";
        return search_state().phase;
    }
    // Until the step under test is `step` (1 first) and its stress runs.
    static void until_testing(int32_t step)
    {
        // step_count holds the finished steps, so the running one is step_count + 1; the phase
        // alone would also hold for an earlier step.
        EXPECT_TRUE(pump_until(
            [step] {
                return search_state().phase == SearchPhase::testing &&
                       search_state().journal.step_count + 1 == step;
            },
            STRESS_DEADLINE_MS))
            << "step " << step << " did not begin";
    }
    // The settings tested so far, and their verdicts.
    static std::vector<ClockSettings> tested()
    {
        std::vector<ClockSettings> out;
        for (const TunedStep& step : steps())
            out.push_back(step.setting);
        return out;
    }
    static std::vector<StepVerdict> verdicts()
    {
        std::vector<StepVerdict> out;
        for (const TunedStep& step : steps())
            out.push_back(step.verdict);
        return out;
    }
    static std::vector<TunedStep> steps()
    {
        std::vector<TunedStep> out;
        const TuneJournal& j = search_state().journal;
        for (int32_t i = 0; i < j.step_count; ++i)
            out.push_back(j.steps[i]);
        return out;
    }
    // The clocks the chip ran at after each write of CPUFRAC or VDDD_TRG that changed it.
    static std::vector<uint32_t> clocks_written()
    {
        // Equal neighbours are folded, so a write that leaves the clock as it was adds nothing,
        // while a return to an earlier clock shows again, as the start's 454736 does at the end of
        // a search.
        std::vector<uint32_t> out;
        for (const SocLogEntry& e : log()) {
            if (out.empty() || out.back() != e.clock_khz)
                out.push_back(e.clock_khz);
        }
        return out;
    }
    std::vector<std::string> events() const { return log_events(read_whole_file(log_)); }
    bool journal_there() const { return GetFileAttributesW(journal_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string journal_text() const { return read_whole_file(journal_); }
    // An ASSERT that fails here leaves this helper and not the test, which goes on to its own
    // checks.
    void write_journal(const TuneJournal& j) const { ASSERT_TRUE(write_tune_journal(j)); }

    std::wstring journal_;
    std::wstring log_;
};

// "FAIL (round 1 of 1234, after 0.0 seconds)" and the like, whatever the figures.
const std::string PASS = "PASS \\(\\d+ rounds, every one matched\\)";
// On a marginal setting every computation goes wrong, so the failure falls in the first round:
// that figure is fixed at 1, while the others may vary from run to run.
const std::string FAIL_1 = "FAIL \\(round 1 of \\d+, after \\d+\\.\\d seconds\\)";

void expect_lines(const std::vector<std::string>& lines, const std::vector<std::string>& patterns)
{
    // An ASSERT, because the loop takes its length from lines and indexes patterns with it. Each
    // pattern has to match a whole line, so literal dots and brackets are escaped.
    ASSERT_EQ(lines.size(), patterns.size()) << testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i] << "\n  is not\n"
                                                                         << patterns[i];
}

TEST_F(SearchTest, TheFastestClockEndsWithTheProposalTheCurveImplies)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    EXPECT_EQ(search_state().steps_max, 8);
    // 454.7 MHz passes; before 480.0 MHz, past the rated clock, the owner is asked, once.
    ASSERT_EQ(settle(), SearchPhase::asking_rated);
    EXPECT_EQ(search_state().journal.step_count, 1);
    search_answer_rated(true);
    ASSERT_EQ(settle(), SearchPhase::over);

    const std::vector<ClockSettings> steps = tested();
    ASSERT_EQ(steps.size(), 5u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_TRUE(settings_equal(steps[i], grid(19 - static_cast<int32_t>(i)))) << i;
    EXPECT_EQ(verdicts(),
              (std::vector<StepVerdict> {StepVerdict::passed, StepVerdict::passed, StepVerdict::passed,
                                         StepVerdict::passed, StepVerdict::failed}));
    const SearchFinding& f = search_state().finding;
    EXPECT_TRUE(settings_equal(f.last_passed, AT_540));
    EXPECT_TRUE(f.proposal_made);
    EXPECT_TRUE(settings_equal(f.proposal, grid(17)));

    // Each step was applied, and the registers went back to the start.
    EXPECT_EQ(clocks_written(), (std::vector<uint32_t> {454736, 480000, 508235, 540000, 576000, 454736}));
    EXPECT_TRUE(settings_equal(registers(), FACTORY_DEFAULTS));
    EXPECT_FALSE(search_state().restore_failed);
    EXPECT_FALSE(journal_there());
    EXPECT_FALSE(search_running());

    expect_lines(
        events(),
        {
            "Search for the fastest clock at 1\\.550 V, 0\\.2 s per step, from 454\\.7 MHz, 1\\.550 V",
            "Search step 1 of at most 8, 454\\.7 MHz, 1\\.550 V: " + PASS,
            "Search step 2 of at most 8, 480\\.0 MHz, 1\\.550 V: " + PASS,
            "Search step 3 of at most 8, 508\\.2 MHz, 1\\.550 V: " + PASS,
            "Search step 4 of at most 8, 540\\.0 MHz, 1\\.550 V: " + PASS,
            "Search step 5 of at most 8, 576\\.0 MHz, 1\\.550 V: " + FAIL_1,
            "Search over: limit 540\\.0 MHz, 1\\.550 V; 576\\.0 MHz, 1\\.550 V failed; proposal 508\\.2 MHz, "
            "1\\.550 V; registers back at 454\\.7 MHz, 1\\.550 V",
        });
    wchar_t note[TUNE_TEXT_UNITS];
    format_tuned_note(note, search_state());
    EXPECT_STREQ(note, L"passed 0.2 s stress at 540.0 MHz, 1.550 V; limit 576.0 MHz failed");
}

// This curve rises 1 mV per MHz: 1.500 V carries 550 MHz, enough for 540.0, while 1.475 V carries
// 525 MHz, which 540.0 exceeds by 2.9 %. Codes 30, 29 and 28 pass, 27 fails, and one step back
// from 28 is 29, or 1.525 V.
TEST_F(SearchTest, TheLowestVoltageEndsOneStepAboveTheLowestThatPassed)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_1500_AT_540));
    set_registers(AT_540);
    ASSERT_TRUE(search_begin(plan(TuneKind::lowest_voltage), notify.handle()));
    EXPECT_EQ(search_state().steps_max, 31);
    ASSERT_EQ(settle(), SearchPhase::over);  // never asked: the clock stays
    EXPECT_EQ(verdicts(), (std::vector<StepVerdict> {StepVerdict::passed, StepVerdict::passed,
                                                     StepVerdict::passed, StepVerdict::failed}));
    EXPECT_TRUE(settings_equal(tested().back(), grid(16, 27)));
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, grid(16, 29)));
    EXPECT_TRUE(settings_equal(registers(), AT_540));
    EXPECT_FALSE(journal_there());
    const std::vector<std::string> lines = events();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Search for the lowest voltage at 540.0 MHz, 0.2 s per step, from 540.0 MHz, 1.550 V");
    EXPECT_EQ(lines.back(),
              "Search over: limit 540.0 MHz, 1.500 V; 540.0 MHz, 1.475 V failed; proposal 540.0 MHz, "
              "1.525 V; registers back at 540.0 MHz, 1.550 V");
    wchar_t note[TUNE_TEXT_UNITS];
    format_tuned_note(note, search_state());
    EXPECT_STREQ(note, L"passed 0.2 s stress at 540.0 MHz, 1.500 V; limit 1.475 V failed");
}

TEST_F(SearchTest, DecliningThePastRatedClockEndsTheSearchThere)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    ASSERT_EQ(settle(), SearchPhase::asking_rated);
    // The answer ends the search within the call, so no messages are pumped before the checks.
    // Nothing failed, so the proposal is the last pass itself, 454.7 MHz, with no step back.
    search_answer_rated(false);
    EXPECT_EQ(search_state().phase, SearchPhase::over);
    EXPECT_TRUE(search_state().stopped_at_rated);
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, FACTORY_DEFAULTS));
    EXPECT_EQ(events().back(),
              "Search over: stopped before the rated clock; 454.7 MHz, 1.550 V passed; proposal "
              "454.7 MHz, 1.550 V; registers back at 454.7 MHz, 1.550 V");

    // From a start past it the question comes before the first step.
    set_registers(AT_540);
    // 540.0 MHz is the first step and already past the rated clock, so begin returns with the
    // question open and no step run. With no pass there is no proposal, and the closing log line
    // names no registers set back.
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    EXPECT_EQ(search_state().phase, SearchPhase::asking_rated);
    EXPECT_EQ(search_state().journal.step_count, 0);
    search_answer_rated(false);
    EXPECT_FALSE(search_state().finding.proposal_made);
    EXPECT_EQ(events().back(), "Search over: stopped before the rated clock; no step tested; no proposal");
}

TEST_F(SearchTest, CancelAtEachPhaseSetsTheRegistersBack)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    // While the owner is asked.
    set_registers(AT_432);
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    ASSERT_EQ(settle(), SearchPhase::asking_rated);
    // 432.0 and 454.7 MHz are done; the question belongs to step 3, 480.0 MHz, which is why the
    // log says cancelled in step 3.
    EXPECT_EQ(search_state().journal.step_count, 2);
    search_cancel();
    EXPECT_EQ(search_state().phase, SearchPhase::cancelled);
    EXPECT_TRUE(settings_equal(registers(), AT_432));
    EXPECT_FALSE(journal_there());
    EXPECT_EQ(events().back(), "Search cancelled in step 3; registers back at 432.0 MHz, 1.550 V");

    // In a step's stress, with the journal naming the step under test.
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock, LONG_STEP_MS), notify.handle()));
    until_testing(1);
    // There is no passed line yet, and past_rated is 0 as the question has not come up. The
    // testing line is what a later start would count as a hang.
    EXPECT_EQ(journal_text(),
              "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\nvoltage=30\r\n"
              "step_ms=60000\r\nstart=20,1,0,30\r\npast_rated=0\r\ntesting=20,1,0,30\r\nend\r\n");
    search_cancel();
    EXPECT_EQ(search_state().phase, SearchPhase::cancelled);
    EXPECT_FALSE(stress_running());
    EXPECT_FALSE(journal_there());
    EXPECT_EQ(events().back(), "Search cancelled in step 1; registers back at 432.0 MHz, 1.550 V");

    // Past the rated clock, far from the start.
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock, STEP_MS), notify.handle()));
    ASSERT_EQ(settle(), SearchPhase::asking_rated);
    search_answer_rated(true);
    until_testing(3);
    search_cancel();
    EXPECT_TRUE(settings_equal(registers(), AT_432));
    EXPECT_FALSE(journal_there());

    // Over, it has nothing to cancel.
    search_cancel();
    EXPECT_EQ(search_state().phase, SearchPhase::cancelled);
    pump_messages();
    EXPECT_EQ(search_state().phase, SearchPhase::cancelled);  // the cancelled step's late end changes nothing
}

// The step has to be named on disk before its clock is set: a setting that hangs the device leaves
// no chance to write it afterwards, and the next start could not tell what was under test.
TEST_F(SearchTest, EveryStepIsInTheJournalBeforeItsRegistersAreWritten)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock, LONG_STEP_MS), notify.handle()));
    until_testing(1);
    EXPECT_NE(journal_text().find("testing=19,1,0,30\r\n"), std::string::npos);
    search_cancel();

    // Without a journal no register is written.
    lstrcpyW(tune_journal_path, (test_folder() + L"\\missing\\halyx.tune").c_str());
    set_registers(AT_432);
    // Cleared after the test's own register writes, so that an empty log afterwards speaks for the
    // search alone.
    soc_log_clear();
    // Begin returns true although the search has stopped by then: false is for a start that is
    // refused, while trouble in a step shows as the failed phase.
    EXPECT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    EXPECT_EQ(search_state().phase, SearchPhase::failed);
    EXPECT_STREQ(search_state().failure, JOURNAL_UNWRITTEN_TEXT);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(events().back(),
              std::string("Search stopped in step 1; ") +
                  "The tuning journal could not be written, so the search stopped before the next "
                  "setting.");
}

TEST_F(SearchTest, AFailureStopsTheSearchAndSetsTheRegistersBack)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    // The second step's CPUFRAC cannot be written.
    set_registers(AT_432);
    // The first write, for step 1, goes through and the next one fails. The write that sets the
    // registers back succeeds again, so the chip ends at 432.0 MHz. A step that was not applied
    // gets no verdict, so step_count stays at 1.
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, true, 1));
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    ASSERT_EQ(settle(), SearchPhase::failed);
    EXPECT_STREQ(search_state().failure, STEP_NOT_APPLIED_TEXT);
    EXPECT_EQ(search_state().journal.step_count, 1);
    EXPECT_TRUE(settings_equal(registers(), AT_432));
    EXPECT_FALSE(journal_there());
    EXPECT_EQ(events().back(),
              "Search stopped in step 2; registers back at 432.0 MHz, 1.550 V; Failed to apply the "
              "setting under test (read-back mismatch).");

    // No library: nothing is measured.
    deploy(nullptr);
    // Begin accepts the plan and the first step fails inside the call, so the phase is checked
    // without pumping.
    ASSERT_TRUE(search_begin(plan(TuneKind::lowest_voltage), notify.handle()));
    EXPECT_EQ(search_state().phase, SearchPhase::failed);
    EXPECT_STREQ(search_state().failure, MANTIS_FAILED_TEXT);
    EXPECT_TRUE(settings_equal(registers(), AT_432));
    deploy(L"mantis_real.dll");

    // Registers that cannot be read: nothing begins.
    ASSERT_TRUE(soc_fail(SocAccess::read, VDDD_TRG_ADDRESS, true, 0));
    EXPECT_FALSE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    EXPECT_STREQ(search_state().failure, REGISTERS_UNREAD_TEXT);

    // A setting that no search may start from.
    set_registers({19, 1, 0, 31});
    EXPECT_FALSE(search_begin(plan(TuneKind::lowest_voltage), notify.handle()));
    EXPECT_STREQ(search_state().failure, L"VDDD_TRG is outside 0-30.");
    EXPECT_TRUE(settings_equal(registers(), {19, 1, 0, 31}));
}

TEST_F(SearchTest, RegistersThatDoNotGoBackAreReported)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    set_registers(AT_432);
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock, LONG_STEP_MS), notify.handle()));
    until_testing(1);
    search_cancel();
    ASSERT_TRUE(search_begin(plan(TuneKind::fastest_clock, STEP_MS), notify.handle()));
    // The registers keep the last step's setting while the question is open. The write failure is
    // set up only after this point, so that both steps before it could still be applied.
    ASSERT_EQ(settle(), SearchPhase::asking_rated);  // at 454.7 MHz now
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, false, 0));
    search_cancel();
    EXPECT_TRUE(search_state().restore_failed);
    // 454.7 MHz is where step 2 left the chip. It equals the factory setting, but nothing reset
    // it: the write back to CPUFRAC 20 failed.
    EXPECT_TRUE(settings_equal(registers(), FACTORY_DEFAULTS));
    EXPECT_EQ(events().back(),
              "Search cancelled in step 3; the registers could not be set back to 432.0 MHz, 1.550 V");
}

TEST_F(SearchTest, TheOwnersStressTestAndASearchTakeTurns)
{
    set_registers(AT_540);
    ASSERT_TRUE(tune_stress_start(STEP_MS, notify.handle()));
    EXPECT_TRUE(tune_stress_running());
    // A search would change the clock under the owner's test and spoil its result, and a second
    // stress would disturb a search's step, so each is refused while the other runs.
    EXPECT_FALSE(search_begin(plan(TuneKind::fastest_clock), notify.handle()));
    ASSERT_TRUE(pump_until([] { return !tune_stress_running(); }, STRESS_DEADLINE_MS));
    EXPECT_TRUE(
        std::regex_match(events().back(), std::regex("Stress test of 0\\.2 s: " + PASS +
                                                     "; rounds of \\d+ to \\d+ ms; at the start 540\\.0 "
                                                     "MHz, 1\\.550 V")))
        << events().back();

    ASSERT_TRUE(tune_stress_start(LONG_STEP_MS, notify.handle()));
    tune_stress_cancel();
    EXPECT_TRUE(std::regex_match(
        events().back(), std::regex("Stress test of 1 min: Cancelled after \\d+ rounds, \\d+\\.\\d seconds; "
                                    "rounds of \\d+ to \\d+ ms; at the start 540\\.0 MHz, 1\\.550 V")))
        << events().back();

    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    ASSERT_TRUE(search_begin(plan(TuneKind::lowest_voltage, LONG_STEP_MS), notify.handle()));
    EXPECT_FALSE(tune_stress_start(STEP_MS, notify.handle()));
    search_cancel();

    // A marginal setting fails the owner's test in its first round.
    set_registers({15, 1, 0, 30});
    // The minute is not waited out: 576.0 MHz gets digits wrong in round 1, and that ends the
    // test.
    ASSERT_TRUE(tune_stress_start(LONG_STEP_MS, notify.handle()));
    ASSERT_TRUE(pump_until([] { return !tune_stress_running(); }, STRESS_DEADLINE_MS));
    EXPECT_TRUE(std::regex_match(events().back(), std::regex("Stress test of 1 min: " + FAIL_1 + ";.*")))
        << events().back();
}

TEST_F(SearchTest, AStepUnderTestInTheJournalCountsAsHung)
{
    // A journal as step 5 leaves it when the device freezes: CPUFRAC 19 to 16 passed, 15 under
    // test. The steps must follow the search's rules, or the check would set the file aside
    // instead.
    TuneJournal j = {};
    j.kind = TuneKind::fastest_clock;
    j.start = FACTORY_DEFAULTS;
    j.vddd_trg = 30;
    j.step_ms = 20000;
    j.past_rated = true;
    j.step_count = 4;
    for (int32_t i = 0; i < 4; ++i)
        j.steps[i] = {grid(19 - i), StepVerdict::passed};
    j.under_test = true;
    j.testing = grid(15);
    write_journal(j);
    set_registers(AT_432);  // what the device holds after its power cycle, whatever it is
    soc_log_clear();

    const wchar_t* message = nullptr;
    ASSERT_EQ(search_check_journal(&message), JournalCheck::found);
    EXPECT_EQ(search_state().phase, SearchPhase::found);
    EXPECT_EQ(search_state().earlier_steps, 5);
    EXPECT_EQ(verdicts().back(), StepVerdict::hang);
    EXPECT_EQ(events(),
              std::vector<std::string> {"Tuning journal: the device hung in step 5 of the search for the "
                                        "fastest clock at 1.550 V, at 576.0 MHz, 1.550 V"});
    // The journal keeps the hang, so that the next start does not count it again.
    EXPECT_NE(journal_text().find("hang=15,1,0,30\r\nend\r\n"), std::string::npos);
    // The second check reads a hang line in place of the testing line, so it finds the same result
    // and logs nothing more.
    ASSERT_EQ(search_check_journal(&message), JournalCheck::found);
    EXPECT_EQ(events().size(), 1u);

    search_show_found();
    EXPECT_EQ(search_state().phase, SearchPhase::over);
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, grid(17)));
    EXPECT_FALSE(journal_there());
    EXPECT_TRUE(log().empty()) << "showing the result writes no register";
    EXPECT_EQ(events().back(),
              "Search over: limit 540.0 MHz, 1.550 V; 576.0 MHz, 1.550 V hung; proposal 508.2 MHz, 1.550 V");
    wchar_t note[TUNE_TEXT_UNITS];
    format_tuned_note(note, search_state());
    EXPECT_STREQ(note, L"passed 20 s stress at 540.0 MHz, 1.550 V; limit 576.0 MHz hung");
    EXPECT_EQ(search_check_journal(&message), JournalCheck::none);
}

TEST_F(SearchTest, ASearchGoesOnFromItsJournal)
{
    ASSERT_TRUE(soc_set_silicon(LIMIT_560));
    // Power lost between two steps: nothing was under test.
    TuneJournal j = {};
    j.kind = TuneKind::fastest_clock;
    j.start = FACTORY_DEFAULTS;
    j.vddd_trg = 30;
    // The continued search is given no plan: kind, voltage and step time come from the journal, so
    // the short step is set here.
    j.step_ms = STEP_MS;
    j.past_rated = true;
    j.step_count = 2;
    j.steps[0] = {grid(19), StepVerdict::passed};
    j.steps[1] = {grid(18), StepVerdict::passed};
    write_journal(j);
    set_registers(AT_432);
    const wchar_t* message = nullptr;
    ASSERT_EQ(search_check_journal(&message), JournalCheck::found);
    EXPECT_TRUE(events().empty());
    ASSERT_TRUE(search_continue_found(notify.handle()));
    ASSERT_EQ(settle(), SearchPhase::over);  // agreed before: not asked again
    // Two steps come from the journal and three are run now, at CPUFRAC 17, 16 and 15;
    // earlier_steps keeps the 2.
    EXPECT_EQ(search_state().journal.step_count, 5);
    EXPECT_EQ(search_state().earlier_steps, 2);
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, grid(17)));
    // Back where this start's part began, not at the journal's start.
    EXPECT_TRUE(settings_equal(registers(), AT_432));
    EXPECT_FALSE(journal_there());
    EXPECT_EQ(events().front(),
              "Search continued from the tuning journal: for the fastest clock at 1.550 V, 0.2 s "
              "per step, from 454.7 MHz, 1.550 V; 2 steps tested before");

    // After a hang there is nothing to go on with: the result at once, no register written.
    j.steps[1] = {grid(18), StepVerdict::hang};
    write_journal(j);
    soc_log_clear();
    ASSERT_EQ(search_check_journal(&message), JournalCheck::found);
    ASSERT_TRUE(search_continue_found(notify.handle()));
    EXPECT_EQ(search_state().phase, SearchPhase::over);
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, AT_432));  // one step back from 454.7 MHz
    EXPECT_TRUE(log().empty());
}

TEST_F(SearchTest, AJournalThatCannotBeTrustedIsSetAsideWithAMessage)
{
    TuneJournal broken = {};
    broken.kind = TuneKind::fastest_clock;
    broken.start = FACTORY_DEFAULTS;
    broken.vddd_trg = 30;
    broken.step_ms = STEP_MS;
    broken.step_count = 1;
    broken.steps[0] = {grid(17), StepVerdict::passed};  // not where the search starts
    char bytes[TUNE_JOURNAL_BYTES_MAX];
    // Formatting does not check the rules, so this text reads as a journal yet holds a first step
    // at CPUFRAC 17 where a start at 19 has to be tested first.
    const std::string sound_but_broken(bytes, format_tune_journal(broken, bytes));
    // The first 60 bytes end three characters into the voltage line, so the cut file has no end
    // line. The last case needs nothing after its version line to get a message of its own.
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* message;
    } cases[] = {
        {"cut short", sound_but_broken.substr(0, 60), JOURNAL_DAMAGED_TEXT},
        {"steps no search takes", sound_but_broken, JOURNAL_DAMAGED_TEXT},
        {"another version", "# Halyx tuning journal\r\nversion=7\r\n", JOURNAL_OTHER_VERSION_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE f = CreateFileW(journal_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(f, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr);
        CloseHandle(f);
        const wchar_t* message = nullptr;
        ASSERT_EQ(search_check_journal(&message), JournalCheck::set_aside);
        EXPECT_STREQ(message, c.message);
        EXPECT_FALSE(journal_there());
        // The bytes are kept as they were. From the second case on a .bad file is already there,
        // so setting aside has to replace it.
        EXPECT_EQ(read_whole_file(journal_ + L".bad"), c.bytes);
        // Narrowed character by character, which holds only while the messages are plain ASCII.
        std::wstring wide(message);
        EXPECT_EQ(events().back(), std::string(wide.begin(), wide.end()));
        EXPECT_EQ(search_check_journal(&message), JournalCheck::none);
    }
    EXPECT_TRUE(log().empty());
}

}  // namespace
