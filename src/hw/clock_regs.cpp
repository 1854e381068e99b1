// Reading the clock fields and applying new ones in an order that never runs the core faster
// than its voltage allows, nor overshoots the clock between two writes.
#include "hw/clock_regs.h"
#include "hw/bridge.h"
#include "chip/clock_fields.h"

bool write_cpufrac(int32_t value)
{
    return reg_update_byte(CPUFRAC_ADDRESS, CPUFRAC_MASK, (uint8_t)value);
}

bool write_div_cpu(int32_t divider, int32_t frac_en)
{
    // The mode bit is written even when the divider write failed, so that a partial apply
    // leaves as many fields set as could be set.
    bool divider_ok = reg_update_byte(DIV_CPU_ADDRESS, DIV_CPU_MASK, (uint8_t)divider);
    uint8_t mode = frac_en != 0 ? DIV_CPU_FRAC_EN_MASK : 0;
    bool mode_ok = reg_update_byte(DIV_CPU_FRAC_EN_ADDRESS, DIV_CPU_FRAC_EN_MASK, mode);
    return divider_ok && mode_ok;
}

bool write_vddd(int32_t value)
{
    return reg_update_byte(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, (uint8_t)value);
}

bool read_clock_settings(ClockSettings* out)
{
    for (const ClockField& field : CLOCK_FIELDS) {
        uint8_t byte[4];
        if (!reg_read_byte(field.address, 1, byte))
            return false;
        out->*field.member = field_value(field, byte[0]);
    }
    return true;
}

bool apply_clock_settings(const ClockSettings& target)
{
    ClockSettings current;
    if (!read_clock_settings(&current)) {
        // Without the old values no safe order can be chosen; write everything.
        bool ok = write_cpufrac(target.cpufrac);
        ok = write_div_cpu(target.div_cpu, target.div_cpu_frac_en) && ok;
        ok = write_vddd(target.vddd_trg) && ok;
        return ok;
    }

    bool ok = true;
    int32_t vddd_now = current.vddd_trg;
    if (cpu_clock_khz(target) > cpu_clock_khz(current) && target.vddd_trg > current.vddd_trg) {
        // A faster clock at the old, lower voltage is the one state the order exists to
        // avoid; when the voltage cannot be raised the clock stays as it is.
        if (!write_vddd(target.vddd_trg))
            return false;
        vddd_now = target.vddd_trg;
        settle_vddd();
    }

    // Lowering CPUFRAC raises the reference; when the divider also slows, set it first so that
    // the clock between the two writes stays below the larger of the old and the new one.
    if (target.cpufrac < current.cpufrac && divider_factor(target) < divider_factor(current)) {
        ok = write_div_cpu(target.div_cpu, target.div_cpu_frac_en) && ok;
        ok = write_cpufrac(target.cpufrac) && ok;
    } else {
        ok = write_cpufrac(target.cpufrac) && ok;
        ok = write_div_cpu(target.div_cpu, target.div_cpu_frac_en) && ok;
    }

    if (vddd_now != target.vddd_trg)
        ok = write_vddd(target.vddd_trg) && ok;
    return ok;
}
