// The boot-loop guard of the real program: a guarded start-up apply that never finished makes
// every later guarded start skip its profile until the window is opened, a failed one leaves no
// marker, and the switch is read like the others.
#include <gtest/gtest.h>
#include "device_test.h"
#include "started_program.h"
#include "soc/soc.h"

namespace {

const DWORD SOAK_REACHED_MS = 20000;
const char SOAK_BEGINS[] =
    "Guarded start-up apply of \"fast\": applied, the soak begins; read back 540.0 MHz, 1.550 V";
const wchar_t SKIPPED[] =
    L"The last start-up apply of \"fast\" did not finish, so it was skipped. Open Halyx "
    L"to apply a profile again.";
const char SKIPPED_EVENT[] =
    "Guarded start-up apply of \"fast\": exit 5; nothing read back; The last start-up "
    "apply of \"fast\" did not finish, so it was skipped. Open Halyx to apply a profile "
    "again.";
const wchar_t USAGE[] =
    L"Halyx.exe [profile] [/gui]\n\n  profile : name of profiles\\<profile>.ini\n"
    L"            applies it and exits (no window)\n  /gui    : keep the window open after applying\n"
    L"  /guard  : if the device then hangs, skip it next time\n"
    L"  /tune   : open the window with the tuning window over it\n  (none)  : just open the window\n";
const wchar_t APPLY_FAILED[] = L"Failed to apply the profile (read-back mismatch).";

class Guard : public DeviceTest { };

TEST_F(Guard, StartAfterOneThatNeverFinishedIsSkipped)
{
    {
        // The device hangs on the new setting: the program is cut off during its soak.
        StartedProgram boot(program, L"fast /guard");
        ASSERT_TRUE(boot.started());
        ASSERT_TRUE(wait_for_event(SOAK_BEGINS, SOAK_REACHED_MS))
            << "the guarded apply did not reach its soak";
        EXPECT_TRUE(marker_present());
        EXPECT_EQ(cpufrac(), 16);
        boot.kill();
    }
    EXPECT_TRUE(marker_present());

    // Every later guarded start skips, whatever spelling, and names the profile that hung.
    soc_log_clear();
    for (const wchar_t* arguments : {L"fast /guard", L"FAST.ini -Guard"}) {
        WatchResult r = program.run(arguments);
        EXPECT_EQ(r.exit_code, 5u) << narrow(arguments);
        ASSERT_EQ(r.box_count, 1) << narrow(arguments);
        expect_box(r.boxes[0], L"VireoSPDSET", L"warning", SKIPPED);
        EXPECT_EQ(soc_log_count(), 0u) << "a skipped start wrote a register";
        EXPECT_TRUE(marker_present());
    }

    // Without the switch nothing changes: the profile is applied and the marker stays.
    WatchResult r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(soc_log_count(), 3u);
    EXPECT_TRUE(marker_present());

    std::string skipped_fast_ini = SKIPPED_EVENT;
    skipped_fast_ini.replace(skipped_fast_ini.find("\"fast\""), 6, "\"FAST\"");
    EXPECT_EQ(events(),
              (std::vector<std::string> {SOAK_BEGINS, SKIPPED_EVENT, skipped_fast_ini, FAST_APPLIED}));

    // The owner opens the window: the marker goes, so the next guarded start applies again.
    WatchResult w = program.run_window(L"");
    EXPECT_EQ(w.exit_code, 0u);
    EXPECT_FALSE(marker_present());
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(),
              "Window opened after the unfinished start-up apply of \"fast\"; marker removed");
}

struct FailedApply {
    const wchar_t* arguments;
    SocAccess fault;
    uint32_t address;
    DWORD exit_code;
    const wchar_t* message;
    const char* event;
};

TEST_F(Guard, FailedApplyLeavesNoMarker)
{
    // Each start is guarded again: none is skipped, so none found a marker of the one before.
    const FailedApply cases[] = {
        {L"nosuch /guard", SocAccess::read, 0, 3, L"Cannot load profile \"nosuch\".\nProfile file not found.",
         "Guarded start-up apply of \"nosuch\": exit 3; nothing read back; Cannot load profile \"nosuch\". "
         "Profile "
         "file not found."},
        {L"fast /guard", SocAccess::write, DIV_CPU_ADDRESS, 4, APPLY_FAILED,
         "Guarded start-up apply of \"fast\": exit 4; nothing read back; Failed to apply the profile "
         "(read-back "
         "mismatch)."},
        {L"fast /guard", SocAccess::ignore, CPUFRAC_ADDRESS, 4, APPLY_FAILED,
         "Guarded start-up apply of \"fast\": exit 4; read back 454.7 MHz, 1.550 V; Failed to apply the "
         "profile "
         "(read-back mismatch)."},
    };
    std::vector<std::string> expected;
    for (const FailedApply& c : cases) {
        ASSERT_TRUE(soc_faults_clear());
        ASSERT_TRUE(soc_poke(CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC));
        if (c.address != 0) {
            ASSERT_TRUE(soc_fail(c.fault, c.address, false, 0));
        }
        WatchResult r = program.run(c.arguments);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.event;
        ASSERT_EQ(r.box_count, 1) << c.event;
        expect_box(r.boxes[0], L"VireoSPDSET", L"error", c.message);
        EXPECT_FALSE(marker_present()) << c.event;
        expected.push_back(c.event);
    }
    EXPECT_EQ(events(), expected);
}

TEST_F(Guard, SwitchIsReadLikeTheOthers)
{
    // Without a name or together with the window the guard has nothing to watch: usage and 1,
    // even beside a help switch, as for an unknown switch.  Help alone beside it: usage and 0.
    const std::pair<const wchar_t*, DWORD> cases[] = {
        {L"/guard", 1},    {L"fast /guard /gui", 1}, {L"-g fast --guard", 1}, {L"fast other /guard", 1},
        {L"/guard /?", 1}, {L"fast /guard /?", 0},   {L"fast /GUARD -h", 0},
    };
    for (const auto& c : cases) {
        WatchResult r = program.run(c.first);
        EXPECT_EQ(r.exit_code, c.second) << narrow(c.first);
        ASSERT_EQ(r.box_count, 1) << narrow(c.first);
        expect_box(r.boxes[0], L"VireoSPDSET", L"information", USAGE);
    }
    // The usage path does nothing else: no register, no marker, no log.
    EXPECT_EQ(soc_log_count(), 0u);
    EXPECT_FALSE(marker_present());
    EXPECT_EQ(GetFileAttributesW(program.path(L"halyx.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
