// The activity log of the real program: a line for every start-up apply, however it ends, and a
// log that cannot be written changes nothing else.
#include <gtest/gtest.h>
#include "device_test.h"
#include "started_program.h"
#include "wait.h"
#include "soc/soc.h"

namespace {

const DWORD MARKER_WRITTEN_MS = 20000;
const wchar_t APPLY_FAILED[] = L"Failed to apply the profile (read-back mismatch).";
const wchar_t NOT_FOUND[] = L"Cannot load profile \"nosuch\".\nProfile file not found.";

class Log : public DeviceTest { };

TEST_F(Log, EveryStartUpApplyHasItsLine)
{
    struct Run {
        const wchar_t* arguments;
        bool window;  // the window opens and is closed as a user would
        SocAccess fault;
        uint32_t address;  // 0: no fault
        DWORD exit_code;
        const char* event;
    };
    const char* load_failed = "Start-up apply of \"nosuch\": exit 3; nothing read back; Cannot load profile "
                              "\"nosuch\". Profile file not found.";
    const Run runs[] = {
        {L"fast", false, SocAccess::ignore, CPUFRAC_ADDRESS, 4,
         "Start-up apply of \"fast\": exit 4; read back 454.7 MHz, 1.550 V; Failed to apply the profile "
         "(read-back mismatch)."},
        {L"fast", false, SocAccess::write, DIV_CPU_ADDRESS, 4,
         "Start-up apply of \"fast\": exit 4; nothing read back; Failed to apply the profile (read-back "
         "mismatch)."},
        {L"fast", false, SocAccess::read, 0, 0, FAST_APPLIED},
        {L"nosuch", false, SocAccess::read, 0, 3, load_failed},
        {L"fast.ini /gui", true, SocAccess::read, 0, 0,
         "Start-up apply of \"fast\": applied, on to the window; read back 540.0 MHz, 1.550 V"},
        // The window path without a profile is no start-up apply.
        {L"", true, SocAccess::read, 0, 0, nullptr},
    };
    std::vector<std::string> expected;
    for (const Run& run : runs) {
        ASSERT_TRUE(soc_faults_clear());
        if (run.address != 0) {
            ASSERT_TRUE(soc_fail(run.fault, run.address, false, 0));
        }
        WatchResult r = run.window ? program.run_window(run.arguments) : program.run(run.arguments);
        EXPECT_EQ(r.exit_code, run.exit_code) << narrow(run.arguments);
        if (run.event)
            expected.push_back(run.event);
    }

    // A driver that cannot be opened ends a start-up apply too.  The registered one is exchanged
    // for one that does not load, and the folder's copy is gone, so nothing can be installed.
    SocDevice device;
    ASSERT_TRUE(soc_device_find(L"HWB", 0, &device));
    ASSERT_TRUE(soc_device_remove(device.id));
    lstrcpyW(device.dll, program.path(L"missing.dll").c_str());
    ASSERT_TRUE(soc_device_add(&device));
    ASSERT_TRUE(DeleteFileW(program.path(L"Hwbridge.dll").c_str()));
    WatchResult r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 2u);
    expected.push_back(
        "Start-up apply of \"fast\": exit 2; nothing read back; Failed to load/open the Hwbridge "
        "driver. Make sure Hwbridge.dll is next to this exe.");

    EXPECT_EQ(events(), expected);
}

TEST_F(Log, LogThatCannotBeWrittenChangesNothingElse)
{
    ASSERT_TRUE(CreateDirectoryW(program.path(L"halyx.log").c_str(), nullptr));

    WatchResult r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(cpufrac(), 16);

    r = program.run(L"nosuch");
    EXPECT_EQ(r.exit_code, 3u);
    ASSERT_EQ(r.box_count, 1);
    expect_box(r.boxes[0], L"VireoSPDSET", L"error", NOT_FOUND);

    r = program.run(L"nosuch /guard");
    EXPECT_EQ(r.exit_code, 3u);
    EXPECT_EQ(r.box_count, 1);
    EXPECT_FALSE(marker_present());

    ASSERT_TRUE(soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, false, 0));
    ASSERT_TRUE(soc_poke(CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC));
    r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 4u);
    ASSERT_EQ(r.box_count, 1);
    expect_box(r.boxes[0], L"VireoSPDSET", L"error", APPLY_FAILED);
    ASSERT_TRUE(soc_faults_clear());

    // The guard keeps working without its log: a guarded start cut off after its writes leaves
    // the marker, and the next one is skipped.
    {
        StartedProgram boot(program, L"fast /guard");
        ASSERT_TRUE(boot.started());
        soc_log_clear();
        ASSERT_TRUE(wait_until(MARKER_WRITTEN_MS, [&] { return marker_present() && soc_log_count() >= 3; }));
        boot.kill();
    }
    r = program.run(L"fast /guard");
    EXPECT_EQ(r.exit_code, 5u);
    ASSERT_EQ(r.box_count, 1);
    EXPECT_STREQ(r.boxes[0].icon, L"warning");

    // And the folder is left as it was.
    EXPECT_TRUE(GetFileAttributesW(program.path(L"halyx.log").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(program.path(L"halyx.log.old").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
