/*
 * Supplies the apply tests with hand-picked transitions, a grid of clock settings and a checker
 * that replays one transition on the simulated chip. The checker sets the starting registers,
 * empties the chip's log, applies the target and then walks the logged writes in order, looking at
 * the clock each one recorded. Registers and log are shared chip state, so each check overwrites
 * what the one before it left.
 */
#include "apply_support.h"
#include <algorithm>
#include "hw/clock_regs.h"

// Any address other than the three clock fields counts as VDDD, including one that is no known
// register.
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

// Gives 16/40f/30 for a fractional divider and 19/1i/20 for an integer one.
std::string describe(const ClockSettings& s)
{
    return std::to_string(s.cpufrac) + "/" + std::to_string(s.div_cpu) + (s.div_cpu_frac_en ? "f" : "i") +
           "/" + std::to_string(s.vddd_trg);
}

// Each row holds the current settings, the target, the expected writes and whether a wait follows
// the first. In the row {19, 1, 0, 30} to {16, 40, 1, 30} the divider must go first: CPUFRAC 16
// with the old divider 1 would run faster than either end.
std::vector<OrderCase> order_cases()
{
    return {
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
}

// 24 CPUFRAC values times 37 dividers (6 integer, 31 fractional) make 888 settings, so a test over
// all pairs runs 788544 transitions. Callers fill in the voltage.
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

std::string TransitionTest::transition_fault(const ClockSettings& current, const ClockSettings& target)
{
    set_registers(current);
    // Cleared after the registers are set, so that the entries read below come from the apply
    // alone.
    soc_log_clear();
    if (!apply_clock_settings(target))
        return "apply failed";
    uint32_t old_khz = cpu_clock_khz(current), new_khz = cpu_clock_khz(target);
    // A clock between or equal to the two ends is accepted; only one above the faster end is an
    // overshoot.
    uint32_t limit = std::max(old_khz, new_khz);
    bool voltage_written = false;
    // The voltage has to come first only when clock and voltage both rise.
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
