// A guarded start-up apply that the device survives: the program stays for the soak with the
// marker in place, then removes it and ends with 0.  A build of the program whose soak lasts
// until the test ends it shows what happens during and after the soak; the real program shows
// that the soak lasts its real time, so this test has a program of its own and runs beside the
// others.
#include <gtest/gtest.h>
#include <thread>
#include "device_test.h"
#include "soak_signal.h"
#include "records/guard.h"

namespace {

const DWORD SOAK_REACHED_MS = 20000;
const DWORD SOAK_DEADLINE_MS = GUARD_SOAK_MS + 30000;
const char SOAK_BEGINS[] =
    "Guarded start-up apply of \"fast\": applied, the soak begins; read back 540.0 MHz, 1.550 V";
const char SOAK_OVER[] =
    "Guarded start-up apply of \"fast\": exit 0; the device ran through the soak, marker removed";

class GuardSoak : public DeviceTest {
protected:
    // Runs "Halyx.exe fast /guard" through the watcher on a thread of its own, so that the test
    // can look at the device meanwhile; join() waits for its end.
    void start_boot(DWORD deadline_ms)
    {
        command_ = L"\"" + program.path(L"Halyx.exe") + L"\" fast /guard";
        folder_ = program.path(L"");
        boot_ = std::thread([this, deadline_ms] {
            DWORD start = GetTickCount();
            watch_run(command_.c_str(), folder_.c_str(), deadline_ms, nullptr, &result_);
            took_ = GetTickCount() - start;
        });
    }
    void join() { boot_.join(); }
    void expect_clean_end()
    {
        EXPECT_FALSE(result_.timed_out);
        EXPECT_EQ(result_.exit_code, 0u);
        EXPECT_EQ(result_.box_count, 0);
        EXPECT_FALSE(marker_present());
        EXPECT_EQ(events(), (std::vector<std::string> {SOAK_BEGINS, SOAK_OVER}));
    }

    WatchResult result_ = {};
    DWORD took_ = 0;

private:
    std::wstring command_;
    std::wstring folder_;
    std::thread boot_;
};

TEST_F(GuardSoak, MarkerStaysThroughTheSoakAndGoesAfterIt)
{
    ASSERT_TRUE(program.deploy_as_program(L"HalyxSoakOnCue.exe"));
    HANDLE over = CreateEventW(nullptr, TRUE, FALSE, SOAK_OVER_EVENT);
    ASSERT_NE(over, nullptr);
    ResetEvent(over);
    start_boot(SOAK_ON_CUE_MAX_MS + SOAK_REACHED_MS);
    // While the program soaks, the marker is on storage and the registers hold the profile.
    bool soaking = wait_for_event(SOAK_BEGINS, SOAK_REACHED_MS);
    EXPECT_TRUE(soaking) << "the guarded apply did not reach its soak";
    EXPECT_TRUE(marker_present());
    EXPECT_EQ(cpufrac(), 16);
    SetEvent(over);
    join();
    CloseHandle(over);
    expect_clean_end();
}

TEST_F(GuardSoak, RealSoakLastsItsTime)
{
    start_boot(SOAK_DEADLINE_MS);
    join();
    EXPECT_GE(took_, GUARD_SOAK_MS);
    expect_clean_end();
}

}  // namespace
