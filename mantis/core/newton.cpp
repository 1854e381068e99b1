#include "newton.h"

#include <cmath>

#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// x = floor((B^2n - 1) / a) by restoring binary division, for the shortest reciprocals.
void reciprocal_basecase(Limb* x, const Limb* a, Size n) {
  Limb rem[3] = {0, 0, 0};  // n + 1 <= 3 limbs
  limbs_zero(x, n + 1);
  for (Size bit = 2 * n * limb_bits - 1; bit >= 0; --bit) {
    limbs_shift_left(rem, rem, n + 1, 1);
    rem[0] |= 1;  // every bit of B^2n - 1 is set
    if (rem[n] != 0 || limbs_compare(rem, a, n) >= 0) {
      limbs_sub_mixed(rem, rem, n + 1, a, n);
      if (bit < (n + 1) * limb_bits) x[bit / limb_bits] |= Limb(1) << (bit % limb_bits);
    }
  }
}

}  // namespace

namespace {

// t (n limbs) as the two's complement of a value within B^(n-1) of 0 that t stands for
// modulo B^n - 1: a negative -s is B^n - 1 - s there, one less than its two's complement.
void to_signed(Limb* t, Size n) {
  if (t[n - 1] != 0) limbs_add_limb(t, n, 1);
}

bool is_negative(const Limb* t, Size n) { return (t[n - 1] >> (limb_bits - 1)) != 0; }

void negate(Limb* t, Size n) {
  for (Size i = 0; i < n; ++i) t[i] = ~t[i];
  limbs_add_limb(t, n, 1);
}

// t = B^k - t for t a residue modulo B^n - 1, in two's complement (see to_signed).
void power_minus(Limb* t, Size n, Size k) {
  for (Size i = 0; i < n; ++i) t[i] = ~t[i];
  const Limb one = 1;
  limbs_add_cyclic(t, n, &one, 1, k);
  to_signed(t, n);
}

}  // namespace

// Brent and Zimmermann, Modern Computer Arithmetic, algorithm 3.5 (ApproximateReciprocal):
// the reciprocal of the top h limbs, corrected with one step over all n limbs.
bool reciprocal(Arena& arena, Limb* x, const Limb* a, Size n) {
  if (n <= 2) {
    reciprocal_basecase(x, a, n);
    return true;
  }
  Size l = (n - 1) / 2, h = n - l;
  ArenaScope scope(arena);
  Limb* xh = arena.limbs(h + 1);
  if (xh == nullptr || !reciprocal(arena, xh, a + l, h)) return false;
  // e = B^(n+h) - a xh lies within 2 B^n of 0 (xh is within 2 of the reciprocal of a's top h
  // limbs), so the product modulo B^m - 1 for m >= n + 2 tells it.
  const Size m = mulmod_limbs(n + 2, n, h + 1);
  Limb* e = arena.limbs(m);
  Limb* u = arena.limbs(3 * h + 1);
  if (e == nullptr || u == nullptr || !multiply_mod(arena, e, m, a, n, xh, h + 1)) return false;
  power_minus(e, m, (n + h) % m);
  // While a xh >= B^(n+h), xh is too large: each step takes one from it and adds a to e.
  while (is_negative(e, m) || limbs_normalized(e, m) == 0) {
    limbs_sub_limb(xh, h + 1, 1);
    limbs_add_mixed(e, e, m, a, n);
  }
  // Now 0 < e < 2 B^n: its limbs from l up times xh are the correction.
  Size tn = limbs_normalized(e + l, m - l);
  limbs_zero(u, 3 * h + 1);
  if (!multiply(arena, u, e + l, tn, xh, h + 1)) return false;
  limbs_zero(x, l);
  limbs_copy(x + l, xh, h + 1);
  limbs_add(x, x, u + (2 * h - l), n + 1);
  return true;
}

// Karp and Markstein: the quotient of the top halves by the reciprocal of half the length,
// then one correction by the remainder over all n limbs, whose top is known to vanish.
bool divide(Arena& arena, Limb* r, const Limb* a, const Limb* b, Size n) {
  ArenaScope scope(arena);
  if (n <= 4) {
    Limb* x = arena.limbs(n + 1);
    Limb* prod = arena.limbs(2 * n + 1);
    if (x == nullptr || prod == nullptr || !reciprocal(arena, x, b, n)) return false;
    if (!multiply(arena, prod, a, n, x, n + 1)) return false;
    limbs_copy(r, prod + n, n);
    return true;
  }
  const Size l = (n - 1) / 2, h = n - l;
  Limb* x = arena.limbs(h + 1);
  Limb* q0 = arena.limbs(2 * h + 1);  // a's top h limbs times x; the quotient is its top h + 1
  if (x == nullptr || q0 == nullptr || !reciprocal(arena, x, b + l, h)) return false;
  if (!multiply(arena, q0, a + l, h, x, h + 1)) return false;
  q0 += h;
  // q0 is within 8 of a B^h / b, so the remainder a B^h - b q0 lies within 8 b < 8 B^n of 0.
  const Size m = mulmod_limbs(n + 2, n, h + 1);
  Limb* rem = arena.limbs(m);
  Limb* prod = arena.limbs(n + 3);
  Limb* sum = arena.limbs(n + 1);
  if (rem == nullptr || prod == nullptr || sum == nullptr) return false;
  if (!multiply_mod(arena, rem, m, b, n, q0, h + 1)) return false;
  for (Size i = 0; i < m; ++i) rem[i] = ~rem[i];
  limbs_add_cyclic(rem, m, a, n, h);
  to_signed(rem, m);
  const bool negative = is_negative(rem, m);
  if (negative) negate(rem, m);
  // The remainder's share of the quotient, rem B^l / b = rem x / B^2h, from rem's limbs above
  // its lowest h - 1 (the rest moves it by less than one unit).
  const Limb* top = rem + (h - 1);
  Size tn = limbs_normalized(top, m - (h - 1));
  limbs_zero(prod, n + 3);
  if (tn > 0 && !multiply(arena, prod, top, tn, x, h + 1)) return false;
  const Limb* corr = prod + (h + 1);
  const Size cn = limbs_normalized(corr, n + 3 - (h + 1));
  limbs_zero(sum, l);
  limbs_copy(sum + l, q0, h + 1);
  bool below = false, above = false;
  if (negative) {
    below = limbs_sub_mixed(sum, sum, n + 1, corr, cn) != 0;
  } else {
    above = limbs_add_mixed(sum, sum, n + 1, corr, cn) != 0;
  }
  // The quotient lies in [0, B^n): an approximation a few units outside it is cut back.
  if (below) {
    limbs_zero(r, n);
  } else if (above || sum[n] != 0) {
    for (Size i = 0; i < n; ++i) r[i] = limb_max;
  } else {
    limbs_copy(r, sum, n);
  }
  return true;
}

namespace {

// One Newton step y1 = y0 + y0 (1 - c y0^2) / 2 from p0 to p1 <= 3 p0 limbs.  With a relative
// error e of y0 the step leaves at most 2 e^2 plus one unit of the last limb.  When y0's error
// is below B^-(p0 - 1) (`close`), B^2p0 - c y0^2 lies within 3 B^(p0 + 1) of 0 and the square
// is needed only modulo B^m - 1 for m >= p0 + 3; otherwise it is taken whole.
bool inverse_sqrt_step(Arena& arena, Limb* y1, Size p1, const Limb* y0, Size p0, Limb c, bool close) {
  ArenaScope scope(arena);
  const Size m = close ? mulmod_limbs(p0 + 3, p0, p0) : 2 * p0 + 1;
  Limb* e = arena.limbs(m);
  Limb* prod = arena.limbs(p0 + m);
  if (e == nullptr || prod == nullptr || !multiply_mod(arena, e, m, y0, p0, y0, p0)) return false;
  const Limb top = limbs_mul_limb(e, e, m, c);
  limbs_add_cyclic(e, m, &top, 1, 0);
  // e = B^2p0 - c y0^2, far below B^2p0, as magnitude and sign.
  power_minus(e, m, (2 * p0) % m);
  const bool negative = is_negative(e, m);
  if (negative) negate(e, m);
  Size en = limbs_normalized(e, m);
  // y1 = y0 B^(p1-p0) +- y0 e / (2 B^(3p0 - p1))
  Size shift = 3 * p0 - p1;
  limbs_zero(y1, p1 - p0);
  limbs_copy(y1 + (p1 - p0), y0, p0);
  if (en == 0) return true;
  if (!multiply(arena, prod, y0, p0, e, en)) return false;
  Size pn = p0 + en;
  limbs_shift_right(prod, prod, pn, 1);
  if (pn > shift) {
    const Limb* corr = prod + shift;
    Size cn = limbs_normalized(corr, pn - shift);
    if (cn > p1) return false;  // a correction this large means the start was wrong
    if (negative) {
      limbs_sub_mixed(y1, y1, p1, corr, cn);
    } else {
      limbs_add_mixed(y1, y1, p1, corr, cn);
    }
  }
  return true;
}

}  // namespace

bool inverse_sqrt(Arena& arena, Limb* y, Size p, Limb c) {
  // Precisions from p down: each step may double the limbs less one (see the step's bound).
  Size steps[64];
  int count = 0;
  for (Size q = p; q > 3; q = (q + 1) / 2 + 1) steps[count++] = q;
  Size p0 = p < 3 ? p : 3;
  ArenaScope scope(arena);
  Limb* cur = arena.limbs(p + 1);
  Limb* next = arena.limbs(p + 1);
  if (cur == nullptr || next == nullptr) return false;
  // A start with about 50 correct bits, then steps at the starting precision until its
  // limbs are all correct.
  std::uint64_t start = std::uint64_t(std::ldexp(1.0 / std::sqrt(double(c)), 64));
  limbs_zero(cur, p0);
  Limb parts[64 / limb_bits];
  int used = limbs_from_u64(parts, start);
  for (int i = 0; i < used; ++i) cur[p0 - (64 / limb_bits) + i] = parts[i];
  for (int i = 0; i < 3; ++i) {
    if (!inverse_sqrt_step(arena, next, p0, cur, p0, c, false)) return false;
    Limb* tp = cur;
    cur = next;
    next = tp;
  }
  Size have = p0;
  for (int i = count - 1; i >= 0; --i) {
    if (!inverse_sqrt_step(arena, next, steps[i], cur, have, c, true)) return false;
    have = steps[i];
    Limb* tp = cur;
    cur = next;
    next = tp;
  }
  limbs_copy(y, cur, p);
  return true;
}

}  // namespace mantis
