// A guarded start-up apply that the device survives: the program stays for the soak with the
// marker in place, then removes it and ends with 0.  The soak is real time, so this test has a
// program of its own and runs beside the others.
#include <gtest/gtest.h>
#include <thread>
#include "device_test.h"
#include "records/guard.h"

namespace {

const DWORD SOAK_REACHED_MS = 20000;
const DWORD SOAK_DEADLINE_MS = GUARD_SOAK_MS + 30000;
const char SOAK_BEGINS[] =
    "Guarded start-up apply of \"fast\": applied, the soak begins; read back 540.0 MHz, 1.550 V";
const char SOAK_OVER[] =
    "Guarded start-up apply of \"fast\": exit 0; the device ran through the soak, marker removed";

class GuardSoak : public DeviceTest { };

TEST_F(GuardSoak, VerifiedApplyRemovesTheMarkerAfterTheSoak)
{
    std::wstring command = L"\"" + program.path(L"Halyx.exe") + L"\" fast /guard";
    std::wstring folder = program.path(L"");
    WatchResult r = {};
    DWORD took = 0;
    std::thread boot([&] {
        DWORD start = GetTickCount();
        watch_run(command.c_str(), folder.c_str(), SOAK_DEADLINE_MS, nullptr, &r);
        took = GetTickCount() - start;
    });
    // While the program soaks, the marker is on storage and the registers hold the profile.
    bool soaking = wait_for_event(SOAK_BEGINS, SOAK_REACHED_MS);
    EXPECT_TRUE(soaking) << "the guarded apply did not reach its soak";
    EXPECT_TRUE(marker_present());
    EXPECT_EQ(cpufrac(), 16);
    boot.join();

    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_GE(took, GUARD_SOAK_MS);
    EXPECT_FALSE(marker_present());
    EXPECT_EQ(events(), (std::vector<std::string> {SOAK_BEGINS, SOAK_OVER}));
}

}  // namespace
