#include "multiply.h"

#include "natural.h"
#include "ntt.h"

namespace mantis {

namespace {

// Scratch limbs that mul_rec and sqr_rec may use for operands of n limbs: a Karatsuba level
// takes 4 ceil(n/2) + 1 and hands ceil(n/2) down, a Toom-3 level takes 12 ceil(n/3) + 12 and
// hands ceil(n/3) + 1 down; either sums to less than 6n + 16 log2(n).
Size scratch_limbs(Size n) { return 6 * n + 1024; }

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
bool sqr_rec(Arena& arena, Limb* r, const Limb* a, Size n, Limb* s);

// A transform pads the product to its next length; when an + bn lies just above one, two
// products of b with the halves of a, sharing b's transforms (five transforms of half the
// length instead of three), cost less.  an >= bn.
bool transform_product(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Size h = (an + 1) / 2;
  double whole_cost = 3.0 * ntt_cost(an, bn);
  double halves_cost = 5.0 * ntt_cost(h, bn);
  if (halves_cost >= whole_cost) return ntt_multiply(arena, r, a, an, b, bn);
  ArenaScope scope(arena);
  Limb* low = arena.limbs(h + bn);
  Limb* high = arena.limbs(an - h + bn);
  if (low == nullptr || high == nullptr) return false;
  if (!ntt_multiply_pair(arena, low, a, h, high, a + h, an - h, b, bn)) return false;
  limbs_copy(r, low, h + bn);
  limbs_zero(r + h + bn, an - h);
  add_into(r + h, an + bn - h, high, an - h + bn);
  return true;
}

// Toom-3 for an >= bn > 2k, k = ceil(an / 3): a = a2 x^2 + a1 x + a0 with x = B^k, likewise b,
// evaluated at 0, 1, -1, 2 and infinity; the five products give the five coefficients of the
// product polynomial, worked out modulo B^(2k+2) (two's complement) because a step may pass
// through a negative value.  With b null it squares a.
bool toom3(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn, Limb* s) {
  bool sq = b == nullptr;
  if (sq) {
    b = a;
    bn = an;
  }
  const Size k = (an + 2) / 3, a2n = an - 2 * k, b2n = bn - 2 * k, w = 2 * k + 2;
  Limb* a1v = s;            // A(1), then A(2): k + 1 limbs each
  Limb* am1 = s + (k + 1);  // |A(-1)|
  Limb* a2v = s + 2 * (k + 1);
  Limb* b1v = s + 3 * (k + 1);
  Limb* bm1 = s + 4 * (k + 1);
  Limb* b2v = s + 5 * (k + 1);
  Limb* w1 = s + 6 * (k + 1);  // w limbs each
  Limb* wm1 = w1 + w;
  Limb* w2 = wm1 + w;
  Limb* rest = w2 + w;

  // A(1) = a0 + a1 + a2, A(-1) = a0 - a1 + a2, A(2) = a0 + 2 a1 + 4 a2 = 2 (A(1) + a2) - a0
  auto evaluate = [k](const Limb* x, Size x2n, Limb* v1, Limb* vm1, Limb* v2) -> bool {
    v1[k] = limbs_add_mixed(v1, x, k, x + 2 * k, x2n);  // a0 + a2
    bool negative = false;
    if (v1[k] == 0 && limbs_compare(v1, x + k, k) < 0) {
      limbs_sub(vm1, x + k, v1, k);
      vm1[k] = 0;
      negative = true;
    } else {
      vm1[k] = v1[k] - limbs_sub(vm1, v1, x + k, k);
    }
    v1[k] += limbs_add(v1, v1, x + k, k);
    limbs_copy(v2, v1, k + 1);
    limbs_add_mixed(v2, v2, k + 1, x + 2 * k, x2n);
    limbs_shift_left(v2, v2, k + 1, 1);
    limbs_sub_mixed(v2, v2, k + 1, x, k);
    return negative;
  };
  bool neg_a = evaluate(a, a2n, a1v, am1, a2v);
  bool neg_b = sq ? neg_a : evaluate(b, b2n, b1v, bm1, b2v);
  if (sq) {
    b1v = a1v;
    bm1 = am1;
    b2v = a2v;
  }
  auto product = [&](Limb* out, const Limb* x, Size xn, const Limb* y, Size yn) -> bool {
    if (sq) return sqr_rec(arena, out, x, xn, rest);
    return xn >= yn ? mul_rec(arena, out, x, xn, y, yn, rest) : mul_rec(arena, out, y, yn, x, xn, rest);
  };
  // w0 = a0 b0 and winf = a2 b2 go straight to their places in r.
  if (!product(w1, a1v, k + 1, b1v, k + 1)) return false;
  if (!product(wm1, am1, k + 1, bm1, k + 1)) return false;
  if (!product(w2, a2v, k + 1, b2v, k + 1)) return false;
  if (!product(r, a, k, b, k)) return false;
  if (!product(r + 4 * k, a + 2 * k, a2n, b + 2 * k, b2n)) return false;
  if (neg_a != neg_b) {
    for (Size i = 0; i < w; ++i) wm1[i] = ~wm1[i];
    limbs_add_limb(wm1, w, 1);
  }
  const Limb* w0 = r;            // 2k limbs
  const Limb* winf = r + 4 * k;  // a2n + b2n limbs
  const Size winf_n = a2n + b2n;
  // With c0 .. c4 the coefficients of the product (c0 = w0, c4 = winf):
  //   c1 + c3 = (w1 - wm1) / 2,   c2 = (w1 + wm1) / 2 - c0 - c4,
  //   c1 + 4 c3 = (w2 - c0) / 2 - 8 c4 - 2 c2,   so c3 = (c1 + 4 c3 - (c1 + c3)) / 3.
  Limb* r1 = w1;
  Limb* r2 = wm1;
  Limb* r3 = w2;
  Limb* tmp = rest;  // w limbs
  limbs_sub(r1, w1, wm1, w);
  limbs_shift_right(r1, r1, w, 1);  // c1 + c3
  limbs_add(r2, wm1, r1, w);        // (w1 + wm1) / 2
  limbs_sub_mixed(r2, r2, w, w0, 2 * k);
  limbs_sub_mixed(r2, r2, w, winf, winf_n);  // c2
  limbs_sub_mixed(r3, w2, w, w0, 2 * k);
  limbs_shift_right(r3, r3, w, 1);
  limbs_zero(tmp, w);
  tmp[winf_n] = limbs_shift_left(tmp, winf, winf_n, 3);
  limbs_sub(r3, r3, tmp, w);
  limbs_shift_left(tmp, r2, w, 1);
  limbs_sub(r3, r3, tmp, w);  // c1 + 4 c3
  limbs_sub(r3, r3, r1, w);
  limbs_divexact_by3(r3, r3, w);  // c3
  limbs_sub(r1, r1, r3, w);       // c1
  // r = w0 + r1 x + r2 x^2 + r3 x^3 + winf x^4: the middle of r between w0 and winf is empty.
  const Size rn = an + bn;
  limbs_zero(r + 2 * k, 2 * k);
  add_into(r + k, rn - k, r1, w);
  add_into(r + 2 * k, rn - 2 * k, r2, w);
  add_into(r + 3 * k, rn - 3 * k, r3, w);
  return true;
}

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
  if (ntt_worthwhile(an, bn)) return transform_product(arena, r, a, an, b, bn);
  if (bn <= (an + 1) / 2) return mul_slices(arena, r, a, an, b, bn, s);
  if (bn >= toom3_threshold && bn > 2 * ((an + 2) / 3)) return toom3(arena, r, a, an, b, bn, s);
  return karatsuba(arena, r, a, an, b, bn, s);
}

bool sqr_rec(Arena& arena, Limb* r, const Limb* a, Size n, Limb* s) {
  if (n < karatsuba_square_threshold) {
    limbs_sqr_basecase(r, a, n);
    return true;
  }
  if (ntt_worthwhile(n, n)) return ntt_square(arena, r, a, n);
  if (n >= toom3_threshold) return toom3(arena, r, a, n, nullptr, 0, s);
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

bool multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                   const Limb* b, Size bn) {
  Size longer = a1n > a2n ? a1n : a2n, shorter = a1n < a2n ? a1n : a2n;
  Size hi = longer > bn ? longer : bn, lo = shorter < bn ? shorter : bn;
  if (ntt_worthwhile(hi, lo)) return ntt_multiply_pair(arena, r1, a1, a1n, r2, a2, a2n, b, bn);
  return multiply(arena, r1, a1, a1n, b, bn) && multiply(arena, r2, a2, a2n, b, bn);
}

namespace {

// A cyclic transform of n limbs instead of the whole product of an and bn limbs, when it costs
// less than the product would.
bool cyclic_worthwhile(Size n, Size an, Size bn) {
  if (an < bn) return cyclic_worthwhile(n, bn, an);
  if (bn < cyclic_threshold || ntt_cyclic_limbs(n) != n) return false;
  double whole = ntt_worthwhile(an, bn) ? ntt_cost(an, bn) : split_cost(an, bn);
  return ntt_cyclic_cost(n) < whole;
}

}  // namespace

Size mulmod_limbs(Size min_limbs, Size an, Size bn) {
  Size n = ntt_cyclic_limbs(min_limbs);
  return n != 0 && cyclic_worthwhile(n, an, bn) ? n : min_limbs;
}

bool multiply_mod(Arena& arena, Limb* r, Size n, const Limb* a, Size an, const Limb* b, Size bn) {
  if (cyclic_worthwhile(n, an, bn)) return ntt_multiply_cyclic(arena, r, n, a, an, a == b ? nullptr : b, bn);
  ArenaScope scope(arena);
  Limb* whole = arena.limbs(an + bn);
  if (whole == nullptr || !multiply(arena, whole, a, an, b, bn)) return false;
  limbs_fold(r, n, whole, an + bn);
  return true;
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
