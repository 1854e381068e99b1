// The silicon's model: a stability curve, the excess of an operating point over it, the zones,
// and the errors a marginal point makes.  A function of its arguments alone, so that the chip,
// the control tool and the tests judge alike.
#include <cmath>
#include "soc/soc.h"

const SocSilicon SOC_TYPICAL_SILICON = {
    4,
    SOC_DEFAULT_MARGIN_PPM,
    {{200000, 900}, {350000, 1100}, {470000, 1300}, {545000, 1550}},
    SOC_DEFAULT_SEED,
};

const SocSilicon SOC_IDEAL_SILICON = {0, SOC_DEFAULT_MARGIN_PPM, {}, SOC_DEFAULT_SEED};

namespace {

// The rate: ten times as many errors for every tenth of the margin, one a second at a tenth.
const double DECADES_PER_MARGIN = 10.0;
const double DECADES_AT_NO_EXCESS = -1.0;
// From this fraction of the margin on, no computation comes out right.
const double ALWAYS_WRONG_FRACTION = 0.5;
// Beyond this mean the chance of no error at all is below 1e-13: the mean itself is the count.
const double POISSON_DRAWN_UP_TO = 30.0;
const double MICROSECONDS = 1e6;
const uint32_t DIGIT_VALUES = 10;

int64_t interpolate(const SocCurvePoint& a, const SocCurvePoint& b, uint32_t mv)
{
    int64_t rise = static_cast<int64_t>(b.khz) - static_cast<int64_t>(a.khz);
    int64_t run = static_cast<int64_t>(b.mv) - static_cast<int64_t>(a.mv);
    int64_t along = static_cast<int64_t>(mv) - static_cast<int64_t>(a.mv);
    return static_cast<int64_t>(a.khz) + rise * along / run;
}

// SplitMix64: a stream of well-mixed numbers from one seed, the same on every host.
struct Stream {
    uint64_t state;

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
};

// The stream of one run: the count is drawn first, then the positions and the wrong values.
Stream run_stream(const SocSilicon& silicon, uint64_t run)
{
    Stream mix = {silicon.seed};
    Stream stream = {mix.next() ^ (run * 0xD1B54A32D192ED03ull)};
    stream.next();
    return stream;
}

double margin_fraction(const SocSilicon& silicon, int64_t excess_ppm)
{
    return static_cast<double>(excess_ppm) / static_cast<double>(silicon.margin_ppm);
}

uint64_t gcd(uint64_t a, uint64_t b)
{
    while (b != 0) {
        uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

bool soc_silicon_valid(const SocSilicon& silicon)
{
    if (silicon.points == 0)
        return true;
    if (silicon.points < 2 || silicon.points > SOC_CURVE_CAPACITY || silicon.margin_ppm == 0 ||
        silicon.margin_ppm > SOC_PPM) {
        return false;
    }
    for (uint32_t i = 0; i < silicon.points; ++i) {
        const SocCurvePoint& p = silicon.curve[i];
        if (p.khz > SOC_CURVE_MAX_KHZ || p.mv == 0 || p.mv > SOC_CURVE_MAX_MV)
            return false;
        if (i > 0 && p.mv <= silicon.curve[i - 1].mv)
            return false;
    }
    return true;
}

uint32_t soc_curve_khz(const SocSilicon& silicon, uint32_t mv)
{
    if (silicon.points < 2)
        return 0;
    // The segment that holds mv, or the nearest one at either end.
    uint32_t last = silicon.points - 1;
    uint32_t i = 1;
    while (i < last && mv > silicon.curve[i].mv)
        ++i;
    int64_t khz = interpolate(silicon.curve[i - 1], silicon.curve[i], mv);
    if (khz < 0)
        return 0;
    return khz > INT32_MAX ? static_cast<uint32_t>(INT32_MAX) : static_cast<uint32_t>(khz);
}

int64_t soc_excess_ppm(const SocSilicon& silicon, uint32_t khz, uint32_t mv)
{
    if (silicon.points == 0)
        return 0;
    uint32_t limit = soc_curve_khz(silicon, mv);
    if (limit == 0)
        return khz == 0 ? 0 : SOC_EXCESS_UNBOUNDED;
    int64_t over = static_cast<int64_t>(khz) - static_cast<int64_t>(limit);
    return over * static_cast<int64_t>(SOC_PPM) / static_cast<int64_t>(limit);
}

SocZone soc_zone(const SocSilicon& silicon, int64_t excess_ppm)
{
    if (silicon.points == 0 || excess_ppm <= 0)
        return SocZone::stable;
    return excess_ppm <= static_cast<int64_t>(silicon.margin_ppm) ? SocZone::marginal : SocZone::hang;
}

double soc_error_rate(const SocSilicon& silicon, int64_t excess_ppm)
{
    if (soc_zone(silicon, excess_ppm) != SocZone::marginal)
        return 0.0;
    return std::pow(10.0, DECADES_AT_NO_EXCESS + DECADES_PER_MARGIN * margin_fraction(silicon, excess_ppm));
}

uint32_t soc_wrong_digits(const SocSilicon& silicon, uint64_t run, int64_t excess_ppm, uint64_t duration_us,
                          uint32_t count)
{
    double rate = soc_error_rate(silicon, excess_ppm);
    if (rate == 0.0 || count == 0)
        return 0;
    double mean = rate * static_cast<double>(duration_us) / MICROSECONDS;
    uint64_t wrong = 0;
    if (mean > POISSON_DRAWN_UP_TO) {
        wrong = mean >= static_cast<double>(count) ? count : static_cast<uint64_t>(mean + 0.5);
    } else {
        // The inverse of the Poisson distribution at one uniform number: for a given run the
        // count never falls as the mean rises, so a run that errs at a point errs beyond it too.
        double u = run_stream(silicon, run).unit();
        double p = std::exp(-mean);
        double below = p;
        while (u >= below && wrong < count) {
            ++wrong;
            p *= mean / static_cast<double>(wrong);
            if (p == 0.0)
                break;
            below += p;
        }
    }
    if (wrong == 0 && margin_fraction(silicon, excess_ppm) >= ALWAYS_WRONG_FRACTION)
        wrong = 1;
    return static_cast<uint32_t>(wrong < count ? wrong : count);
}

void soc_spoil_digits(const SocSilicon& silicon, uint64_t run, uint32_t wrong, char* digits, uint32_t count)
{
    if (wrong == 0 || count == 0)
        return;
    Stream stream = run_stream(silicon, run);
    stream.next();  // the count's
    // Positions first + i * step (mod count) with a step prime to count: distinct for i < count.
    uint64_t first = stream.next() % count;
    uint64_t step = count == 1 ? 1 : 1 + stream.next() % (count - 1);
    while (gcd(step, count) != 1)
        step = step % (count - 1) + 1;
    for (uint32_t i = 0; i < wrong && i < count; ++i) {
        char& digit = digits[(first + i * step) % count];
        uint32_t value = digit >= '0' && digit <= '9' ? static_cast<uint32_t>(digit - '0') : 0;
        uint32_t other = 1 + static_cast<uint32_t>(stream.next() % (DIGIT_VALUES - 1));
        digit = static_cast<char>('0' + (value + other) % DIGIT_VALUES);
    }
}
