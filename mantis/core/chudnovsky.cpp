#include "chudnovsky.h"

#include "exact.h"
#include "factors.h"
#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// Term k of the series is (-1)^k (6k)! (A + B k) / ((3k)! (k!)^3 640320^3k).  In the
// splitting the ratio of term k to term k - 1 is -p(k) / q(k) with
//   p(k) = (6k - 5)(2k - 1)(6k - 1),   q(k) = k^3 640320^3 / 24,
// and for a range [a, b) of terms
//   P = p(a) ... p(b - 1),  Q = q(a) ... q(b - 1),
//   T = sum over k of P(a, k + 1) (A + B k) Q(k + 1, b)     (p(0) = q(0) = 1).
// Only magnitudes are stored: the terms alternate in sign and shrink, so T(a, b) has the sign
// of its first term, and joining [a, m) and [m, b) adds the magnitudes when m - a is even and
// subtracts the smaller one otherwise.
//
// 640320^3 / 24 = 2^15 * 333833583375: Q is kept without its factors 2^15, which then cost
// a shift instead of a share of every product with Q.
constexpr std::uint64_t series_a = 13591409;
constexpr std::uint64_t series_b = 545140134;
constexpr std::uint64_t q_odd_part = 333833583375ull;  // 640320^3 / 24 / 2^15
constexpr int q_two_power = 15;
// Ranges this short are summed term by term with single-limb products.
constexpr std::int64_t leaf_terms = 8;
// The common factors of the series' terms are taken out for the primes below this, which hold
// most of it, in ranges longer than removal_terms; more would cost more to count than they
// save.  The whole range's own products are the last, where the division would not pay.
constexpr std::int64_t counted_primes_below = 16384;
constexpr std::int64_t removal_terms = 32;

struct Number {
  Limb* d;
  Size n;
};

// 333833583375 = 3^2 5^3 23^3 29^3, the odd factors of every q(k) besides k^3.
constexpr std::uint32_t q_odd_factors[][2] = {{3, 2}, {5, 3}, {23, 3}, {29, 3}};

struct Splitting {
  Arena& arena;
  const PrimeTables& primes;  // of the terms' factors: 6k - 5, 2k - 1, 6k - 1 and k
};

int bit_length(std::uint64_t v) {
  int n = 0;
  while (v != 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

// Limbs enough for P, Q and T of the range [a, b): p(k) < 2^7 k^3, q(k) < 2^54 k^3 (2^39 k^3
// without its powers of two), and T is below (b - a)(A + B b) Q.
Size bits_bound(std::int64_t a, std::int64_t b, int per_term) {
  return Size((b - a) * (3 * bit_length(std::uint64_t(b)) + per_term));
}
Size p_limbs(std::int64_t a, std::int64_t b) { return bits_bound(a, b, 7) / limb_bits + 2; }
Size q_limbs(std::int64_t a, std::int64_t b) { return bits_bound(a, b, 39) / limb_bits + 2; }
Size t_limbs(std::int64_t a, std::int64_t b) {
  return bits_bound(a, b, 54) / limb_bits + 128 / limb_bits + 3;
}

// The factors of p(k) and q(k), each below the limb range.
int p_factors(std::int64_t k, Limb* f) {
  std::uint64_t a = std::uint64_t(6 * k - 5), b = std::uint64_t(2 * k - 1), c = std::uint64_t(6 * k - 1);
  if (limb_bits == 64) {
    f[0] = Limb(a * b * c);
    return 1;
  }
  f[0] = Limb(a);
  f[1] = Limb(b);
  f[2] = Limb(c);
  return 3;
}

int q_factors(std::int64_t k, Limb* f) {
  std::uint64_t u = std::uint64_t(k);
  if (limb_bits == 64) {
    f[0] = Limb(u * u * u);
    f[1] = Limb(q_odd_part);
    return 2;
  }
  f[0] = Limb(u);
  f[1] = Limb(u);
  f[2] = Limb(u);
  f[3] = Limb(1125u);       // 3^2 5^3
  f[4] = Limb(296740963u);  // 23^3 29^3
  return 5;
}

void scale(Number& x, const Limb* factors, int count) {
  for (int i = 0; i < count; ++i) {
    Limb top = limbs_mul_limb(x.d, x.d, x.n, factors[i]);
    if (top != 0) x.d[x.n++] = top;
  }
}

// x = x 2^bits in place; x has room for the longer number.
void shift_up(Number& x, Size bits) {
  Size limbs = bits / limb_bits;
  int rest = int(bits % limb_bits);
  if (rest != 0) {
    Limb top = limbs_shift_left(x.d, x.d, x.n, rest);
    if (top != 0) x.d[x.n++] = top;
  }
  if (limbs != 0) {
    for (Size i = x.n - 1; i >= 0; --i) x.d[i + limbs] = x.d[i];
    limbs_zero(x.d, limbs);
    x.n += limbs;
  }
}

// r = a * v for a value v of up to 64 bits; r must not overlap a.
void mul_u64(Number& r, const Number& a, std::uint64_t v) {
  Limb parts[64 / limb_bits];
  int count = limbs_from_u64(parts, v);
  r.d[a.n] = limbs_mul_limb(r.d, a.d, a.n, parts[0]);
  for (int i = 1; i < count; ++i) r.d[a.n + i] = limbs_addmul_limb(r.d + i, a.d, a.n, parts[i]);
  r.n = limbs_normalized(r.d, a.n + count);
}

// r = r + s when add, else r - s (r > s then); r has room for the sum.
void add_or_sub(Number& r, const Number& s, bool add) {
  if (add) {
    Limb carry;
    if (r.n >= s.n) {
      carry = limbs_add_mixed(r.d, r.d, r.n, s.d, s.n);
    } else {
      carry = limbs_add_mixed(r.d, s.d, s.n, r.d, r.n);
      r.n = s.n;
    }
    if (carry != 0) r.d[r.n++] = carry;
  } else {
    limbs_sub_mixed(r.d, r.d, r.n, s.d, s.n);
    r.n = limbs_normalized(r.d, r.n);
  }
}

// [a, b) term by term: extending [a, j) by term j multiplies T by q(j) and adds or subtracts
// P(a, j + 1) (A + B j).
void sum_leaf(std::int64_t a, std::int64_t b, Number& p, Number& q, Number& t, Limb* tmp) {
  Limb f[5];
  p.d[0] = 1;
  p.n = 1;
  q.d[0] = 1;
  q.n = 1;
  t.n = 0;
  for (std::int64_t j = a; j < b; ++j) {
    if (j > 0) {
      scale(p, f, p_factors(j, f));
      scale(q, f, q_factors(j, f));
    }
    if (j > a) {
      scale(t, f, q_factors(j, f));
      shift_up(t, q_two_power);
    }
    Number term{tmp, 0};
    mul_u64(term, p, series_a + series_b * std::uint64_t(j));
    if (j == a) {
      limbs_copy(t.d, term.d, term.n);
      t.n = term.n;
    } else {
      add_or_sub(t, term, (j - a) % 2 == 0);
    }
  }
}

// The counted prime factors of P (`of_p`) or of Q of a range, from its terms.
void range_factors(const PrimeTables& primes, std::int64_t a, std::int64_t b, bool of_p, Exponents& out) {
  clear_exponents(out, primes);
  for (std::int64_t k = a > 0 ? a : 1; k < b; ++k) {
    std::uint32_t u = std::uint32_t(k);
    if (of_p) {
      add_factors(out, primes, 6 * u - 5, 1);
      add_factors(out, primes, 2 * u - 1, 1);
      add_factors(out, primes, 6 * u - 1, 1);
    } else {
      while (u % 2 == 0) u /= 2;
      add_factors(out, primes, u, 3);
      for (const std::uint32_t* f : q_odd_factors) add_power(out, primes, f[0], f[1]);
    }
  }
}

// x = x / d for d dividing x.
bool divide_out(Arena& arena, Number& x, const Limb* d, Size dn) {
  ArenaScope scope(arena);
  Size qn = x.n - dn + 1;
  Limb* quotient = arena.limbs(qn);
  if (quotient == nullptr || !divide_exact(arena, quotient, x.d, x.n, d, dn)) return false;
  x.n = limbs_normalized(quotient, qn);
  limbs_copy(x.d, quotient, x.n);
  return true;
}

// P1 and Q2 by their common factor g of counted primes, which their exponents tell: the
// range's P, Q and T all come out divided by g, which leaves Q / T as it was.
bool remove_common_factor(const Splitting& s, Exponents& p1f, Exponents& q2f, Number& p1, Number& q2) {
  ArenaScope scope(s.arena);
  Limb* g = nullptr;
  Size gn = 0;
  if (!remove_common(s.arena, p1f, q2f, s.primes, &g, &gn)) return false;
  return gn == 0 || (divide_out(s.arena, p1, g, gn) && divide_out(s.arena, q2, g, gn));
}

// P, Q and T of [a, b), and when pf or qf is given the exponents of P or of Q, which the
// range's parent needs for the factor it shares with its sibling: P of a left half, Q of a
// right half.  Ranges longer than removal_terms but the whole take that factor out of their
// halves; shorter ones, where it is small, count the exponents from the terms.
bool sum_range(const Splitting& s, std::int64_t a, std::int64_t b, bool need_p, Number& p, Number& q,
               Number& t, Exponents* pf, Exponents* qf, bool whole) {
  Arena& arena = s.arena;
  if (b - a <= leaf_terms) {
    Limb tmp[leaf_terms * 3 + 8];
    sum_leaf(a, b, p, q, t, tmp);
    if (pf != nullptr) range_factors(s.primes, a, b, true, *pf);
    if (qf != nullptr) range_factors(s.primes, a, b, false, *qf);
    return true;
  }
  std::int64_t m = (a + b) / 2;
  const bool removes = !whole && b - a > removal_terms;
  ArenaScope scope(arena);
  Number p1{arena.limbs(p_limbs(a, m)), 0}, q1{arena.limbs(q_limbs(a, m)), 0},
      t1{arena.limbs(t_limbs(a, m)), 0};
  Number p2{arena.limbs(p_limbs(m, b)), 0}, q2{arena.limbs(q_limbs(m, b)), 0},
      t2{arena.limbs(t_limbs(m, b)), 0};
  if (!p1.d || !q1.d || !t1.d || !p2.d || !q2.d || !t2.d) return false;
  Exponents none{nullptr}, p1f = none, q1f = none, p2f = none, q2f = none;
  if (removes) {
    p1f = new_exponents(arena, s.primes);
    q2f = new_exponents(arena, s.primes);
    if (qf != nullptr) q1f = new_exponents(arena, s.primes);
    if (pf != nullptr) p2f = new_exponents(arena, s.primes);
    if (!p1f.e || !q2f.e || (qf != nullptr && !q1f.e) || (pf != nullptr && !p2f.e)) return false;
  }
  if (!sum_range(s, a, m, true, p1, q1, t1, p1f.e ? &p1f : nullptr, q1f.e ? &q1f : nullptr, false) ||
      !sum_range(s, m, b, need_p, p2, q2, t2, p2f.e ? &p2f : nullptr, q2f.e ? &q2f : nullptr, false)) {
    return false;
  }
  if (removes && !remove_common_factor(s, p1f, q2f, p1, q2)) return false;

  // T = T1 Q2 +- P1 T2, with the powers of two of Q2 (one 2^15 per term) as a shift, and
  // Q = Q1 Q2, P = P1 P2: Q2 and P1 each take part in two products.
  if (!multiply_pair(arena, t.d, t1.d, t1.n, q.d, q1.d, q1.n, q2.d, q2.n)) return false;
  t.n = limbs_normalized(t.d, t1.n + q2.n);
  q.n = limbs_normalized(q.d, q1.n + q2.n);
  shift_up(t, Size(q_two_power) * Size(b - m));
  Number cross{arena.limbs(p1.n + t2.n), 0};
  if (cross.d == nullptr) return false;
  if (need_p) {
    if (!multiply_pair(arena, cross.d, t2.d, t2.n, p.d, p2.d, p2.n, p1.d, p1.n)) return false;
    p.n = limbs_normalized(p.d, p1.n + p2.n);
  } else if (!multiply(arena, cross.d, p1.d, p1.n, t2.d, t2.n)) {
    return false;
  }
  cross.n = limbs_normalized(cross.d, p1.n + t2.n);
  add_or_sub(t, cross, (m - a) % 2 == 0);
  if (removes) {
    if (pf != nullptr) add_exponents(*pf, p1f, p2f, s.primes);
    if (qf != nullptr) add_exponents(*qf, q1f, q2f, s.primes);
  } else {
    if (pf != nullptr) range_factors(s.primes, a, b, true, *pf);
    if (qf != nullptr) range_factors(s.primes, a, b, false, *qf);
  }
  return true;
}

}  // namespace

bool chudnovsky_sum(Arena& arena, std::int64_t terms, SeriesSum* out) {
  Number q{arena.limbs(q_limbs(0, terms)), 0};
  Number t{arena.limbs(t_limbs(0, terms)), 0};
  if (q.d == nullptr || t.d == nullptr) return false;
  ArenaScope scope(arena);
  // The factors of the terms, 6k - 5, 2k - 1, 6k - 1 and k for k < terms, with the primes below
  // counted_primes_below counted: those divide some k of a q(k) to a range's right.
  PrimeTables primes;
  std::uint32_t counted = std::uint32_t(terms < counted_primes_below ? terms : counted_primes_below);
  if (!primes.build(arena, std::uint32_t(6 * terms), counted)) return false;
  // P of the whole range is never used, but a range short enough for one leaf forms it.
  Number p{arena.limbs(terms <= leaf_terms ? p_limbs(0, terms) : 1), 0};
  if (p.d == nullptr ||
      !sum_range(Splitting{arena, primes}, 0, terms, false, p, q, t, nullptr, nullptr, true)) {
    return false;
  }
  *out = SeriesSum{q.d, q.n, Size(q_two_power) * Size(terms - 1), t.d, t.n};
  return true;
}

}  // namespace mantis
