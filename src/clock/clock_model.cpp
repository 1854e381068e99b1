#include "clock/clock_model.h"

namespace {

// The divider's two modes: an integer divider, or a multiplier in steps of 1/64.
const int32_t DIV_CPU_FRAC_SHIFT = 6;   // r × div_cpu / 64
const int32_t DIVIDER_UNITY = 65536;    // divider_factor of "no division"
const uint32_t FRAC_FACTOR_SHIFT = 10;  // div_cpu/64 in units of 1/65536

const text16 MSG_CPUFRAC_RANGE[] = T16("CPUFRAC is outside 12-35.");
const text16 MSG_VDDD_RANGE[] = T16("VDDD_TRG is outside 0-30.");
const text16 MSG_DIV_FRAC_RANGE[] = T16("DIV_CPU must be 33-63 in 1/64 step mode.");
const text16 MSG_DIV_INT_RANGE[] = T16("DIV_CPU must be 1-6 in integer mode.");

// A zero or negative divisor would stop the device; both divisions treat it as 1.
uint32_t positive_or_one(int32_t v)
{
    return v <= 0 ? 1u : static_cast<uint32_t>(v);
}

bool in_range(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

}  // namespace

const ClockSettings FACTORY_DEFAULTS = {19, 1, 0, 30};

bool settings_equal(const ClockSettings& a, const ClockSettings& b)
{
    return a.cpufrac == b.cpufrac && a.div_cpu == b.div_cpu && a.div_cpu_frac_en == b.div_cpu_frac_en &&
           a.vddd_trg == b.vddd_trg;
}

uint32_t cpu_clock_khz(const ClockSettings& s)
{
    uint32_t reference = CPU_REF_KHZ / positive_or_one(s.cpufrac);
    if (s.div_cpu_frac_en != 0) {
        // The truncated reference is scaled, as the PLL does; this may land 1 kHz below the
        // exact quotient.  Register values keep the product far below 2^32.
        return (reference * static_cast<uint32_t>(s.div_cpu)) >> DIV_CPU_FRAC_SHIFT;
    }
    return reference / positive_or_one(s.div_cpu);
}

uint32_t vddd_millivolts(int32_t vddd_trg)
{
    return static_cast<uint32_t>(vddd_trg) * VDDD_STEP_MV + VDDD_BASE_MV;
}

int32_t divider_factor(const ClockSettings& s)
{
    if (s.div_cpu_frac_en != 0) {
        // Shifted as a bit pattern so that a negative field cannot make the shift undefined.
        return static_cast<int32_t>(static_cast<uint32_t>(s.div_cpu) << FRAC_FACTOR_SHIFT);
    }
    return DIVIDER_UNITY / static_cast<int32_t>(positive_or_one(s.div_cpu));
}

bool cpufrac_in_spec(int32_t cpufrac)
{
    return in_range(cpufrac, CPUFRAC_SPEC_MIN, CPUFRAC_MAX);
}

bool vddd_in_spec(int32_t vddd_trg)
{
    return vddd_trg <= VDDD_TRG_SPEC_MAX;
}

bool settings_in_spec(const ClockSettings& s)
{
    return cpufrac_in_spec(s.cpufrac) && vddd_in_spec(s.vddd_trg);
}

bool clock_is_low(const ClockSettings& s)
{
    return cpu_clock_khz(s) < LOW_CLOCK_KHZ;
}

bool validate_settings(const ClockSettings& s, const text16** message)
{
    const text16* failure = nullptr;
    if (!in_range(s.cpufrac, CPUFRAC_MIN, CPUFRAC_MAX)) {
        failure = MSG_CPUFRAC_RANGE;
    } else if (!in_range(s.vddd_trg, VDDD_TRG_MIN, VDDD_TRG_MAX)) {
        failure = MSG_VDDD_RANGE;
    } else if (s.div_cpu_frac_en != 0) {
        if (!in_range(s.div_cpu, DIV_CPU_FRAC_MIN, DIV_CPU_FRAC_MAX))
            failure = MSG_DIV_FRAC_RANGE;
    } else if (!in_range(s.div_cpu, DIV_CPU_INT_MIN, DIV_CPU_INT_MAX)) {
        failure = MSG_DIV_INT_RANGE;
    }
    if (failure == nullptr)
        return true;
    *message = failure;
    return false;
}
