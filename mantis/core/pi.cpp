#include "pi.h"

#include <cstring>

#include "arena.h"
#include "chudnovsky.h"
#include "decimal.h"
#include "multiply.h"
#include "natural.h"
#include "newton.h"

namespace mantis {

namespace {

// pi = 426880 sqrt(10005) Q / T = (426880 * 10005) (1 / sqrt(10005)) (Q / T).
constexpr Limb sqrt_radicand = 10005;
constexpr Limb pi_factor = 4270934400u;  // 426880 * 10005, one limb in either width
// X, the fixed-point pi below, is within 4 units of its last limb (the errors of its factors
// are each far below one unit); this many of the guard bits cover that.
constexpr int error_bits = 3;
constexpr int max_attempts = 4;

// Bits for a number of decimal digits, rounded up: log2(10) < 3.3219281.
Size bits_for_digits(long digits) { return Size(double(digits) * 3.3219281) + 1; }

struct Number {
  Limb* d;
  Size n;
};

// out (n limbs) = the top n limbs of x 2^shift, x 2^shift taken as tn limbs (it must fit
// them; zero below if tn < n).
bool scaled_top(Arena& arena, Limb* out, Size n, const Number& x, Size tn, Size shift) {
  ArenaScope scope(arena);
  Limb* tmp = arena.limbs(tn);
  if (tmp == nullptr) return false;
  Size limbs = shift / limb_bits;
  int bits = int(shift % limb_bits);
  if (x.n + limbs > tn) return false;
  limbs_zero(tmp, tn);
  limbs_copy(tmp + limbs, x.d, x.n);
  if (bits != 0) limbs_shift_left(tmp, tmp, tn, bits);
  if (tn >= n) {
    limbs_copy(out, tmp + (tn - n), n);
  } else {
    limbs_zero(out, n - tn);
    limbs_copy(out + (n - tn), tmp, tn);
  }
  return true;
}

// tt and qt (n limbs each) = the top n limbs of T, shifted so that its top bit is set, and of Q
// shifted alike.  The series' Q and T, longer than n limbs, are given back before the division,
// whose products are then the peak of the computation.
bool series_tops(Arena& arena, std::int64_t terms, Size n, Limb* tt, Limb* qt) {
  ArenaScope scope(arena);
  SeriesSum s;
  if (!chudnovsky_sum(arena, terms, &s)) return false;
  int shift = count_leading_zeros(s.t[s.tn - 1]);
  return scaled_top(arena, tt, n, Number{s.t, s.tn}, s.tn, shift) &&
         scaled_top(arena, qt, n, Number{s.q, s.qn}, s.tn, shift + s.q_shift);
}

// r (n limbs) = Q / T of the series in fixed point with n fraction limbs.  r holds the top of
// Q until the division; the top of T is given back after it.
bool series_ratio(Arena& arena, std::int64_t terms, Size n, Limb* r) {
  ArenaScope scope(arena);
  Limb* tt = arena.limbs(n);
  return tt && series_tops(arena, terms, n, tt, r) && divide(arena, r, r, tt, n);
}

}  // namespace

PiStatus pi_digits_attempt(long digits, int guard_bits, char* out, std::size_t* peak_bytes,
                           std::size_t byte_limit) {
  Arena arena(byte_limit);
  PiStatus status = [&]() {
    // X ~ pi B^w in fixed point with w fraction limbs.
    Size w = (bits_for_digits(digits) + guard_bits) / limb_bits + 1;
    std::int64_t terms = std::int64_t((w + 3) * limb_bits / series_bits_per_term) + 2;
    Size rn = w + 3, yn = w + 2;
    Limb* r = arena.limbs(rn);
    if (!r || !series_ratio(arena, terms, rn, r)) return PiStatus::no_memory;
    Limb* y = arena.limbs(yn);
    Limb* prod = arena.limbs(rn + yn + 1);
    if (!y || !prod) return PiStatus::no_memory;
    if (!inverse_sqrt(arena, y, yn, sqrt_radicand)) return PiStatus::no_memory;
    if (!multiply(arena, prod, y, yn, r, rn)) return PiStatus::no_memory;
    prod[rn + yn] = limbs_mul_limb(prod, prod, rn + yn, pi_factor);
    // X = prod / B^(rn + yn - w): w fraction limbs and one integer limb.
    Number x{prod + (rn + yn - w), w + 1};

    // X = 3.14159... with w fraction limbs: the integer limb is the leading 3, the fraction
    // holds the other digits.
    if (x.d[w] != 3) return PiStatus::undecidable;
    char* text = static_cast<char*>(arena.bytes(std::size_t(digits)));
    if (!text) return PiStatus::no_memory;
    text[0] = '3';
    Conversion c = fraction_to_decimal(arena, x.d, w, Size(digits - 1), guard_bits - error_bits, text + 1);
    if (c != Conversion::ok) return c == Conversion::no_memory ? PiStatus::no_memory : PiStatus::undecidable;
    std::memcpy(out, text, std::size_t(digits));
    return PiStatus::ok;
  }();
  if (peak_bytes != nullptr) *peak_bytes = arena.peak_bytes();
  return status;
}

bool pi_digits(long digits, char* out, PiStats* stats, const PiLimits& limits) {
  if (digits < 1 || digits > max_pi_digits || out == nullptr) return false;
  int guard = limits.first_guard_bits;
  for (int attempt = 1; attempt <= max_attempts; ++attempt, guard *= 4) {
    std::size_t peak = 0;
    PiStatus s = pi_digits_attempt(digits, guard, out, &peak, limits.byte_limit);
    if (stats != nullptr) {
      if (peak > stats->peak_bytes) stats->peak_bytes = peak;
      stats->attempts = attempt;
    }
    if (s != PiStatus::undecidable) return s == PiStatus::ok;
  }
  return false;
}

}  // namespace mantis
