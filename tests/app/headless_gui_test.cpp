// A headless apply with the window to follow: the profile is applied first, then start-up goes
// on with the driver open, and hands the profile's name to the window (window_state_test opens
// the window with one).  Without the window the apply leaves the driver to start-up, which
// closes it.
#include <windows.h>
#include <string>
#include "chip.h"
#include "app/headless.h"
#include "app/startup.h"
#include "base/program_folder.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"

namespace {

class HeadlessGui : public ChipTest {
protected:
    void SetUp() override
    {
        ChipTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"halyx-gui-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        lstrcpyW(profiles_dir, folder_.c_str());
    }
    void TearDown() override
    {
        wchar_t path[MAX_PATH];
        if (profile_path(L"fast", path))
            DeleteFileW(path);
        RemoveDirectoryW(folder_.c_str());
        ChipTest::TearDown();
    }
    std::wstring folder_;
};

TEST_F(HeadlessGui, AppliesThenContinues)
{
    const ClockSettings fast = {16, 1, 0, 30};
    ASSERT_TRUE(write_profile(L"fast", fast));

    HeadlessOutcome outcome = headless_apply(L"fast", true);
    EXPECT_FALSE(outcome.exit_now);
    EXPECT_TRUE(settings_equal(registers(), fast));
    // The window gets the driver as it is: still open.
    EXPECT_NE(bridge_handle, (HANDLE) nullptr);
    ClockSettings now;
    EXPECT_TRUE(read_clock_settings(&now));
}

TEST_F(HeadlessGui, WithoutGuiTheProgramEnds)
{
    ASSERT_TRUE(write_profile(L"fast", {16, 1, 0, 30}));
    HeadlessOutcome outcome = headless_apply(L"fast", false);
    EXPECT_TRUE(outcome.exit_now);
    EXPECT_EQ(outcome.exit_code, 0);
    // Start-up closes the driver, once, whichever way it ends.
    EXPECT_NE(bridge_handle, (HANDLE) nullptr);
}

TEST_F(HeadlessGui, StartUpClosesTheDriverAfterTheApply)
{
    // Start-up finds the profiles folder, the log and the guard marker beside the test program,
    // which has a folder of its own.
    wchar_t folder[MAX_PATH];
    exe_directory(folder);
    const std::wstring profiles = std::wstring(folder) + L"\\profiles";
    const std::wstring log = std::wstring(folder) + L"\\halyx.log";
    CreateDirectoryW(profiles.c_str(), nullptr);
    lstrcpyW(profiles_dir, profiles.c_str());
    const ClockSettings fast = {16, 1, 0, 30};
    ASSERT_TRUE(write_profile(L"fast", fast));

    EXPECT_EQ(app_main(GetModuleHandleW(nullptr), L"fast"), 0);
    EXPECT_EQ(bridge_handle, (HANDLE) nullptr);
    EXPECT_TRUE(settings_equal(registers(), fast));

    wchar_t path[MAX_PATH];
    if (profile_path(L"fast", path))
        DeleteFileW(path);
    RemoveDirectoryW(profiles.c_str());
    DeleteFileW(log.c_str());
}

}  // namespace
