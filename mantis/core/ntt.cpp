#include "ntt.h"

#include <algorithm>
#include <cmath>

#include "natural.h"

namespace mantis {

namespace {

// Each prime p = c 2^k + 1 lies between R/6 and R/4 (R = 2^limb_bits): below R/4 the lazy
// Montgomery arithmetic keeps every value under 2p, and above R/6 one limb reduces to under
// 2p with two subtractions.  Their product exceeds n R^2 for every transform length n used,
// so each coefficient of the product is recovered exactly.
struct TransformPrime {
  Limb p;
  Limb generator;   // a primitive root modulo p
  int two_adicity;  // largest k with 2^k dividing p - 1
};

#if MANTIS_LIMB_BITS == 64
constexpr TransformPrime primes[3] = {
    {0x3fffc00000000001ull, 11, 46},
    {0x3fffbe0000000001ull, 3, 41},
    {0x3fff840000000001ull, 19, 42},
};
constexpr int max_log_length = 30;
#else
constexpr TransformPrime primes[3] = {
    {998244353u, 3, 23},
    {985661441u, 3, 22},
    {943718401u, 7, 22},
};
constexpr int max_log_length = 22;
#endif
static_assert(max_log_length <= primes[0].two_adicity && max_log_length <= primes[1].two_adicity &&
                  max_log_length <= primes[2].two_adicity,
              "every prime has roots of unity of the longest transform's order");

struct Field {
  Limb p;
  Limb twice_p;
  Limb neg_inv;  // -1/p modulo R
  Limb one;      // R mod p: 1 in Montgomery form
  Limb r2;       // R^2 mod p

  explicit Field(Limb prime) : p(prime), twice_p(2 * prime) {
    Limb inv = prime;  // correct to 3 bits for any odd prime; each step doubles that
    for (int i = 0; i < 6; ++i) inv *= Limb(2) - prime * inv;
    neg_inv = Limb(0) - inv;
    one = Limb((Wide(1) << limb_bits) % prime);
    r2 = Limb(Wide(wide_mul(one, one)) % prime);
  }

  // t / R mod p for t < p R, in [0, 2p).
  Limb reduce(Wide t) const {
    Limb m = wide_low(t) * neg_inv;
    return wide_high(t + wide_mul(m, p));
  }
  Limb mul(Limb a, Limb b) const { return reduce(wide_mul(a, b)); }
  // x - 2p when that is not negative, for x < 4p; without a branch, since the data is random.
  Limb fold(Limb x) const { return std::min(x, Limb(x - twice_p)); }
  Limb to_mont(Limb a) const { return mul(a, r2); }
  Limb canonical(Limb a) const { return std::min(a, Limb(a - p)); }
  Limb power(Limb base_mont, std::uint64_t e) const {
    Limb result = one;
    while (e != 0) {
      if (e & 1) result = mul(result, base_mont);
      base_mont = mul(base_mont, base_mont);
      e >>= 1;
    }
    return result;
  }
};

int log2_length(Size n) {
  int k = 0;
  while ((Size(1) << k) < n) ++k;
  return k;
}

// table[m + j] = w^j for the primitive 2m-th root w, for every power of two m < n, in
// Montgomery form and below p (so that a product with a value under 4p stays under pR).
// The inverse transform reads the same table: w^-j = -w^(m-j).
void fill_roots(const Field& f, const TransformPrime& prime, Limb* table, Size n) {
  if (n < 2) return;
  Size half = n / 2;
  Limb w = f.power(f.to_mont(prime.generator), std::uint64_t((prime.p - 1) / Limb(n)));
  // The top level by four interleaved chains of products, the lower ones by taking every
  // other root of the level above (w_2m^j = w_4m^2j).
  Limb* top = table + half;
  top[0] = f.one;
  for (Size j = 1; j < 4 && j < half; ++j) top[j] = f.mul(top[j - 1], w);
  if (half >= 4) {
    Limb w4 = f.mul(top[2], top[2]);
    for (Size j = 4; j < half; ++j) top[j] = f.mul(top[j - 4], w4);
  }
  for (Size j = 0; j < half; ++j) top[j] = f.canonical(f.canonical(top[j]));
  for (Size m = half / 2; m >= 1; m /= 2) {
    for (Size j = 0; j < m; ++j) table[m + j] = table[2 * m + 2 * j];
  }
}

// Decimation in frequency, all stages but the last (whose root is 1): natural order in,
// values kept under 2p.
void forward_upper(const Field& f, Limb* x, Size n, const Limb* roots) {
  for (Size m = n / 2; m >= 2; m /= 2) {
    const Limb* w = roots + m;
    for (Size start = 0; start < n; start += 2 * m) {
      Limb* lo = x + start;
      Limb* hi = lo + m;
      for (Size j = 0; j < m; ++j) {
        Limb a = lo[j], b = hi[j];
        lo[j] = f.fold(a + b);
        hi[j] = f.mul(a - b + f.twice_p, w[j]);
      }
    }
  }
}

// The whole transform: bit-reversed order out.
void forward(const Field& f, Limb* x, Size n, const Limb* roots) {
  forward_upper(f, x, n, roots);
  for (Size i = 0; i < n; i += 2) {
    Limb a = x[i], b = x[i + 1];
    x[i] = f.fold(a + b);
    x[i + 1] = f.fold(a - b + f.twice_p);
  }
}

// The exact inverse of forward_upper's stages in reverse order: the inverse transform (times
// n) once its first stage, whose root is 1, is done; natural order out, values under 2p.
void inverse_upper(const Field& f, Limb* x, Size n, const Limb* roots) {
  for (Size m = 2; m < n; m *= 2) {
    // w^-j = -w^(m-j) for the 2m-th root w: the butterfly takes t = b w^(m-j) with its sign
    // turned round.
    const Limb* w = roots + m;
    for (Size start = 0; start < n; start += 2 * m) {
      Limb* lo = x + start;
      Limb* hi = lo + m;
      Limb a0 = lo[0], b0 = hi[0];
      lo[0] = f.fold(a0 + b0);
      hi[0] = f.fold(a0 - b0 + f.twice_p);
      for (Size j = 1; j < m; ++j) {
        Limb a = lo[j];
        Limb t = f.mul(hi[j], w[m - j]);
        lo[j] = f.fold(a - t + f.twice_p);
        hi[j] = f.fold(a + t);
      }
    }
  }
}

// One limb reduces below 2p with two folds (R < 6p).
void load(const Field& f, Limb* x, Size n, const Limb* a, Size an) {
  for (Size i = 0; i < an; ++i) x[i] = f.fold(f.fold(a[i]));
  limbs_zero(x + an, n - an);
}

// One prime's share of up to two products with a common factor b: out[i] = a[i] * b (or
// a[0]^2 when b is null) as cyclic convolutions of length n, in canonical residues.  roots
// and fb hold n limbs each.
struct Convolution {
  Limb* out[2];
  const Limb* a[2];
  Size an[2];
  int count;
  const Limb* b;
  Size bn;
};

void convolve(const TransformPrime& prime, const Convolution& c, Limb* fb, Limb* roots, Size n) {
  Field f(prime.p);
  fill_roots(f, prime, roots, n);
  // n^-1 R^2 undoes the R^-1 of a pointwise product and the factor n of the inverse
  // transform; for a common factor b it is applied once, to b.
  Limb scale = f.power(f.to_mont(Limb(n % Size(prime.p))), std::uint64_t(prime.p - 2));
  scale = f.canonical(f.canonical(f.mul(scale, f.r2)));
  if (c.b != nullptr) {
    load(f, fb, n, c.b, c.bn);
    for (Size j = 0; j < c.bn; ++j) fb[j] = f.mul(fb[j], scale);
    forward(f, fb, n, roots);
  }
  for (int i = 0; i < c.count; ++i) {
    Limb* out = c.out[i];
    load(f, out, n, c.a[i], c.an[i]);
    forward_upper(f, out, n, roots);
    // In one pass over each pair: the last forward stage, the pointwise product and the
    // first inverse stage (both stages' root is 1).
    for (Size j = 0; j < n; j += 2) {
      Limb a = out[j], b = out[j + 1];
      Limb s = f.fold(a + b), d = f.fold(a - b + f.twice_p);
      if (c.b != nullptr) {
        s = f.mul(s, fb[j]);
        d = f.mul(d, fb[j + 1]);
      } else {
        s = f.mul(f.mul(s, s), scale);
        d = f.mul(f.mul(d, d), scale);
      }
      out[j] = f.fold(s + d);
      out[j + 1] = f.fold(s - d + f.twice_p);
    }
    inverse_upper(f, out, n, roots);
    for (Size j = 0; j < n; ++j) out[j] = f.canonical(f.canonical(out[j]));
  }
}

// Joins the three residue vectors into the product, carrying from one coefficient to the
// next (Garner's method): x = v0 + v1 p0 + v2 p0 p1 with
//   v1 = (r1 - v0) / p0 mod p1,  v2 = (r2 - v0 - v1 p0) / (p0 p1) mod p2.
void recombine(Limb* r, Size rn, const Limb* const res[3]) {
  const Limb p0 = primes[0].p, p1 = primes[1].p, p2 = primes[2].p;
  Field f1(p1), f2(p2);
  // Montgomery-form constants, so that one reduction applies each.
  const Limb inv_p0 = f1.power(f1.to_mont(p0 % p1), std::uint64_t(p1 - 2));
  const Limb inv_p0p1 = f2.power(f2.mul(f2.to_mont(p0 % p2), f2.to_mont(p1 % p2)), std::uint64_t(p2 - 2));
  const Limb p0_inv_p0p1 = f2.mul(f2.to_mont(p0 % p2), inv_p0p1);
  const Wide p0p1 = wide_mul(p0, p1);
  const Limb p0p1_lo = wide_low(p0p1), p0p1_hi = wide_high(p0p1);
  // Residues are below p, and p0 > p1 > p2 with p0 < 2 p2.
  Limb c0 = 0, c1 = 0;  // carry into the next coefficient, two limbs
  for (Size i = 0; i < rn; ++i) {
    Limb v0 = res[0][i];
    Limb v1 = f1.canonical(f1.fold(f1.mul(res[1][i] + 2 * p1 - v0, inv_p0)));
    // (r2 - v0) / (p0 p1) - v1 p0 / (p0 p1), each term under 2 p2
    Limb a = f2.mul(res[2][i] + 2 * p2 - v0, inv_p0p1);
    Limb b = f2.mul(v1, p0_inv_p0p1);
    Limb v2 = f2.canonical(f2.fold(a - b + f2.twice_p));
    Wide t = wide_mul(v1, p0) + v0;
    Wide u = wide_mul(v2, p0p1_lo);
    Wide w = wide_mul(v2, p0p1_hi);
    Wide x0s = Wide(wide_low(t)) + wide_low(u) + c0;
    Wide x1s = Wide(wide_high(t)) + wide_high(u) + wide_low(w) + c1 + wide_high(x0s);
    r[i] = wide_low(x0s);
    c0 = wide_low(x1s);
    c1 = wide_high(w) + wide_high(x1s);
  }
}

// r[i] = a[i] * b for count products (b null: r[0] = a[0]^2).
bool transform_products(Arena& arena, Limb* const r[2], const Limb* const a[2], const Size an[2], int count,
                        const Limb* b, Size bn) {
  Size longest = an[0];
  if (count == 2 && an[1] > longest) longest = an[1];
  Size n = Size(1) << log2_length(longest + (b != nullptr ? bn : an[0]));
  ArenaScope scope(arena);
  Limb* res = arena.limbs(3 * count * n);
  Limb* roots = arena.limbs(n);
  Limb* fb = b != nullptr ? arena.limbs(n) : roots;
  if (res == nullptr || roots == nullptr || fb == nullptr) return false;
  for (int k = 0; k < 3; ++k) {
    Convolution c{{res + (2 * k) * n, res + (2 * k + 1) * n},
                  {a[0], count == 2 ? a[1] : nullptr},
                  {an[0], count == 2 ? an[1] : 0},
                  count,
                  b,
                  bn};
    if (count == 1) c.out[0] = res + k * n;
    convolve(primes[k], c, fb, roots, n);
  }
  for (int i = 0; i < count; ++i) {
    const Limb* parts[3];
    for (int k = 0; k < 3; ++k) parts[k] = count == 2 ? res + (2 * k + i) * n : res + k * n;
    recombine(r[i], an[i] + (b != nullptr ? bn : an[0]), parts);
  }
  return true;
}

}  // namespace

bool ntt_worthwhile(Size an, Size bn) {
  if (bn < ntt_threshold) return false;
  int k = log2_length(an + bn);
  if (k > max_log_length) return false;
  // Measured costs on x86-64: Karatsuba and Toom-3 about (an / bn) bn^1.44 times 11 ns, the
  // transforms about 13.5 ns times n log2 n for the padded length n.
  double split = double(an) / double(bn) * std::pow(double(bn), 1.44);
  double transform = double(Size(1) << k) * k;
  return split > 1.2 * transform;
}

bool ntt_multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Limb* const rs[2] = {r, nullptr};
  const Limb* const as[2] = {a, nullptr};
  const Size ans[2] = {an, 0};
  return transform_products(arena, rs, as, ans, 1, b, bn);
}

bool ntt_square(Arena& arena, Limb* r, const Limb* a, Size n) {
  Limb* const rs[2] = {r, nullptr};
  const Limb* const as[2] = {a, nullptr};
  const Size ans[2] = {n, 0};
  return transform_products(arena, rs, as, ans, 1, nullptr, 0);
}

bool ntt_multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                       const Limb* b, Size bn) {
  Limb* const rs[2] = {r1, r2};
  const Limb* const as[2] = {a1, a2};
  const Size ans[2] = {a1n, a2n};
  return transform_products(arena, rs, as, ans, 2, b, bn);
}

}  // namespace mantis
