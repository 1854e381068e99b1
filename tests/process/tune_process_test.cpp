// The tuning journal at the real program's start: a search that a hang ended is offered, its
// result shown without a register written; a damaged journal is set aside with a message and
// opens nothing.  The watcher answers each box with its default and closes the tuning window,
// and only then the main window, as the program's user would.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "device_test.h"
#include "soc/soc.h"

namespace {

const wchar_t TUNE_WINDOW_CLASS[] = L"HalyxTuneWnd";
// Two steps passed, the device hung under the third (508.2 MHz at 1.550 V).
const char HUNG_JOURNAL[] =
    "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\nvoltage=30\r\nstep_ms=20000\r\n"
    "start=19,1,0,30\r\npast_rated=1\r\npassed=19,1,0,30\r\npassed=18,1,0,30\r\ntesting=17,1,0,30\r\nend\r\n";
const char CUT_SHORT_JOURNAL[] = "# Halyx tuning journal\r\nversion=1\r\nsearch=fastest-clock\r\n";

class TuneAtStart : public DeviceTest {
protected:
    bool there(const wchar_t* name) const
    {
        return GetFileAttributesW(program.path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

TEST_F(TuneAtStart, AHangInTheJournalIsOfferedAndItsResultShownWithoutAWrite)
{
    program.write_file(L"halyx.tune", HUNG_JOURNAL);
    ASSERT_TRUE(soc_log_clear());
    WatchResult r = program.run_window(L"", TUNE_WINDOW_CLASS, 2);
    EXPECT_EQ(r.exit_code, 0u);
    ASSERT_EQ(r.box_count, 1);
    // Its default, No, shows the result.
    expect_box(r.boxes[0], L"Confirm", L"question",
               L"A search for the fastest clock at 1.550 V did not end: the device hung in step 3, at 508.2 "
               L"MHz, 1.550 V.\nGo on with the search from there? No shows its result.");
    EXPECT_EQ(r.popups_closed, 1) << "the tuning window did not open on the result";
    EXPECT_EQ(soc_log_count(), 0u) << "the start wrote a register";
    EXPECT_FALSE(there(L"halyx.tune"));
    EXPECT_EQ(events(),
              (std::vector<std::string> {
                  "Tuning journal: the device hung in step 3 of the search for the fastest clock at "
                  "1.550 V, at 508.2 MHz, 1.550 V",
                  "Search over: limit 480.0 MHz, 1.550 V; 508.2 MHz, 1.550 V hung; proposal 454.7 "
                  "MHz, 1.550 V"}));

    // The journal is gone, so the next start opens the main window alone.
    r = program.run_window(L"", TUNE_WINDOW_CLASS);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(r.popups_closed, 0);
}

TEST_F(TuneAtStart, ADamagedJournalIsSetAsideWithAMessageAndOpensNothing)
{
    program.write_file(L"halyx.tune", CUT_SHORT_JOURNAL);
    WatchResult r = program.run_window(L"", TUNE_WINDOW_CLASS, 1);
    EXPECT_EQ(r.exit_code, 0u);
    ASSERT_EQ(r.box_count, 1);
    expect_box(
        r.boxes[0], L"Warning", L"warning",
        L"The tuning journal halyx.tune is damaged. It was set aside as halyx.tune.bad and is not used.");
    EXPECT_EQ(r.popups_closed, 0);
    EXPECT_FALSE(there(L"halyx.tune"));
    EXPECT_EQ(program.read_file(L"halyx.tune.bad"), CUT_SHORT_JOURNAL);
}

}  // namespace
