// Applying clock settings: which fields are written in which order, and the safety of that
// order over the whole grid of settings the sliders can reach, read from the chip's log.
#include <algorithm>
#include <random>
#include "chip.h"
#include "hw/clock_regs.h"

namespace {

enum Field { CPUFRAC, DIV, FRAC_EN, VDDD };

Field field_of(uint32_t address)
{
    switch (address) {
    case CPUFRAC_ADDRESS: return CPUFRAC;
    case DIV_CPU_ADDRESS: return DIV;
    case DIV_CPU_FRAC_EN_ADDRESS: return FRAC_EN;
    default: return VDDD;
    }
}

std::vector<Field> fields_written(const std::vector<SocLogEntry>& entries)
{
    std::vector<Field> fields;
    for (const SocLogEntry& e : entries)
        fields.push_back(field_of(e.address));
    return fields;
}

const uint64_t PAUSE_US = 9500;  // Sleep(10), allowing for the timer's granularity

class ApplyTest : public ChipTest { };

struct OrderCase {
    const char* name;
    ClockSettings current, target;
    std::vector<Field> order;
    bool pause_after_first;
};

TEST_F(ApplyTest, WritesTheFieldsInTheSafeOrder)
{
    const OrderCase cases[] = {
        {"target equal to the registers", {19, 1, 0, 30}, {19, 1, 0, 30}, {CPUFRAC, DIV, FRAC_EN}, false},
        {"faster clock, higher voltage", {19, 1, 0, 20}, {16, 1, 0, 28}, {VDDD, CPUFRAC, DIV, FRAC_EN}, true},
        {"faster clock, same voltage", {19, 2, 0, 20}, {19, 1, 0, 20}, {CPUFRAC, DIV, FRAC_EN}, false},
        {"faster clock, lower voltage", {19, 2, 0, 20}, {19, 1, 0, 10}, {CPUFRAC, DIV, FRAC_EN, VDDD}, false},
        {"slower clock, lower voltage", {19, 1, 0, 30}, {30, 2, 0, 12}, {CPUFRAC, DIV, FRAC_EN, VDDD}, false},
        {"slower clock, higher voltage",
         {19, 1, 0, 10},
         {30, 1, 0, 12},
         {CPUFRAC, DIV, FRAC_EN, VDDD},
         false},
        {"smaller cpufrac, smaller divider factor",
         {19, 1, 0, 30},
         {16, 40, 1, 30},
         {DIV, FRAC_EN, CPUFRAC},
         false},
        {"smaller cpufrac, equal divider factor",
         {19, 32, 1, 30},
         {16, 2, 0, 30},
         {CPUFRAC, DIV, FRAC_EN},
         false},
        {"faster via both fields, higher voltage",
         {30, 2, 0, 5},
         {12, 63, 1, 30},
         {VDDD, CPUFRAC, DIV, FRAC_EN},
         true},
    };
    for (const OrderCase& c : cases) {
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

TEST_F(ApplyTest, UnreadableRegistersGetTheFixedOrderWithoutPause)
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

// Every clock setting the sliders offer: CPUFRAC 12 to 35 with the integer dividers 1 to 6 and
// the fractional dividers 33 to 63.
std::vector<ClockSettings> slider_grid()
{
    std::vector<ClockSettings> grid;
    for (int32_t cpufrac = 12; cpufrac <= 35; cpufrac++) {
        for (int32_t div = 1; div <= 6; div++)
            grid.push_back({cpufrac, div, 0, 0});
        for (int32_t div = 33; div <= 63; div++)
            grid.push_back({cpufrac, div, 1, 0});
    }
    return grid;
}

class SafetyTest : public ChipTest {
protected:
    // Applies target over current and returns a description of the first unsafe moment, or "".
    std::string transition_fault(const ClockSettings& current, const ClockSettings& target)
    {
        set_registers(current);
        soc_log_clear();
        if (!apply_clock_settings(target))
            return "apply failed";
        uint32_t old_khz = cpu_clock_khz(current), new_khz = cpu_clock_khz(target);
        uint32_t limit = std::max(old_khz, new_khz);
        bool voltage_written = false;
        bool raise_both = new_khz > old_khz && target.vddd_trg > current.vddd_trg;
        uint32_t count = soc_log_count();
        for (uint32_t i = 0; i < count; i++) {
            SocLogEntry e;
            soc_log_entry(i, &e);
            if (e.clock_khz > limit)
                return "clock overshoot to " + std::to_string(e.clock_khz) + " kHz";
            if (field_of(e.address) == VDDD)
                voltage_written = true;
            else if (raise_both && !voltage_written)
                return "clock raised before the voltage";
        }
        if (!settings_equal(registers(), target))
            return "registers differ from the target";
        return "";
    }
};

std::string describe(const ClockSettings& s)
{
    return std::to_string(s.cpufrac) + "/" + std::to_string(s.div_cpu) + (s.div_cpu_frac_en ? "f" : "i") +
           "/" + std::to_string(s.vddd_trg);
}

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

TEST_F(SafetyTest, VoltageRisesFirstOverASampleOfPairsWithVoltageRaised)
{
    std::vector<ClockSettings> grid = slider_grid();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<size_t> pick(0, grid.size() - 1);
    std::uniform_int_distribution<int32_t> voltage(0, 29);
    const int samples = 3000;
    int faults = 0;
    for (int i = 0; i < samples; i++) {
        ClockSettings from = grid[pick(random)], to = grid[pick(random)];
        from.vddd_trg = voltage(random);
        to.vddd_trg = std::uniform_int_distribution<int32_t>(from.vddd_trg + 1, 30)(random);
        std::string fault = transition_fault(from, to);
        if (!fault.empty() && faults++ < 10)
            ADD_FAILURE() << describe(from) << " -> " << describe(to) << ": " << fault;
    }
    EXPECT_EQ(faults, 0);
}

}  // namespace
