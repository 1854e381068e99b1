#include "natural.h"

#include <cstring>

#if defined(__x86_64__) && MANTIS_LIMB_BITS == 64
#include <x86intrin.h>
// The processor's add-with-carry chain; the portable loops below test carries by comparison.
#define MANTIS_CARRY_CHAIN 1
#endif

namespace mantis {

void limbs_zero(Limb* r, Size n) {
  if (n > 0) std::memset(r, 0, std::size_t(n) * sizeof(Limb));
}

void limbs_copy(Limb* r, const Limb* a, Size n) {
  if (n > 0 && r != a) std::memmove(r, a, std::size_t(n) * sizeof(Limb));
}

Size limbs_normalized(const Limb* a, Size n) {
  while (n > 0 && a[n - 1] == 0) --n;
  return n;
}

int limbs_compare(const Limb* a, const Limb* b, Size n) {
  for (Size i = n - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

#ifdef MANTIS_CARRY_CHAIN
namespace {

// The add-with-carry (or subtract-with-borrow) chain over n limbs, four at a time.
template <bool subtract>
Limb carry_chain(Limb* r, const Limb* a, const Limb* b, Size n) {
  auto step = [](unsigned char c, Limb x, Limb y, unsigned long long* out) {
    return subtract ? _subborrow_u64(c, x, y, out) : _addcarry_u64(c, x, y, out);
  };
  unsigned char c = 0;
  Size i = 0;
  for (; i + 4 <= n; i += 4) {
    unsigned long long s0, s1, s2, s3;
    c = step(c, a[i], b[i], &s0);
    c = step(c, a[i + 1], b[i + 1], &s1);
    c = step(c, a[i + 2], b[i + 2], &s2);
    c = step(c, a[i + 3], b[i + 3], &s3);
    r[i] = s0;
    r[i + 1] = s1;
    r[i + 2] = s2;
    r[i + 3] = s3;
  }
  for (; i < n; ++i) {
    unsigned long long s0;
    c = step(c, a[i], b[i], &s0);
    r[i] = s0;
  }
  return c;
}

}  // namespace
#endif

#ifndef MANTIS_CARRY_CHAIN
namespace {

// The same chains in the double-width type, whose upper half is the carry (all ones after a
// borrow): a compiler keeps it in the processor's carry flag instead of testing each limb for
// wrap-around twice.  Four limbs a turn spare three of every four loop tests.
template <bool subtract>
Limb wide_chain(Limb* r, const Limb* a, const Limb* b, Size n) {
  Limb c = 0;
  auto step = [&c](Limb x, Limb y) {
    Wide t = subtract ? Wide(x) - y - c : Wide(x) + y + c;
    c = subtract ? wide_high(t) & 1 : wide_high(t);
    return wide_low(t);
  };
  Size i = 0;
  for (; i + 4 <= n; i += 4) {
    r[i] = step(a[i], b[i]);
    r[i + 1] = step(a[i + 1], b[i + 1]);
    r[i + 2] = step(a[i + 2], b[i + 2]);
    r[i + 3] = step(a[i + 3], b[i + 3]);
  }
  for (; i < n; ++i) r[i] = step(a[i], b[i]);
  return c;
}

}  // namespace
#endif

Limb limbs_add(Limb* r, const Limb* a, const Limb* b, Size n) {
#ifdef MANTIS_CARRY_CHAIN
  return carry_chain<false>(r, a, b, n);
#else
  return wide_chain<false>(r, a, b, n);
#endif
}

Limb limbs_sub(Limb* r, const Limb* a, const Limb* b, Size n) {
#ifdef MANTIS_CARRY_CHAIN
  return carry_chain<true>(r, a, b, n);
#else
  return wide_chain<true>(r, a, b, n);
#endif
}

Limb limbs_add_limb(Limb* a, Size n, Limb v) {
  for (Size i = 0; i < n && v != 0; ++i) {
    Limb s = a[i] + v;
    v = s < v;
    a[i] = s;
  }
  return v;
}

Limb limbs_sub_limb(Limb* a, Size n, Limb v) {
  for (Size i = 0; i < n && v != 0; ++i) {
    Limb x = a[i];
    a[i] = x - v;
    v = a[i] > x;
  }
  return v;
}

Limb limbs_add_mixed(Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Limb carry = limbs_add(r, a, b, bn);
  limbs_copy(r + bn, a + bn, an - bn);
  return limbs_add_limb(r + bn, an - bn, carry);
}

Limb limbs_sub_mixed(Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Limb borrow = limbs_sub(r, a, b, bn);
  limbs_copy(r + bn, a + bn, an - bn);
  return limbs_sub_limb(r + bn, an - bn, borrow);
}

Limb limbs_mul_limb(Limb* r, const Limb* a, Size n, Limb v) {
  Limb carry = 0;
  for (Size i = 0; i < n; ++i) {
    Wide t = wide_mul(a[i], v) + carry;
    r[i] = wide_low(t);
    carry = wide_high(t);
  }
  return carry;
}

Limb limbs_addmul_limb(Limb* r, const Limb* a, Size n, Limb v) {
  Limb carry = 0;
  for (Size i = 0; i < n; ++i) {
    Wide t = wide_mul(a[i], v) + r[i] + carry;
    r[i] = wide_low(t);
    carry = wide_high(t);
  }
  return carry;
}

Limb limbs_submul_limb(Limb* r, const Limb* a, Size n, Limb v) {
  Limb borrow = 0;
  for (Size i = 0; i < n; ++i) {
    Wide t = wide_mul(a[i], v) + borrow;
    Limb lo = wide_low(t);
    Limb x = r[i];
    r[i] = x - lo;
    borrow = wide_high(t) + Limb(r[i] > x);
  }
  return borrow;
}

Limb limbs_shift_left(Limb* r, const Limb* a, Size n, int bits) {
  Limb out = a[n - 1] >> (limb_bits - bits);
  for (Size i = n - 1; i > 0; --i) r[i] = Limb(a[i] << bits) | (a[i - 1] >> (limb_bits - bits));
  r[0] = Limb(a[0] << bits);
  return out;
}

Limb limbs_shift_right(Limb* r, const Limb* a, Size n, int bits) {
  Limb out = Limb(a[0] << (limb_bits - bits));
  for (Size i = 0; i + 1 < n; ++i) r[i] = (a[i] >> bits) | Limb(a[i + 1] << (limb_bits - bits));
  r[n - 1] = a[n - 1] >> bits;
  return out;
}

void limbs_add_cyclic(Limb* r, Size n, const Limb* a, Size an, Size k) {
  Size first = an < n - k ? an : n - k;
  Limb carry = limbs_add_mixed(r + k, r + k, n - k, a, first);
  if (first < an) carry += limbs_add_mixed(r, r, n, a + first, an - first);
  while (carry != 0) carry = limbs_add_limb(r, n, carry);
}

void limbs_fold(Limb* r, Size n, const Limb* a, Size an) {
  Size first = an < n ? an : n;
  limbs_copy(r, a, first);
  limbs_zero(r + first, n - first);
  for (Size at = n; at < an; at += n) limbs_add_cyclic(r, n, a + at, an - at < n ? an - at : n, 0);
}

void limbs_divexact_by3(Limb* r, const Limb* a, Size n) {
  // 3 times the inverse of 3 is 1 modulo B; each quotient limb leaves a borrow for the next.
  const Limb inverse = Limb(limb_max / 3 * 2 + 1);
  Limb borrow = 0;
  for (Size i = 0; i < n; ++i) {
    Limb x = a[i];
    Limb l = x - borrow;
    Limb b1 = l > x;
    Limb q = Limb(l * inverse);
    r[i] = q;
    borrow = wide_high(wide_mul(q, 3)) + b1;
  }
}

namespace {

// A three-limb column sum: the product-scanning (Comba) form keeps the running column in
// registers instead of rewriting the result row by row.
struct Column {
  Wide low = 0;  // the two lower limbs
  Limb top = 0;
  void add(Wide p) {
    low += p;
    top += Limb(low < p);
  }
  void add(const Column& c) {
    add(c.low);
    top += c.top;
  }
  // Emits the lowest limb and moves the column one limb down.
  Limb shift_out() {
    Limb out = wide_low(low);
    low = (low >> limb_bits) | (Wide(top) << limb_bits);
    top = 0;
    return out;
  }
};

// With 32-bit limbs a product plus two limbs fits the 64-bit wide type, so rows of products
// need no carry tests; two rows at a time read and write the result half as often.  With 64-bit
// limbs the columns (Comba) are the faster form.
constexpr bool product_rows = limb_bits == 32;

// r[0, n) += a * (v0 + v1 B) (or = when not accumulating), with the two limbs above, r[n]
// and r[n + 1], written rather than added to.
template <bool accumulate>
void addmul_2(Limb* r, const Limb* a, Size n, Limb v0, Limb v1) {
  Limb c0 = 0, c1 = 0;
  for (Size i = 0; i < n; ++i) {
    Limb x = a[i];
    Wide t = wide_mul(x, v0) + c0;
    if (accumulate) t += r[i];
    r[i] = wide_low(t);
    Wide u = wide_mul(x, v1) + wide_high(t) + c1;
    c0 = wide_low(u);
    c1 = wide_high(u);
  }
  r[n] = c0;
  r[n + 1] = c1;
}

void mul_rows(Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Size j = 0;
  if (bn % 2 == 1) {
    r[an] = limbs_mul_limb(r, a, an, b[0]);
    j = 1;
  } else {
    addmul_2<false>(r, a, an, b[0], b[1]);
    j = 2;
  }
  for (; j < bn; j += 2) addmul_2<true>(r + j, a, an, b[j], b[j + 1]);
}

// Adds the products a[i] b[k - i] for first <= i <= last to acc (bk = b + k); two interleaved
// sums shorten the carry chains.
inline void add_column(Column& acc, const Limb* a, const Limb* bk, Size first, Size last) {
  Column odd;
  Size i = first;
  for (; i < last; i += 2) {
    acc.add(wide_mul(a[i], bk[-i]));
    odd.add(wide_mul(a[i + 1], bk[-i - 1]));
  }
  if (i == last) acc.add(wide_mul(a[i], bk[-i]));
  acc.add(odd);
}

// The columns in three runs, where the first index starts at 0, where it and the last one
// move, and where the last one stays at an - 1: no column works out its bounds.  The runs
// need an >= bn; the shorter factor goes second.
void mul_columns(Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  if (an < bn) {
    mul_columns(r, b, bn, a, an);
    return;
  }
  Column acc;
  Size k = 0;
  for (; k < bn - 1; ++k) {
    add_column(acc, a, b + k, 0, k);
    r[k] = acc.shift_out();
  }
  for (; k < an; ++k) {
    add_column(acc, a, b + k, k - bn + 1, k);
    r[k] = acc.shift_out();
  }
  for (; k < an + bn - 1; ++k) {
    add_column(acc, a, b + k, k - bn + 1, an - 1);
    r[k] = acc.shift_out();
  }
  r[an + bn - 1] = wide_low(acc.low);
}

// The products a[i] a[j] with i < j by rows, doubled, then the squares on the diagonal.
void sqr_rows(Limb* r, const Limb* a, Size n) {
  r[0] = 0;
  r[2 * n - 1] = 0;
  if (n > 1) {
    // Row i holds a[i] times a[i + 1 ..); it starts at r[2i + 1].
    r[n] = limbs_mul_limb(r + 1, a + 1, n - 1, a[0]);
    for (Size i = 1; i + 1 < n; ++i) r[n + i] = limbs_addmul_limb(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    limbs_shift_left(r, r, 2 * n, 1);
  }
  Limb carry = 0;
  for (Size i = 0; i < n; ++i) {
    Wide sq = wide_mul(a[i], a[i]);
    Wide lo = Wide(r[2 * i]) + wide_low(sq) + carry;
    r[2 * i] = wide_low(lo);
    Wide hi = Wide(r[2 * i + 1]) + wide_high(sq) + wide_high(lo);
    r[2 * i + 1] = wide_low(hi);
    carry = wide_high(hi);
  }
}

void sqr_columns(Limb* r, const Limb* a, Size n) {
  Column acc;
  for (Size k = 0; k < 2 * n - 1; ++k) {
    Size first = k < n ? 0 : k - n + 1;
    // The products a[i] a[k - i] with i < k - i once, doubled, then the square on the diagonal.
    Column twice;
    const Limb* ak = a + k;
    for (Size i = first; 2 * i < k; ++i) twice.add(wide_mul(a[i], ak[-i]));
    twice.top = Limb(twice.top << 1) | Limb(wide_high(twice.low) >> (limb_bits - 1));
    twice.low <<= 1;
    if ((k & 1) == 0) twice.add(wide_mul(a[k / 2], a[k / 2]));
    acc.add(twice);
    r[k] = acc.shift_out();
  }
  r[2 * n - 1] = wide_low(acc.low);
}

}  // namespace

void limbs_mul_basecase(Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  if (product_rows) {
    mul_rows(r, a, an, b, bn);
  } else {
    mul_columns(r, a, an, b, bn);
  }
}

void limbs_sqr_basecase(Limb* r, const Limb* a, Size n) {
  if (product_rows) {
    sqr_rows(r, a, n);
  } else {
    sqr_columns(r, a, n);
  }
}

}  // namespace mantis
