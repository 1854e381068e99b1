// One main window at a time, seen from a second start of the real program: while another start's
// window is open (a stand-in of the test that holds the claim as that start would), the window
// path brings it to the front and ends; a headless apply goes on regardless.
#include <gtest/gtest.h>
#include "device_test.h"
#include "stand_in_window.h"
#include "soc/soc.h"

namespace {

const DWORD WINDOW_MS = 10000;
// Long enough for an activation that the program asked for to arrive.
const DWORD NO_ACTIVATION_MS = 500;

class OneWindow : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(open.settle(WINDOW_MS));
        ASSERT_TRUE(open.opened());
    }
    StandInWindow open {true};
};

TEST_F(OneWindow, WindowPathBringsTheOpenWindowToTheFront)
{
    for (const wchar_t* arguments : {L"", L"/gui", L"-G"}) {
        ASSERT_TRUE(open.step_back(WINDOW_MS));
        WatchResult r = program.run(arguments);
        EXPECT_EQ(r.exit_code, 0u) << narrow(arguments);
        EXPECT_EQ(r.box_count, 0) << narrow(arguments);
        EXPECT_TRUE(open.wait_activated(WINDOW_MS)) << narrow(arguments);
    }
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(OneWindow, ProfileIsAppliedFirstAndAHeadlessApplyIsNotStopped)
{
    // With the window to follow, the profile is applied before the open window comes to the front;
    // without it, the open window plays no part.
    const std::pair<const wchar_t*, bool> cases[] = {{L"fast /gui", true}, {L"fast", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(soc_poke(SOC_CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC));
        ASSERT_TRUE(open.step_back(WINDOW_MS));
        WatchResult r = program.run(c.first);
        EXPECT_EQ(r.exit_code, 0u) << narrow(c.first);
        EXPECT_EQ(r.box_count, 0) << narrow(c.first);
        EXPECT_EQ(cpufrac(), 16) << narrow(c.first);
        EXPECT_EQ(open.wait_activated(c.second ? WINDOW_MS : NO_ACTIVATION_MS), c.second) << narrow(c.first);
    }
    EXPECT_EQ(events(),
              (std::vector<std::string> {
                  "Start-up apply of \"fast\": applied, on to the window; read back 540.0 MHz, 1.550 V",
                  FAST_APPLIED}));
}

}  // namespace
