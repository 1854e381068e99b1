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
  Limb* t = arena.limbs(n + h + 1);
  Limb* u = arena.limbs(3 * h + 1);
  if (xh == nullptr || t == nullptr || u == nullptr) return false;
  if (!reciprocal(arena, xh, a + l, h)) return false;
  if (!multiply(arena, t, a, n, xh, h + 1)) return false;
  while (t[n + h] != 0) {
    limbs_sub_limb(xh, h + 1, 1);
    limbs_sub_mixed(t, t, n + h + 1, a, n);
  }
  // t = B^(n+h) - t, then its top 2h limbs times xh.  t is now far below B^(n+h) (a few times
  // B^n), so most of those limbs are zeros that the product need not see.
  for (Size i = 0; i < n + h; ++i) t[i] = ~t[i];
  limbs_add_limb(t, n + h, 1);
  Size tn = limbs_normalized(t + l, 2 * h);
  limbs_zero(u, 3 * h + 1);
  if (tn > 0 && !multiply(arena, u, t + l, tn, xh, h + 1)) return false;
  limbs_zero(x, l);
  limbs_copy(x + l, xh, h + 1);
  limbs_add(x, x, u + (2 * h - l), n + 1);
  return true;
}

namespace {

// One Newton step y1 = y0 + y0 (1 - c y0^2) / 2 from p0 to p1 <= 3 p0 limbs.  With a relative
// error e of y0 the step leaves at most 2 e^2 plus one unit of the last limb.
bool inverse_sqrt_step(Arena& arena, Limb* y1, Size p1, const Limb* y0, Size p0, Limb c) {
  ArenaScope scope(arena);
  Limb* sq = arena.limbs(2 * p0 + 1);
  Limb* prod = arena.limbs(3 * p0 + 2);
  if (sq == nullptr || prod == nullptr) return false;
  if (!square(arena, sq, y0, p0)) return false;
  sq[2 * p0] = limbs_mul_limb(sq, sq, 2 * p0, c);
  // e = B^2p0 - c y0^2, kept as magnitude and sign; it is far below B^2p0.
  bool negative = sq[2 * p0] != 0;
  if (!negative) {
    for (Size i = 0; i < 2 * p0; ++i) sq[i] = ~sq[i];
    limbs_add_limb(sq, 2 * p0, 1);
  }
  Size en = limbs_normalized(sq, 2 * p0);
  // y1 = y0 B^(p1-p0) +- y0 e / (2 B^(3p0 - p1))
  Size shift = 3 * p0 - p1;
  limbs_zero(y1, p1 - p0);
  limbs_copy(y1 + (p1 - p0), y0, p0);
  if (en == 0) return true;
  if (!multiply(arena, prod, y0, p0, sq, en)) return false;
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
    if (!inverse_sqrt_step(arena, next, p0, cur, p0, c)) return false;
    Limb* tp = cur;
    cur = next;
    next = tp;
  }
  Size have = p0;
  for (int i = count - 1; i >= 0; --i) {
    if (!inverse_sqrt_step(arena, next, steps[i], cur, have, c)) return false;
    have = steps[i];
    Limb* tp = cur;
    cur = next;
    next = tp;
  }
  limbs_copy(y, cur, p);
  return true;
}

}  // namespace mantis
