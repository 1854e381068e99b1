// The status message's timer, on a stand-in that makes its time a tenth of the real one
// (short_status_time.cpp): the message goes when its time is over, and a second message restarts
// the time.  window_state_test keeps the real time.
#include "short_status_time.h"
#include "ui_fixture.h"
#include "ui/window_state.h"

namespace {

class StatusTimer : public MainWindowTest { };

TEST_F(StatusTimer, SecondMessageRestartsTheTime)
{
    open_window();
    show_status(L"first", RGB(1, 2, 3));
    DWORD first = GetTickCount();
    ASSERT_FALSE(pump_until([] { return status_text[0] == 0; }, SHORT_STATUS_TIMEOUT_MS / 2));
    show_status(L"second", RGB(4, 5, 6));
    DWORD second = GetTickCount();
    ASSERT_TRUE(pump_until([] { return status_text[0] == 0; }, 10 * SHORT_STATUS_TIMEOUT_MS))
        << "the message is never cleared";
    DWORD cleared = GetTickCount();
    // The timer counts in whole ticks of the system: a few milliseconds less may pass.
    const DWORD tick = 20;
    EXPECT_GE(cleared - second, SHORT_STATUS_TIMEOUT_MS - tick);
    EXPECT_GE(cleared - first, SHORT_STATUS_TIMEOUT_MS * 3 / 2 - tick)
        << "the first call's timer ended the second message";
}

}  // namespace
