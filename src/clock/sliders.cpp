/*
 * Converts between slider positions and clock register fields in both directions. CPUFRAC is
 * mirrored and VDDD_TRG passes through a clamp, while the divider's way back is a search over the
 * forward mapping, so a change to div_from_slider carries over to div_to_slider by itself.
 */
#include "clock/sliders.h"
#include "base/integers.h"

namespace {

const int32_t DIV_INT_LAST = 4;      // positions 0 to 4: integer dividers 6 down to 2
const int32_t DIV_FRAC_LAST = 35;    // positions 5 to 35: fractional dividers 33 to 63
const int32_t DIV_INT_FIRST = 6;     // the integer divider at position 0
const int32_t DIV_FRAC_OFFSET = 28;  // fractional divider = position + 28
const int64_t NO_DISTANCE = 2147483647;

// In 64 bits: a factor far off the grid cannot overflow the difference.
int64_t distance(int32_t a, int32_t b)
{
    int64_t d = static_cast<int64_t>(a) - b;
    return d < 0 ? -d : d;
}

}  // namespace

int32_t cpufrac_from_slider(int32_t position)
{
    // The position is not clamped here, unlike the divider's: callers must stay within 0 to
    // CPUFRAC_SLIDER_MAX for a valid CPUFRAC.
    return CPUFRAC_MAX - position;
}

int32_t cpufrac_to_slider(int32_t cpufrac)
{
    return CPUFRAC_MAX - clamp_int(cpufrac, CPUFRAC_MIN, CPUFRAC_MAX);
}

void div_from_slider(int32_t position, int32_t* div_cpu, int32_t* div_cpu_frac_en)
{
    // The ratio keeps rising where the mode changes: position 4 is divider 2, or 32/64, and
    // position 5 is 33/64.
    int32_t p = clamp_int(position, 0, DIV_SLIDER_MAX);
    if (p <= DIV_INT_LAST) {
        *div_cpu = DIV_INT_FIRST - p;
        *div_cpu_frac_en = 0;
    } else if (p <= DIV_FRAC_LAST) {
        *div_cpu = p + DIV_FRAC_OFFSET;
        *div_cpu_frac_en = 1;
    } else {
        *div_cpu = 1;
        *div_cpu_frac_en = 0;
    }
}

int32_t div_to_slider(int32_t div_cpu, int32_t div_cpu_frac_en)
{
    // Raw dividers of the two modes are not comparable, so both sides go through divider_factor,
    // which ignores the zeroed fields. Fractional 32 gives 32768, exactly integer divider 2, and
    // lands on position 4.
    ClockSettings wanted = {0, div_cpu, div_cpu_frac_en, 0};
    int32_t target = divider_factor(wanted);
    int32_t best = DIV_SLIDER_MAX;
    int64_t best_distance = NO_DISTANCE;
    for (int32_t i = 0; i <= DIV_SLIDER_MAX; ++i) {
        ClockSettings at = {0, 0, 0, 0};
        div_from_slider(i, &at.div_cpu, &at.div_cpu_frac_en);
        int64_t d = distance(divider_factor(at), target);
        // The strict comparison keeps the earlier, slower position on a tie.
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

ClockSettings settings_at(const SliderPositions& positions)
{
    ClockSettings s;
    s.cpufrac = cpufrac_from_slider(positions.cpufrac);
    div_from_slider(positions.div_cpu, &s.div_cpu, &s.div_cpu_frac_en);
    s.vddd_trg = clamp_int(positions.vddd, VDDD_TRG_MIN, VDDD_TRG_MAX);
    return s;
}

SliderPositions slider_positions(const ClockSettings& settings)
{
    SliderPositions p;
    p.cpufrac = cpufrac_to_slider(settings.cpufrac);
    p.div_cpu = div_to_slider(settings.div_cpu, settings.div_cpu_frac_en);
    p.vddd = clamp_int(settings.vddd_trg, VDDD_TRG_MIN, VDDD_TRG_MAX);
    return p;
}
