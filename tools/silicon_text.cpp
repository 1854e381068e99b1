/*
 * Turns the words of a stability curve into the integers of a SocSilicon, and such integers back
 * into text. Values are held as scaled integers: kHz for MHz, millivolts for volts, parts per
 * million for percentages. Both parsers go through parse_decimal and store a result only on
 * success. The formatters write into the caller's buffer within its capacity and leave the placing
 * of the decimal point to format_scaled, except for the error rate in format_zone.
 */
#include "silicon_text.h"
#include <cstdio>
#include <cwchar>

namespace {

const uint32_t THOUSAND = 1000;
const uint32_t PERCENT_PPM = 10000;
const int MILLI_DECIMALS = 3;
const int PERCENT_DECIMALS = 4;

// A decimal number with up to `decimals` decimals, scaled by 10^decimals; false for anything
// else (signs, blanks, an empty part, too many decimals, too large).
bool parse_decimal(const wchar_t* text, const wchar_t* end, int decimals, uint64_t limit, uint64_t* scaled)
{
    uint64_t value = 0;
    // -1 until the point is met, then the number of decimals read. A second point falls through to
    // the digit test and is refused.
    int after_point = -1;
    bool digits = false;
    for (const wchar_t* c = text; c != end; ++c) {
        if (*c == L'.' && after_point < 0) {
            after_point = 0;
            continue;
        }
        if (*c < L'0' || *c > L'9')
            return false;
        if (after_point >= 0 && ++after_point > decimals)
            return false;
        value = value * 10 + static_cast<uint64_t>(*c - L'0');
        digits = true;
        // Stops a long run of digits before it can wrap around. Scaling only makes the value
        // larger, so nothing that would pass the last check is lost.
        if (value > limit * 100000)
            return false;
    }
    if (!digits)
        return false;
    // Supplies the decimals not typed: "1.55" with three decimals is 155 after two of them, and
    // one more step gives 1550.
    for (int i = after_point < 0 ? 0 : after_point; i < decimals; ++i)
        value *= 10;
    if (value > limit)
        return false;
    *scaled = value;
    return true;
}

// value / 10^decimals, with the decimals it needs but at least `least`.
void format_scaled(uint64_t value, int decimals, int least, char* text, size_t capacity)
{
    uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    uint64_t fraction = value % unit;
    int shown = decimals;
    // Cuts trailing zeros down to `least` decimals: 430000 with three decimals becomes "430" if
    // none are required.
    while (shown > least && fraction % 10 == 0) {
        fraction /= 10;
        --shown;
    }
    if (shown == 0) {
        snprintf(text, capacity, "%llu", static_cast<unsigned long long>(value / unit));
    } else {
        // The padding keeps zeros after the point: 1050 gives "1.050", not "1.50".
        snprintf(text, capacity, "%llu.%0*llu", static_cast<unsigned long long>(value / unit), shown,
                 static_cast<unsigned long long>(fraction));
    }
}

}  // namespace

bool parse_curve_point(const wchar_t* text, SocCurvePoint* point)
{
    const wchar_t* at = wcschr(text, L'@');
    if (at == nullptr)
        return false;
    uint64_t khz = 0;
    uint64_t mv = 0;
    if (!parse_decimal(text, at, MILLI_DECIMALS, SOC_CURVE_MAX_KHZ, &khz) ||
        !parse_decimal(at + 1, at + wcslen(at), MILLI_DECIMALS, SOC_CURVE_MAX_MV, &mv) || mv == 0) {
        return false;
    }
    point->khz = static_cast<uint32_t>(khz);
    point->mv = static_cast<uint32_t>(mv);
    return true;
}

bool parse_percentage(const wchar_t* text, uint32_t* ppm)
{
    const wchar_t* end = text + wcslen(text);
    if (end != text && end[-1] == L'%')
        --end;
    // Four decimals of a percent are exactly parts per million: "2.5%" becomes 25000.
    uint64_t value = 0;
    if (!parse_decimal(text, end, PERCENT_DECIMALS, SOC_PPM, &value))
        return false;
    *ppm = static_cast<uint32_t>(value);
    return true;
}

void format_curve(const SocSilicon& silicon, char* text, size_t capacity)
{
    size_t used = 0;
    text[0] = 0;
    for (uint32_t i = 0; i < silicon.points && used < capacity; ++i) {
        char mhz[32];
        char volts[32];
        format_scaled(silicon.curve[i].khz, MILLI_DECIMALS, 0, mhz, sizeof mhz);
        format_scaled(silicon.curve[i].mv, MILLI_DECIMALS, MILLI_DECIMALS, volts, sizeof volts);
        int n = snprintf(text + used, capacity - used, "%s%s@%s", i == 0 ? "" : " ", mhz, volts);
        if (n < 0)
            break;
        // snprintf returns the length it wanted, so `used` can pass the capacity; the loop
        // condition then stops before capacity - used wraps around.
        used += static_cast<size_t>(n);
    }
}

void format_percentage(int64_t ppm, char* text, size_t capacity)
{
    if (ppm == SOC_EXCESS_UNBOUNDED) {
        snprintf(text, capacity, "without bound");
        return;
    }
    char number[32];
    uint64_t magnitude = ppm < 0 ? static_cast<uint64_t>(-ppm) : static_cast<uint64_t>(ppm);
    // Rounded to two significant digits below 1 %, to a tenth of a percent above.
    uint64_t step = magnitude < PERCENT_PPM ? PERCENT_PPM / 100 : PERCENT_PPM / 10;
    // Adding half a step rounds to the nearest: 12345 ppm gives 12000, shown as "1.2 %".
    uint64_t shown = (magnitude + step / 2) / step * step;
    format_scaled(shown, PERCENT_DECIMALS, 1, number, sizeof number);
    snprintf(text, capacity, "%s%s %%", ppm < 0 ? "-" : "", number);
}

void format_zone(const SocSilicon& silicon, int64_t excess_ppm, char* text, size_t capacity)
{
    if (silicon.points == 0) {
        snprintf(text, capacity, "stable (an ideal chip has no limit)");
        return;
    }
    switch (soc_zone(silicon, excess_ppm)) {
    case SocZone::stable: snprintf(text, capacity, "stable"); break;
    case SocZone::marginal:
        // A nonzero count here selects the fixed wording in place of a rate.
        if (soc_wrong_digits(silicon, 0, excess_ppm, 0, 1) != 0) {
            snprintf(text, capacity, "marginal: every computation gets digits wrong");
        } else {
            snprintf(text, capacity, "marginal: about %.3g wrong digits per second of computation",
                     soc_error_rate(silicon, excess_ppm));
        }
        break;
    case SocZone::hang: snprintf(text, capacity, "past the margin: the next write hangs the chip"); break;
    }
}
