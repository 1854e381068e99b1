#include "multiply.h"

#include "natural.h"
#include "ntt.h"

namespace mantis {

namespace {

// Scratch limbs that mul_rec and sqr_rec may use for operands of n limbs: a Karatsuba level
// takes 4 ceil(n/2) + 1 and hands ceil(n/2) down, which sums to less than 4n + 5 log2(n).
Size scratch_limbs(Size n) { return 4 * n + 512; }

// r = |a - b| for a of n limbs and b of bn <= n limbs; returns true when a < b.
bool abs_diff(Limb* r, const Limb* a, const Limb* b, Size n, Size bn) {
  bool b_larger = false;
  if (limbs_normalized(a + bn, n - bn) == 0) {
    b_larger = limbs_compare(a, b, bn) < 0;
  }
  if (b_larger) {
    limbs_sub(r, b, a, bn);
    limbs_zero(r + bn, n - bn);
  } else {
    limbs_sub_mixed(r, a, n, b, bn);
  }
  return b_larger;
}

// Adds the middle term m (mn limbs) into r (rn limbs) at limb offset 0; the part of m that
// does not fit is zero because the whole product fits in r.
void add_into(Limb* r, Size rn, const Limb* m, Size mn) {
  Size n = mn < rn ? mn : rn;
  Limb carry = limbs_add(r, r, m, n);
  limbs_add_limb(r + n, rn - n, carry);
}

bool mul_rec(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn, Limb* s);

// Karatsuba for an >= bn > h = ceil(an / 2): a = a1 B^h + a0, b = b1 B^h + b0 and
// a b = a0 b0 + (a0 b0 + a1 b1 - (a0 - a1)(b0 - b1)) B^h + a1 b1 B^2h.
bool karatsuba(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn, Limb* s) {
  Size h = (an + 1) / 2;
  Size a1n = an - h, b1n = bn - h;
  Limb* da = s;
  Limb* db = s + h;
  Limb* t = s + 2 * h + 1;  // 2h limbs: (a0 - a1)(b0 - b1)
  Limb* mid = s;            // 2h + 1 limbs, once da and db are used up
  Limb* rest = s + 4 * h + 1;
  bool negative = abs_diff(da, a, a + h, h, a1n) != abs_diff(db, b, b + h, h, b1n);
  if (!mul_rec(arena, t, da, h, db, h, rest)) return false;
  if (!mul_rec(arena, r, a, h, b, h, rest)) return false;
  if (!mul_rec(arena, r + 2 * h, a + h, a1n, b + h, b1n, rest)) return false;
  Size hn = a1n + b1n;
  mid[2 * h] = limbs_add_mixed(mid, r, 2 * h, r + 2 * h, hn);
  if (negative) {
    mid[2 * h] += limbs_add(mid, mid, t, 2 * h);
  } else {
    mid[2 * h] -= limbs_sub(mid, mid, t, 2 * h);
  }
  add_into(r + h, an + bn - h, mid, 2 * h + 1);
  return true;
}

// a is much longer than b: multiply b by slices of a of b's length.
bool mul_slices(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn, Limb* s) {
  if (!mul_rec(arena, r, a, bn, b, bn, s)) return false;
  Limb* t = s;
  for (Size off = bn; off < an; off += bn) {
    Size len = an - off < bn ? an - off : bn;
    bool ok = len >= bn ? mul_rec(arena, t, a + off, len, b, bn, s + 2 * bn)
                        : mul_rec(arena, t, b, bn, a + off, len, s + 2 * bn);
    if (!ok) return false;
    // r[off, off + bn) holds the top of the previous slice; the rest is new.
    limbs_copy(r + off + bn, t + bn, len);
    Limb carry = limbs_add(r + off, r + off, t, bn);
    limbs_add_limb(r + off + bn, len, carry);
  }
  return true;
}

bool mul_rec(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn, Limb* s) {
  if (bn < karatsuba_threshold) {
    limbs_mul_basecase(r, a, an, b, bn);
    return true;
  }
  if (ntt_worthwhile(an, bn)) return ntt_multiply(arena, r, a, an, b, bn);
  if (bn <= (an + 1) / 2) return mul_slices(arena, r, a, an, b, bn, s);
  return karatsuba(arena, r, a, an, b, bn, s);
}

bool sqr_rec(Arena& arena, Limb* r, const Limb* a, Size n, Limb* s) {
  if (n < karatsuba_square_threshold) {
    limbs_sqr_basecase(r, a, n);
    return true;
  }
  if (ntt_worthwhile(n, n)) return ntt_square(arena, r, a, n);
  Size h = (n + 1) / 2, a1n = n - h;
  Limb* d = s;
  Limb* t = s + 2 * h + 1;
  Limb* mid = s;
  Limb* rest = s + 4 * h + 1;
  abs_diff(d, a, a + h, h, a1n);
  if (!sqr_rec(arena, t, d, h, rest)) return false;
  if (!sqr_rec(arena, r, a, h, rest)) return false;
  if (!sqr_rec(arena, r + 2 * h, a + h, a1n, rest)) return false;
  mid[2 * h] = limbs_add_mixed(mid, r, 2 * h, r + 2 * h, 2 * a1n);
  mid[2 * h] -= limbs_sub(mid, mid, t, 2 * h);
  add_into(r + h, 2 * n - h, mid, 2 * h + 1);
  return true;
}

}  // namespace

bool multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  if (an < bn) {
    const Limb* tp = a;
    a = b;
    b = tp;
    Size tn = an;
    an = bn;
    bn = tn;
  }
  if (a == b && an == bn) return square(arena, r, a, an);
  if (bn < karatsuba_threshold) {
    limbs_mul_basecase(r, a, an, b, bn);
    return true;
  }
  ArenaScope scope(arena);
  Limb* s = arena.limbs(scratch_limbs(an));
  return s != nullptr && mul_rec(arena, r, a, an, b, bn, s);
}

bool square(Arena& arena, Limb* r, const Limb* a, Size n) {
  if (n < karatsuba_square_threshold) {
    limbs_sqr_basecase(r, a, n);
    return true;
  }
  ArenaScope scope(arena);
  Limb* s = arena.limbs(scratch_limbs(n));
  return s != nullptr && sqr_rec(arena, r, a, n, s);
}

}  // namespace mantis
