// The tuning window in the test's process, over the real main window, on a chip of the test's
// own with a stability curve and the real Mantis.dll, whose digits the simulated chip spoils by
// its operating point: its controls and their ids, the keys, a search that ends with the proposal
// its curve implies, the proposal applied and saved, cancel and closing at each phase, the owner's
// stress test on a stable and a marginal setting, the tuning journal at the next start, and the
// benchmark's Tune.  Scripts act from a timer inside the window's own message loop.
#include "tune_fixture.h"
#include <functional>
#include <string>
#include <vector>
#include "log_lines.h"
#include "stress_fixture.h"
#include "test_files.h"
#include "ui/benchmark.h"
#include "bench/stress.h"
#include "profiles/profile_dir.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "soc/soc.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "ui/control_ids.h"
#include "ui/focus.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/tune_actions.h"
#include "ui/tune_chart.h"
#include "ui/tune_layout.h"
#include "ui/tune_window.h"
#include "ui/window_state.h"

namespace {

wchar_t suggested_name[64];

// Once the save dialog is up: notes the name it suggests and accepts it with Enter.
void CALLBACK accept_suggested_name(HWND, UINT, UINT_PTR id, DWORD)
{
    if (save_popup == nullptr)
        return;
    KillTimer(nullptr, id);
    GetWindowTextW(name_edit, suggested_name, 64);
    PostMessageW(name_edit, WM_KEYDOWN, VK_RETURN, 1);
}

// Once the benchmark's run is over: its Tune, clicked.
void CALLBACK press_tune_once_over(HWND, UINT, UINT_PTR id, DWORD)
{
    if (bench_run.window == nullptr || bench_state() != BENCH_OVER ||
        !IsWindowEnabled(GetDlgItem(bench_run.window, IDC_BENCH_TUNE)))
        return;
    KillTimer(nullptr, id);
    SendMessageW(GetDlgItem(bench_run.window, IDC_BENCH_TUNE), BM_CLICK, 0, 0);
}

TEST_F(TuneWindowTest, ItsControlsHaveTheirIdsAndTheCombosTheLengthsShortestFirst)
{
    tuning([] {
        HWND w = tuning_window();
        wchar_t name[32];
        GetClassNameW(w, name, 32);
        EXPECT_STREQ(name, L"HalyxTuneWnd");
        EXPECT_FALSE(IsWindowEnabled(main_window)) << "modal over the main window";
        EXPECT_EQ(GetWindow(w, GW_OWNER), main_window);
        for (int id : {IDC_TUNE_STRESS, IDC_TUNE_FASTEST, IDC_TUNE_LOWEST, IDC_TUNE_CANCEL, IDC_TUNE_APPLY,
                       IDC_TUNE_SAVE, IDC_TUNE_CLOSE, IDC_TUNE_STRESS_LENGTH, IDC_TUNE_STEP_LENGTH,
                       IDC_TUNE_VOLTAGE, IDC_TUNE_STEPS})
            EXPECT_NE(control(id), (HWND) nullptr) << id;
        EXPECT_EQ(combo_items(IDC_TUNE_STRESS_LENGTH),
                  (std::vector<std::wstring> {L"10 s", L"1 min", L"10 min"}));
        EXPECT_EQ(combo_items(IDC_TUNE_STEP_LENGTH),
                  (std::vector<std::wstring> {L"5 s", L"10 s", L"20 s", L"30 s", L"1 min", L"2 min"}));
        std::vector<std::wstring> volts = combo_items(IDC_TUNE_VOLTAGE);
        ASSERT_EQ(volts.size(), 31u);
        EXPECT_EQ(volts.front(), L"1.550 V");
        EXPECT_EQ(volts.back(), L"0.800 V");
        // The defaults: a stress test of 1 min, steps of 20 s, the fastest clock at 1.550 V.
        EXPECT_EQ(SendMessageW(control(IDC_TUNE_STRESS_LENGTH), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(SendMessageW(control(IDC_TUNE_STEP_LENGTH), CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(SendMessageW(control(IDC_TUNE_VOLTAGE), CB_GETCURSEL, 0, 0), 0);
        // Nothing runs: no Cancel; the proposal only of a search that is over.
        EXPECT_TRUE(enabled(IDC_TUNE_FASTEST));
        EXPECT_FALSE(enabled(IDC_TUNE_CANCEL));
        EXPECT_EQ(enabled(IDC_TUNE_APPLY), tune_proposal_ready());
        EXPECT_EQ(enabled(IDC_TUNE_SAVE), tune_proposal_ready());
        press(IDC_TUNE_CLOSE);
    });
}

TEST_F(TuneWindowTest, ASearchEndsWithTheProposalItsCurveImpliesWhichIsAppliedAndSaved)
{
    set_registers(AT_432);
    ASSERT_TRUE(soc_log_clear());
    tuning([this] {
        start_search(IDC_TUNE_FASTEST);
        EXPECT_TRUE(phase_is(SearchPhase::testing));
        EXPECT_TRUE(enabled(IDC_TUNE_CANCEL));
        EXPECT_FALSE(enabled(IDC_TUNE_FASTEST));
        EXPECT_FALSE(enabled(IDC_TUNE_STEP_LENGTH));
        EXPECT_EQ(step_lines(), (std::vector<std::wstring> {L"1  432.0 MHz, 1.550 V  testing"}));
        ASSERT_TRUE(search_ends());

        // 432.0 MHz passed, 454.7 MHz got digits wrong: one grid step back from 432.0 MHz.
        EXPECT_TRUE(phase_is(SearchPhase::over));
        EXPECT_EQ(step_lines(), (std::vector<std::wstring> {L"1  432.0 MHz, 1.550 V  passed",
                                                            L"2  454.7 MHz, 1.550 V  failed"}));
        EXPECT_TRUE(settings_equal(search_state().finding.proposal, AT_411));
        EXPECT_TRUE(settings_equal(registers(), AT_432)) << "the registers go back to the start";
        EXPECT_FALSE(journal_there());
        EXPECT_TRUE(enabled(IDC_TUNE_APPLY));
        EXPECT_TRUE(enabled(IDC_TUNE_SAVE));
        EXPECT_FALSE(enabled(IDC_TUNE_CANCEL));
        std::vector<std::string> lines = events();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Search for the fastest clock at 1.550 V, 5 s per step, from 432.0 MHz, 1.550 V");
        EXPECT_EQ(lines[1].rfind("Search step 1 of at most 9, 432.0 MHz, 1.550 V: PASS (", 0), 0u)
            << lines[1];
        EXPECT_EQ(lines[2].rfind("Search step 2 of at most 9, 454.7 MHz, 1.550 V: FAIL (round 1 of ", 0), 0u)
            << lines[2];
        EXPECT_EQ(
            lines[3],
            "Search over: limit 432.0 MHz, 1.550 V; 454.7 MHz, 1.550 V failed; proposal 411.4 MHz, 1.550 V; "
            "registers back at 432.0 MHz, 1.550 V");

        // Apply proposal: the safe order, read back, and the main window shows it.
        press(IDC_TUNE_APPLY);
        EXPECT_TRUE(settings_equal(registers(), AT_411));
        EXPECT_TRUE(settings_equal(hw_settings, AT_411));
        EXPECT_STREQ(tune_notice(), L"Applied 411.4 MHz, 1.550 V.");
        EXPECT_EQ(events().back(), "Apply of the tuning proposal: read back 411.4 MHz, 1.550 V; Applied.");

        // Save proposal: the save dialog, "tuned" suggested, accepted with Enter.
        SetTimer(nullptr, 0, 10, accept_suggested_name);
        press(IDC_TUNE_SAVE);
        EXPECT_STREQ(suggested_name, L"tuned");
        EXPECT_STREQ(tune_notice(), L"Saved profile \"tuned\".");
        EXPECT_STREQ(current_profile, L"tuned");
        press(IDC_TUNE_CLOSE);
    });
    EXPECT_EQ(read_whole_file(profiles_folder() + L"\\tuned.ini"),
              "# Norvale VireoSPDSET profile\r\n# CPU clock = 411.428 MHz, VDDD = 1.550 V\r\n"
              "# Tuned: passed 5 s stress at 432.0 MHz, 1.550 V; limit 454.7 MHz "
              "failed\r\n[SPDSET]\r\nCPUFRAC=21\r\n"
              "DIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n");
    EXPECT_STREQ(status_text, L"Saved profile \"tuned\".");
}

TEST_F(TuneWindowTest, CancelAndClosingAtEachPhaseSetTheRegistersBack)
{
    set_registers(AT_432);
    const struct {
        const char* how;
        std::function<void()> stop;
        bool closes;
    } ways[] = {
        {"Cancel", [] { press(IDC_TUNE_CANCEL); }, false},
        {"Close", [] { press(IDC_TUNE_CLOSE); }, true},
        {"closing the window", [] { SendMessageW(tuning_window(), WM_CLOSE, 0, 0); }, true},
        {"the program's quit", [] { PostQuitMessage(0); }, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        tuning([&way, this] {
            // In the first step's stress: the journal names it under test, its registers are set.
            press(IDC_TUNE_FASTEST);  // steps of 20 s
            ASSERT_TRUE(phase_is(SearchPhase::testing));
            EXPECT_TRUE(journal_there());
            way.stop();
            if (way.closes)
                return;
            EXPECT_TRUE(phase_is(SearchPhase::cancelled));
            EXPECT_FALSE(stress_running());
            EXPECT_TRUE(enabled(IDC_TUNE_FASTEST));
            EXPECT_FALSE(enabled(IDC_TUNE_CANCEL));
            EXPECT_FALSE(enabled(IDC_TUNE_APPLY)) << "a cancelled search proposes nothing";
            press(IDC_TUNE_CLOSE);
        });
        pump_messages();  // the quit message, reposted by the window's loop
        EXPECT_FALSE(search_running());
        EXPECT_FALSE(stress_running());
        EXPECT_TRUE(settings_equal(registers(), AT_432));
        EXPECT_FALSE(journal_there());
        EXPECT_EQ(events().back(), "Search cancelled in step 1; registers back at 432.0 MHz, 1.550 V");
    }
}

TEST_F(TuneWindowTest, TheRatedClockIsAskedAboutAndNoEndsTheSearch)
{
    // From the factory setting, 454.7 MHz, stable here, with steps of 5 s; 480.0 MHz is past the
    // rated clock.
    ASSERT_TRUE(soc_set_silicon({2, SOC_DEFAULT_MARGIN_PPM, {{300000, 900}, {470000, 1550}}, 1}));
    tuning([this] {
        boxes.answer_next(IDNO);
        start_search(IDC_TUNE_FASTEST);
        ASSERT_TRUE(wait_for([this] { return !boxes.boxes().empty() && !search_running(); }));
        press(IDC_TUNE_CLOSE);
    });
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const SeenBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, L"Confirm");
    EXPECT_EQ(box.icon, "question");
    EXPECT_EQ(box.text,
              L"The next step, 480.0 MHz, is faster than the chip's rated clock of 454.7 MHz.\nGo past "
              L"the rated clock? No ends the search here.");
    EXPECT_TRUE(search_state().stopped_at_rated);
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, FACTORY_DEFAULTS));
    EXPECT_TRUE(settings_equal(registers(), FACTORY_DEFAULTS));
}

TEST_F(TuneWindowTest, TheOwnersStressTestFailsOnAMarginalSettingAndPassesOnAStableOne)
{
    tuning([this] {
        choose(IDC_TUNE_STRESS_LENGTH, TEN_SECONDS);
        // 454.7 MHz, two thirds into the margin: the first round is wrong.
        press(IDC_TUNE_STRESS);
        ASSERT_TRUE(wait_for([] { return !tune_stress_running(); }));
        StressProgress p;
        stress_progress(GetTickCount(), &p);
        EXPECT_EQ(p.outcome, StressOutcome::failed);
        EXPECT_EQ(p.rounds, 1u);
        EXPECT_EQ(events().back().rfind("Stress test of 10 s: FAIL (round 1 of ", 0), 0u) << events().back();

        // On a setting inside the curve every round matches for the whole length.
        set_registers(AT_432);
        press(IDC_TUNE_STRESS);
        EXPECT_TRUE(enabled(IDC_TUNE_CANCEL));
        EXPECT_FALSE(enabled(IDC_TUNE_FASTEST));
        ASSERT_TRUE(wait_for([] { return !tune_stress_running(); }));
        stress_progress(GetTickCount(), &p);
        EXPECT_EQ(p.outcome, StressOutcome::passed);
        EXPECT_GE(p.elapsed_ms, 10000u);
        EXPECT_EQ(events().back().rfind("Stress test of 10 s: PASS (", 0), 0u) << events().back();
        EXPECT_TRUE(log().empty()) << "the stress test writes no register";
        press(IDC_TUNE_CLOSE);
    });
}

// What the journal of a search that hung in its third step holds: 454.7 and 480.0 MHz passed,
// 508.2 MHz under test.
const char HUNG_JOURNAL[] =
    "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\nvoltage=30\r\nstep_ms=20000\r\n"
    "start=19,1,0,30\r\npast_rated=1\r\npassed=19,1,0,30\r\npassed=18,1,0,30\r\ntesting=17,1,0,30\r\nend\r\n";

TEST_F(TuneWindowTest, AHangInTheJournalIsOfferedAtTheNextStartAndShownWithoutWritingARegister)
{
    write_journal(HUNG_JOURNAL);
    ASSERT_TRUE(soc_log_clear());
    tuning(
        [this] {
            EXPECT_TRUE(wait_for([this] { return !boxes.boxes().empty() && phase_is(SearchPhase::over); }));
            EXPECT_EQ(step_lines(),
                      (std::vector<std::wstring> {L"1  454.7 MHz, 1.550 V  passed (earlier start)",
                                                  L"2  480.0 MHz, 1.550 V  passed (earlier start)",
                                                  L"3  508.2 MHz, 1.550 V  hang (earlier start)"}));
            EXPECT_TRUE(enabled(IDC_TUNE_APPLY));
            press(IDC_TUNE_CLOSE);
        },
        true);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"Confirm");
    EXPECT_EQ(boxes.boxes()[0].text,
              L"A search for the fastest clock at 1.550 V did not end: the device hung in step "
              L"3, at 508.2 MHz, 1.550 V.\nGo on with the search from there? No shows its "
              L"result.");
    // The box's default, No, shows the result: the limit before the hang, one step back from it.
    EXPECT_TRUE(phase_is(SearchPhase::over));
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, FACTORY_DEFAULTS));
    EXPECT_TRUE(log().empty()) << "the start wrote a register";
    EXPECT_FALSE(journal_there());
    std::vector<std::string> lines = events();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Tuning journal: the device hung in step 3 of the search for the fastest clock at 1.550 V, "
              "at 508.2 MHz, 1.550 V");
    EXPECT_EQ(lines[1], "Search over: limit 480.0 MHz, 1.550 V; 508.2 MHz, 1.550 V hung; proposal 454.7 MHz, "
                        "1.550 V");
}

TEST_F(TuneWindowTest, TheWindowsChartShowsTheJournalsStepsOnBothScreens)
{
    write_journal(HUNG_JOURNAL);
    tuning(
        [] {
            ASSERT_TRUE(wait_for([] { return phase_is(SearchPhase::over); }));
            press(IDC_TUNE_CLOSE);
        },
        true);
    ChartData data;
    chart_data_now(&data);
    ASSERT_EQ(data.count, 3);
    ASSERT_TRUE(data.proposed);
    for (SIZE screen : {tune_popup_size(640, 320), tune_popup_size(480, 272)}) {
        SCOPED_TRACE(screen.cx);
        Canvas canvas(screen.cx, screen.cy);
        RECT client = {0, 0, screen.cx, screen.cy};
        paint_tuning_window(canvas.dc(), client, GetTickCount());
        GdiFlush();
        ChartScale scale = chart_scale(canvas.dc(), compute_tune_layout(screen.cx, screen.cy).chart, data);
        // Each step of the earlier start hollow in its verdict's colour, the proposal ringed.
        for (int32_t i = 0; i < data.count; ++i) {
            POINT p = chart_point(scale, data.marks[i].setting);
            COLORREF colour = verdict_colour(data.marks[i].verdict);
            RECT mark = canvas.bounds(
                colour, {p.x - MARK_HALF, p.y - MARK_HALF, p.x + MARK_HALF + 1, p.y + MARK_HALF + 1});
            EXPECT_EQ(mark.right - mark.left, 2 * MARK_HALF + 1) << i;
            EXPECT_NE(canvas.pixel(p.x, p.y), colour) << i;
        }
        POINT p = chart_point(scale, data.proposal);
        EXPECT_EQ(canvas.pixel(p.x - 2 * MARK_HALF - 1, p.y), CHART_PROPOSAL);
        EXPECT_EQ(canvas.pixel(p.x + 2 * MARK_HALF + 1, p.y), CHART_PROPOSAL);
    }
}

TEST_F(TuneWindowTest, ASearchLeftBetweenTwoStepsGoesOnWhenTheOwnerSaysYes)
{
    // Power lost after 432.0 MHz passed: nothing under test.  Yes goes on from the next step.
    write_journal(
        "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\nvoltage=30\r\nstep_ms=5000\r\n"
        "start=20,1,0,30\r\npast_rated=0\r\npassed=20,1,0,30\r\nend\r\n");
    boxes.answer_next(IDYES);
    tuning(
        [this] {
            ASSERT_TRUE(wait_for([this] { return !boxes.boxes().empty(); }));
            ASSERT_TRUE(search_ends());
            EXPECT_EQ(step_lines(),
                      (std::vector<std::wstring> {L"1  432.0 MHz, 1.550 V  passed (earlier start)",
                                                  L"2  454.7 MHz, 1.550 V  failed"}));
            press(IDC_TUNE_CLOSE);
        },
        true);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              L"A search for the fastest clock at 1.550 V did not end. Steps tested: 1.\nGo on "
              L"with the search from there? No shows its result.");
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, AT_411));
    EXPECT_TRUE(settings_equal(registers(), FACTORY_DEFAULTS)) << "back where this start began";
    EXPECT_FALSE(journal_there());
}

TEST_F(TuneWindowTest, ADamagedJournalIsSetAsideWithAMessage)
{
    write_journal("# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\n");
    open_tuning_at_start(false);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"Warning");
    EXPECT_EQ(boxes.boxes()[0].icon, "warning");
    EXPECT_EQ(boxes.boxes()[0].text, JOURNAL_DAMAGED_TEXT);
    EXPECT_EQ(boxes.boxes()[0].owner, main_window);
    EXPECT_FALSE(journal_there());
    EXPECT_EQ(read_whole_file(journal_ + L".bad"),
              "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\n");
    EXPECT_EQ(tuning_window(), (HWND) nullptr) << "not asked for, the tuning window stays closed";
}

TEST_F(TuneWindowTest, TheBenchmarksTuneOpensTheTuningWindow)
{
    bool tuning_opened = false;
    UINT_PTR tuning_timer = script_in_tuning_window([&] {
        tuning_opened = true;
        press(IDC_TUNE_CLOSE);
    });
    UINT_PTR bench_timer = SetTimer(nullptr, 0, 10, press_tune_once_over);
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_BENCHMARK, BN_CLICKED), 0);
    KillTimer(nullptr, tuning_timer);
    KillTimer(nullptr, bench_timer);
    EXPECT_TRUE(tuning_opened);
    EXPECT_EQ(bench_run.window, (HWND) nullptr) << "the benchmark's popup closed first";
    EXPECT_TRUE(IsWindowEnabled(main_window));
}

TEST_F(TuneWindowTest, PopupSizeAndLayoutFitBothScreens)
{
    const struct {
        int32_t main_width, main_height, width, height;
    } screens[] = {{640, 320, 628, 316}, {480, 272, 468, 268}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.main_width);
        SIZE size = tune_popup_size(s.main_width, s.main_height);
        EXPECT_EQ(size.cx, s.width);
        EXPECT_EQ(size.cy, s.height);
        TuneLayout l = compute_tune_layout(size.cx, size.cy);
        RECT client = {0, 0, size.cx, size.cy};
        std::vector<RECT> parts = {l.chart, l.progress, l.list};
        for (const RECT& r : l.controls)
            parts.push_back(r);
        for (size_t i = 0; i < parts.size(); ++i) {
            RECT inside;
            EXPECT_TRUE(IntersectRect(&inside, &parts[i], &client) && EqualRect(&inside, &parts[i])) << i;
            EXPECT_GE(parts[i].top, 30) << i << " is below the title strip";
            for (size_t j = i + 1; j < parts.size(); ++j) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &parts[i], &parts[j])) << i << " and " << j << " overlap";
            }
        }
        // The chart keeps the larger part of the left side; every button is at least 22 high.
        EXPECT_GT(l.chart.bottom - l.chart.top, l.list.bottom - l.list.top);
        for (const RECT& r : l.controls)
            EXPECT_GE(r.bottom - r.top, 22);
    }
}

}  // namespace
