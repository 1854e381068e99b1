// A device that hangs under a search's step: the search runs in a process of its own, with the
// real Mantis.dll, on a chip of the typical part, whose next clock past the last stable one hangs
// it at the step's write.  The process ends as a frozen device takes it, the chip powers on
// afresh, and the next start finds the journal, counts the step under test as hung and offers
// the result the steps before it imply.  The test looks at the chip from outside, so the hang
// does not end it.
#include <gtest/gtest.h>
#include <string>
#include "log_lines.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "soc/soc.h"
#include "stress_fixture.h"
#include "test_files.h"
#include "tune/search.h"

namespace {

const DWORD PROBE_DEADLINE_MS = 60000;
// At 1.550 V stable up to 560 MHz: 576.0 MHz, 2.9 % above, is marginal, where every computation
// gets digits wrong, and nothing hangs.
const SocSilicon ERRS_AT_576 = {2, SOC_DEFAULT_MARGIN_PPM, {{400000, 1150}, {560000, 1550}}, 1};

class SearchHang : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = test_folder() + L"\\hang-" + std::to_wstring(GetCurrentProcessId()) + L".state";
        DeleteFileW(state_.c_str());
        ASSERT_TRUE(soc_attach_path(state_.c_str()));
        soc_observe_from_outside();
        for (const wchar_t* name : {L"halyx.tune", L"halyx.log"})
            DeleteFileW(path(name).c_str());
        deploy_mantis(L"mantis_real.dll");
        // 540.0 MHz stable at 1.550 V, 576.0 MHz past the margin.
        ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    }
    void TearDown() override
    {
        tune_journal_path[0] = 0;
        activity_log_path[0] = 0;
        for (const wchar_t* name : {L"halyx.tune", L"halyx.log"})
            DeleteFileW(path(name).c_str());
        soc_detach();
        DeleteFileW(state_.c_str());
    }
    static std::wstring path(const wchar_t* name) { return test_folder() + L"\\" + name; }

    // Runs the probe to its end; its exit code.
    static DWORD run_probe(uint32_t step_ms)
    {
        std::wstring command = L"\"" + path(L"search_probe.exe") + L"\" " + std::to_wstring(step_ms);
        STARTUPINFOW start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        EXPECT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                                   &process))
            << GetLastError();
        DWORD code = 0;
        EXPECT_EQ(WaitForSingleObject(process.hProcess, PROBE_DEADLINE_MS), WAIT_OBJECT_0)
            << "the probe runs on";
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return code;
    }

    std::wstring state_;
};

TEST_F(SearchHang, TheNextStartFindsTheHungStepAndOffersTheResult)
{
    uint64_t boot = soc_boot_id();
    ASSERT_EQ(run_probe(200), SOC_FROZEN_EXIT_CODE);

    // The device powered on afresh; the journal it kept names the step it hung under.
    EXPECT_NE(soc_boot_id(), boot);
    EXPECT_EQ(
        read_whole_file(path(L"halyx.tune")),
        "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\nvoltage=30\r\nstep_ms=200\r\n"
        "start=19,1,0,30\r\npast_rated=1\r\npassed=19,1,0,30\r\npassed=18,1,0,30\r\npassed=17,1,0,30\r\n"
        "passed=16,1,0,30\r\ntesting=15,1,0,30\r\nend\r\n");

    SocHang hang;
    ASSERT_TRUE(soc_last_hang(&hang));
    EXPECT_EQ(hang.clock_khz, 576000u);

    // The next start, in this process: nothing is applied, the hang is counted and logged.
    const uint32_t writes = soc_log_count();
    ASSERT_TRUE(init_tune_journal());
    ASSERT_TRUE(init_activity_log());
    const wchar_t* message = nullptr;
    ASSERT_EQ(search_check_journal(&message), JournalCheck::found);
    const TuneJournal& j = search_state().journal;
    ASSERT_EQ(j.step_count, 5);
    EXPECT_EQ(j.steps[4].verdict, StepVerdict::hang);
    EXPECT_EQ(soc_log_count(), writes) << "the start wrote a register";
    search_show_found();
    EXPECT_TRUE(settings_equal(search_state().finding.proposal, {17, 1, 0, 30}));
    EXPECT_EQ(GetFileAttributesW(path(L"halyx.tune").c_str()), INVALID_FILE_ATTRIBUTES);

    std::vector<std::string> events = log_events(read_whole_file(path(L"halyx.log")));
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0], "Search for the fastest clock at 1.550 V, 0.2 s per step, from 454.7 MHz, 1.550 V");
    EXPECT_EQ(events[4].rfind("Search step 4 of at most 8, 540.0 MHz, 1.550 V: PASS", 0), 0u) << events[4];
    EXPECT_EQ(
        events[5],
        "Tuning journal: the device hung in step 5 of the search for the fastest clock at 1.550 V, at 576.0 "
        "MHz, 1.550 V");
    EXPECT_EQ(events[6],
              "Search over: limit 540.0 MHz, 1.550 V; 576.0 MHz, 1.550 V hung; proposal 508.2 MHz, 1.550 V");
}

TEST_F(SearchHang, OnAChipThatOnlyErrsTheSearchEndsByItself)
{
    ASSERT_TRUE(soc_set_silicon(ERRS_AT_576));
    EXPECT_EQ(run_probe(200), 0u);
    EXPECT_EQ(GetFileAttributesW(path(L"halyx.tune").c_str()), INVALID_FILE_ATTRIBUTES);
    ClockSettings now = {};
    uint8_t byte = 0;
    ASSERT_TRUE(soc_peek(CPUFRAC_ADDRESS, &byte));
    now.cpufrac = byte & CPUFRAC_MASK;
    EXPECT_EQ(now.cpufrac, 19) << "back at the start";
}

}  // namespace
