/*
 * Formats clock-model values as text in integer arithmetic, splitting a scaled number into
 * quotient and remainder. The caller's buffer must hold the longest text its values can produce.
 */
#include "clock/clock_format.h"
#include <windows.h>

namespace {
const uint32_t KHZ_PER_TENTH_MHZ = 100;
const uint32_t MILLI_PER_UNIT = 1000;
}  // namespace

void format_mhz(wchar_t* buf, uint32_t khz)
{
    // The sum wraps on 32 bits like the device's arithmetic; only absurd clocks get there.
    uint32_t tenths = (khz + KHZ_PER_TENTH_MHZ / 2) / KHZ_PER_TENTH_MHZ;
    wsprintfW(buf, L"%u.%u", tenths / 10, tenths % 10);
}

void format_milli(wchar_t* buf, uint32_t value)
{
    // The zero padding keeps the remainder's place value: 1050 gives "1.050", where a plain %u
    // would give "1.50".
    wsprintfW(buf, L"%u.%03u", value / MILLI_PER_UNIT, value % MILLI_PER_UNIT);
}

void format_vddd(wchar_t* buf, int32_t vddd_trg)
{
    format_milli(buf, vddd_millivolts(vddd_trg));
}

void format_div_cpu(wchar_t* buf, const ClockSettings& s)
{
    if (s.div_cpu_frac_en != 0) {
        wsprintfW(buf, L"%d (frac %d/64)", s.div_cpu, s.div_cpu);
    } else {
        wsprintfW(buf, L"%d (int)", s.div_cpu);
    }
}
