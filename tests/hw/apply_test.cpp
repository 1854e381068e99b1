// Applying clock settings with the program's own 10 ms wait: which fields are written in which
// order, how long the wait after a voltage raise lasts, what a failed write leaves, and the
// safety of the order over the whole grid of settings the sliders can reach, read from the
// chip's log.
#include "apply_support.h"
#include "hw/clock_regs.h"

namespace {

const uint64_t PAUSE_US = 9500;  // Sleep(10), allowing for the timer's granularity

class ApplyTest : public ChipTest { };

TEST_F(ApplyTest, WritesTheFieldsInTheSafeOrder)
{
    for (const OrderCase& c : order_cases()) {
        SCOPED_TRACE(c.name);
        set_registers(c.current);
        ASSERT_TRUE(soc_log_clear());
        EXPECT_TRUE(apply_clock_settings(c.target));
        std::vector<SocLogEntry> entries = log();
        EXPECT_EQ(fields_written(entries), c.order);
        EXPECT_TRUE(settings_equal(registers(), c.target));
        if (c.pause_after_first && entries.size() > 1) {
            EXPECT_GE(entries[1].time_us - entries[0].time_us, PAUSE_US);
        }
    }
}

TEST_F(ApplyTest, KeepsTheOtherBitsOfEveryByte)
{
    ClockSettings target = {25, 45, 1, 12};
    EXPECT_TRUE(apply_clock_settings(target));
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), (SOC_POWER_ON_CPUFRAC & ~CPUFRAC_MASK) | 25);
    EXPECT_EQ(peek(DIV_CPU_ADDRESS), (SOC_POWER_ON_DIV_CPU & ~DIV_CPU_MASK) | 45);
    EXPECT_EQ(peek(DIV_CPU_FRAC_EN_ADDRESS), SOC_POWER_ON_DIV_CPU_FRAC_EN | DIV_CPU_FRAC_EN_MASK);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), (SOC_POWER_ON_VDDD_TRG & ~VDDD_TRG_MASK) | 12);
}

TEST_F(ApplyTest, UnreadableRegistersGetTheFixedOrder)
{
    // The first read of VDDD_TRG fails, so the current settings are unknown; the later
    // read-modify-writes succeed.
    ASSERT_TRUE(soc_fail(SocAccess::read, VDDD_TRG_ADDRESS, true, 0));
    ClockSettings target = {16, 1, 0, 30};
    set_registers({19, 1, 0, 20});
    EXPECT_TRUE(apply_clock_settings(target));
    std::vector<SocLogEntry> entries = log();
    EXPECT_EQ(fields_written(entries), (std::vector<Field> {CPUFRAC, DIV, FRAC_EN, VDDD}));
    EXPECT_TRUE(settings_equal(registers(), target));
}

TEST_F(ApplyTest, FailedDividerWriteStillWritesTheRest)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, DIV_CPU_ADDRESS, false, 0));
    set_registers({19, 1, 0, 30});
    EXPECT_FALSE(apply_clock_settings({25, 48, 1, 20}));
    EXPECT_EQ(fields_written(log()), (std::vector<Field> {CPUFRAC, FRAC_EN, VDDD}));
    ClockSettings now = registers();
    EXPECT_EQ(now.cpufrac, 25);
    EXPECT_EQ(now.div_cpu, 1);
    EXPECT_EQ(now.div_cpu_frac_en, 1);
    EXPECT_EQ(now.vddd_trg, 20);
}

TEST_F(ApplyTest, FailedVoltageWriteKeepsTheClockOnlyWhenTheClockWaitsForIt)
{
    struct Case {
        const char* name;
        SocAccess fault;
        uint32_t after_n;  // VDDD_TRG accesses of that kind that succeed first
        ClockSettings current, target;
        std::vector<Field> written;
        ClockSettings left;
    };
    const ClockSettings slow = {19, 2, 0, 20};
    const Case cases[] = {
        // A faster clock at the old voltage is what the order exists to avoid: nothing is written.
        {"raise before a faster clock, write fails", SocAccess::write, 0, slow, {16, 1, 0, 28}, {}, slow},
        {"raise before a faster clock, its read fails", SocAccess::read, 1, slow, {16, 1, 0, 28}, {}, slow},
        // A voltage written last has nothing waiting for it: the clock fields stand.
        {"raise after a slower clock",
         SocAccess::write,
         0,
         slow,
         {30, 2, 0, 28},
         {CPUFRAC, DIV, FRAC_EN},
         {30, 2, 0, 20}},
        {"drop after a faster clock",
         SocAccess::write,
         0,
         slow,
         {16, 1, 0, 12},
         {CPUFRAC, DIV, FRAC_EN},
         {16, 1, 0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_registers(c.current);
        ASSERT_TRUE(soc_log_clear());
        ASSERT_TRUE(soc_fail(c.fault, VDDD_TRG_ADDRESS, false, c.after_n));
        EXPECT_FALSE(apply_clock_settings(c.target));
        ASSERT_TRUE(soc_faults_clear());
        EXPECT_EQ(fields_written(log()), c.written);
        EXPECT_TRUE(settings_equal(registers(), c.left)) << describe(registers());
    }
}

class SafetyTest : public TransitionTest { };

TEST_F(SafetyTest, NoOvershootOverAllPairsWithVoltageKeptOrLowered)
{
    std::vector<ClockSettings> grid = slider_grid();
    size_t pair = 0, faults = 0;
    for (ClockSettings from : grid) {
        for (ClockSettings to : grid) {
            // Alternate between a kept and a lowered voltage, so that both occur all over the grid.
            from.vddd_trg = 20;
            to.vddd_trg = pair++ % 2 ? 20 : 12;
            std::string fault = transition_fault(from, to);
            if (!fault.empty() && faults++ < 10)
                ADD_FAILURE() << describe(from) << " -> " << describe(to) << ": " << fault;
        }
    }
    EXPECT_EQ(faults, 0u) << "of " << pair << " transitions";
}

}  // namespace
