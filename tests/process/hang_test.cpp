// The real program on a chip of the typical part, which hangs past its margin: a boot-time
// apply that hangs the device, the guard that skips it afterwards, the safe write order that
// never passes a point that hangs, and a hang from outside that ends the open window.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "device_test.h"
#include "soc_test_support.h"
#include "started_program.h"
#include "wait.h"
#include "clock/clock_model.h"
#include "soc/soc.h"
#include "ui/main_window.h"

namespace {

// 576.0 MHz at 1.550 V: 5.7 % over the typical curve, past its 5 % margin.
const char HOT_PROFILE[] = "CPUFRAC=15\r\nDIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n";
const wchar_t HOT_SKIPPED[] =
    L"The last start-up apply of \"hot\" did not finish, so it was skipped. Open Halyx to apply a "
    L"profile again.";
const DWORD WINDOW_MS = 20000;

struct Field {
    const wchar_t* name;
    uint32_t address;
    uint8_t mask;
    int shift;
    uint8_t power_on;  // the byte at power-on, whose other bits every write keeps
};

const Field FIELDS[] = {
    {L"CPUFRAC", CPUFRAC_ADDRESS, CPUFRAC_MASK, 0, SOC_POWER_ON_CPUFRAC},
    {L"DIV_CPU", DIV_CPU_ADDRESS, DIV_CPU_MASK, 0, SOC_POWER_ON_DIV_CPU},
    {L"DIV_CPU_FRAC_EN", DIV_CPU_FRAC_EN_ADDRESS, DIV_CPU_FRAC_EN_MASK, DIV_CPU_FRAC_EN_SHIFT,
     SOC_POWER_ON_DIV_CPU_FRAC_EN},
    {L"VDDD_TRG", VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 0, SOC_POWER_ON_VDDD_TRG},
};

int32_t value_of(const ClockSettings& s, const Field& f)
{
    switch (f.address) {
    case CPUFRAC_ADDRESS: return s.cpufrac;
    case DIV_CPU_ADDRESS: return s.div_cpu;
    case DIV_CPU_FRAC_EN_ADDRESS: return s.div_cpu_frac_en;
    default: return s.vddd_trg;
    }
}

const Field* field_at(uint32_t address)
{
    for (const Field& f : FIELDS) {
        if (f.address == address)
            return &f;
    }
    return nullptr;
}

class Hang : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        program.write_file(L"profiles\\hot.ini", HOT_PROFILE);
        ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    }

    // The chip's log entries that a hang ended.
    static uint32_t hung_writes()
    {
        uint32_t hung = 0;
        SocLogEntry e;
        for (uint32_t i = 0; soc_log_entry(i, &e); ++i)
            hung += e.hung ? 1 : 0;
        return hung;
    }

    static void put(const ClockSettings& s)
    {
        for (const Field& f : FIELDS)
            ASSERT_TRUE(soc_poke(f.address,
                                 static_cast<uint8_t>((f.power_on & ~f.mask) | (value_of(s, f) << f.shift))));
    }

    static ClockSettings chip()
    {
        ClockSettings s = {};
        for (const Field& f : FIELDS) {
            uint8_t byte = 0;
            soc_peek(f.address, &byte);
            int32_t value = (byte & f.mask) >> f.shift;
            switch (f.address) {
            case CPUFRAC_ADDRESS: s.cpufrac = value; break;
            case DIV_CPU_ADDRESS: s.div_cpu = value; break;
            case DIV_CPU_FRAC_EN_ADDRESS: s.div_cpu_frac_en = value; break;
            default: s.vddd_trg = value; break;
            }
        }
        return s;
    }

    // halyx-soc.exe of the build on the program's chip; its exit code.
    static DWORD halyx_soc(const std::wstring& arguments)
    {
        std::string output;
        DWORD code = 0xFFFFFFFF;
        EXPECT_TRUE(run_program(L"\"" + build_folder() + L"\\halyx-soc.exe\" " + arguments, &output, &code));
        return code;
    }
};

TEST_F(Hang, GuardedBootPastTheMarginHangsTheDeviceAndTheNextIsSkipped)
{
    WatchResult boot = program.run(L"hot /guard");
    EXPECT_EQ(boot.exit_code, SOC_FROZEN_EXIT_CODE) << "the program ended as a frozen device ends";
    EXPECT_EQ(boot.box_count, 0);
    EXPECT_TRUE(marker_present()) << "the device's storage survives the power cycle";
    EXPECT_EQ(events(), std::vector<std::string>()) << "nothing of the hung apply is logged";
    SocHang hang = {};
    ASSERT_TRUE(soc_last_hang(&hang));
    EXPECT_EQ(hang.clock_khz, 576000u);
    EXPECT_EQ(hang.vddd_mv, 1550u);
    EXPECT_EQ(hang.address, CPUFRAC_ADDRESS);
    EXPECT_EQ(cpufrac(), 19) << "the chip powered on afresh";

    ASSERT_TRUE(soc_log_clear());
    WatchResult skipped = program.run(L"hot /guard");
    EXPECT_EQ(skipped.exit_code, 5u);
    ASSERT_EQ(skipped.box_count, 1);
    expect_box(skipped.boxes[0], L"VireoSPDSET", L"warning", HOT_SKIPPED);
    EXPECT_EQ(soc_log_count(), 0u) << "the skipped start wrote a register";
    EXPECT_TRUE(marker_present());

    WatchResult window = program.run_window(L"");
    EXPECT_EQ(window.exit_code, 0u);
    EXPECT_FALSE(marker_present());
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(),
              "Window opened after the unfinished start-up apply of \"hot\"; marker removed");

    // The marker gone, the next guarded boot applies the profile again, and hangs again.
    EXPECT_EQ(program.run(L"hot /guard").exit_code, SOC_FROZEN_EXIT_CODE);
    EXPECT_EQ(hung_writes(), 1u);
}

TEST_F(Hang, UnguardedBootHangsAtEveryBoot)
{
    for (int boot = 1; boot <= 3; ++boot) {
        WatchResult r = program.run(L"hot");
        EXPECT_EQ(r.exit_code, SOC_FROZEN_EXIT_CODE) << "boot " << boot;
        EXPECT_EQ(r.box_count, 0) << "boot " << boot;
    }
    // The chip's log shows each boot's write of CPUFRAC and the hang it caused.
    ASSERT_EQ(soc_log_count(), 3u);
    EXPECT_EQ(hung_writes(), 3u);
    EXPECT_EQ(events(), std::vector<std::string>());
    EXPECT_FALSE(marker_present());
}

// The program's apply never passes through a point that hangs when neither the start nor the
// target does; written field by field in the reverse of its order, some transitions would.
TEST_F(Hang, SafeWriteOrderNeverPassesAPointThatHangs)
{
    const struct {
        const char* name;
        ClockSettings from;
        ClockSettings to;
        bool reverse_hangs;
    } cases[] = {
        {"clock and voltage up: 454.7 MHz at 1.350 V to 540.0 at 1.550",
         {19, 1, 0, 22},
         {16, 1, 0, 30},
         true},
        {"clock and voltage down: 540.0 MHz at 1.550 V to 392.7 at 1.200",
         {16, 1, 0, 30},
         {22, 1, 0, 16},
         true},
        {"a faster reference behind a fractional divider: 454.7 MHz to 540.0 by 60/64",
         {19, 1, 0, 30},
         {15, 60, 1, 30},
         true},
        {"a faster reference behind an integer divider: 360.0 MHz at 1.250 V to 540.0 at 1.550",
         {12, 2, 0, 18},
         {16, 1, 0, 30},
         true},
        {"from a fractional divider to an integer one: 540.0 MHz by 60/64 to 432.0 at 1.500",
         {15, 60, 1, 30},
         {20, 1, 0, 28},
         true},
        {"a faster clock at a lower voltage, into the marginal zone", {19, 1, 0, 30}, {16, 1, 0, 28}, false},
        {"out of the marginal zone, slower and at a higher voltage", {16, 1, 0, 27}, {19, 1, 0, 30}, false},
    };
    int reverse_hangs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(soc_reset());
        ASSERT_TRUE(program.register_driver());
        put(c.from);
        char profile[160];
        snprintf(profile, sizeof profile, "CPUFRAC=%d\r\nDIV_CPU=%d\r\nDIV_CPU_FRAC_EN=%d\r\nVDDD_TRG=%d\r\n",
                 c.to.cpufrac, c.to.div_cpu, c.to.div_cpu_frac_en, c.to.vddd_trg);
        program.write_file(L"profiles\\target.ini", profile);

        WatchResult r = program.run(L"target");
        EXPECT_EQ(r.exit_code, 0u);
        SocHang hang;
        EXPECT_FALSE(soc_last_hang(&hang)) << "the program's apply hung the chip";
        EXPECT_TRUE(settings_equal(chip(), c.to));
        std::vector<uint32_t> order;
        SocLogEntry e;
        for (uint32_t i = 0; soc_log_entry(i, &e); ++i) {
            int64_t excess = soc_excess_ppm(SOC_TYPICAL_SILICON, e.clock_khz, e.vddd_mv);
            EXPECT_NE(soc_zone(SOC_TYPICAL_SILICON, excess), SocZone::hang) << "write " << i + 1;
            order.push_back(e.address);
        }

        // The same fields, one by one in the reverse order, by another agent on the chip.
        ASSERT_TRUE(soc_reset());
        put(c.from);
        bool hung = false;
        for (auto a = order.rbegin(); a != order.rend() && !hung; ++a) {
            const Field* f = field_at(*a);
            ASSERT_NE(f, nullptr);
            DWORD code =
                halyx_soc(L"set " + std::wstring(f->name) + L"=" + std::to_wstring(value_of(c.to, *f)));
            hung = code == SOC_FROZEN_EXIT_CODE;
            EXPECT_TRUE(hung || code == 0) << code;
        }
        EXPECT_EQ(hung, c.reverse_hangs);
        EXPECT_EQ(hung, soc_last_hang(&hang));
        reverse_hangs += hung ? 1 : 0;
    }
    EXPECT_GE(reverse_hangs, 1);
}

// As a frozen device would: the open window ends when the chip hangs under it, the agent that
// hung it too, and the next start finds the chip as it powered on.
TEST_F(Hang, HangFromOutsideEndsTheOpenWindow)
{
    StartedProgram window(program, L"");
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(wait_until(WINDOW_MS, [&window] {
        HWND w = process_window(window.process_id(), MAIN_WINDOW_CLASS);
        return w != nullptr && IsWindowVisible(w);
    })) << "no main window";

    EXPECT_EQ(halyx_soc(L"set CPUFRAC=12"), SOC_FROZEN_EXIT_CODE);
    DWORD code = 0;
    EXPECT_TRUE(window.wait_ended(WINDOW_MS, &code)) << "the window outlived the hang";
    EXPECT_EQ(code, SOC_FROZEN_EXIT_CODE);
    SocHang hang = {};
    ASSERT_TRUE(soc_last_hang(&hang));
    EXPECT_EQ(hang.clock_khz, 720000u);

    uint32_t logged = soc_log_count();
    WatchResult next = program.run_window(L"");
    EXPECT_EQ(next.exit_code, 0u);
    EXPECT_EQ(next.box_count, 0);
    EXPECT_EQ(cpufrac(), 19);
    EXPECT_EQ(soc_log_count(), logged) << "the next start wrote a register";
    SocDevice device;
    EXPECT_TRUE(soc_device_find(L"HWB", 0, &device)) << "the next start registered the driver again";
}

}  // namespace
