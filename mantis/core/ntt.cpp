#include "ntt.h"

#include <algorithm>

#include "natural.h"

namespace mantis {

namespace {

// Each prime p = c 2^k + 1 lies between R/6 and R/4 (R = 2^limb_bits): below R/4 the lazy
// Montgomery arithmetic keeps every value under 2p, and above R/6 one limb reduces to under
// 2p with two subtractions.  Their product exceeds n R^2 for every transform length n used,
// so each coefficient of the product is recovered exactly.
struct PrimeSpec {
  Limb p;
  Limb generator;  // a primitive root modulo p
  int two_adicity; // largest k with 2^k dividing p - 1
};

#if MANTIS_LIMB_BITS == 64
constexpr PrimeSpec primes[3] = {
    {0x3fffc00000000001ull, 11, 46},
    {0x3fffbe0000000001ull, 3, 41},
    {0x3fff840000000001ull, 19, 42},
};
constexpr int max_log_length = 30;
#else
constexpr PrimeSpec primes[3] = {
    {998244353u, 3, 23},
    {985661441u, 3, 22},
    {943718401u, 7, 22},
};
constexpr int max_log_length = 22;
#endif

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
void fill_roots(const Field& f, const PrimeSpec& spec, Limb* table, Size n) {
  Limb g = f.to_mont(spec.generator);
  for (Size m = 1; m < n; m *= 2) {
    Limb w = f.power(g, std::uint64_t((spec.p - 1) / Limb(2 * m)));
    Limb x = f.one;
    for (Size j = 0; j < m; ++j) {
      table[m + j] = f.canonical(f.canonical(x));
      x = f.mul(x, w);
    }
  }
}

// Decimation in frequency: natural order in, bit-reversed order out, values kept under 2p.
void forward(const Field& f, Limb* x, Size n, const Limb* roots) {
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
  // The last stage's root is 1.
  for (Size i = 0; i < n; i += 2) {
    Limb a = x[i], b = x[i + 1];
    x[i] = f.fold(a + b);
    x[i + 1] = f.fold(a - b + f.twice_p);
  }
}

// The exact inverse of forward's stages in reverse order (times n): bit-reversed in, natural
// order out, values kept under 2p.
void inverse(const Field& f, Limb* x, Size n, const Limb* roots) {
  for (Size i = 0; i < n; i += 2) {
    Limb a = x[i], b = x[i + 1];
    x[i] = f.fold(a + b);
    x[i + 1] = f.fold(a - b + f.twice_p);
  }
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

void load(const Field& f, Limb* x, Size n, const Limb* a, Size an) {
  for (Size i = 0; i < an; ++i) {
    Limb v = a[i];
    if (v >= f.twice_p) v -= f.twice_p;
    if (v >= f.twice_p) v -= f.twice_p;
    x[i] = v;
  }
  limbs_zero(x + an, n - an);
}

// The cyclic convolution of a and b (or of a with itself when b is null) modulo one prime,
// in canonical residues; scratch holds n limbs when b is given.
void convolve(const PrimeSpec& spec, Limb* out, Limb* scratch, Limb* roots, Size n,
              const Limb* a, Size an, const Limb* b, Size bn) {
  Field f(spec.p);
  fill_roots(f, spec, roots, n);
  load(f, out, n, a, an);
  forward(f, out, n, roots);
  // Undoes the R^-1 of the pointwise product and the factor n of the inverse transform.
  Limb scale = f.power(f.to_mont(Limb(n % Size(spec.p))), std::uint64_t(spec.p - 2));
  scale = f.canonical(f.canonical(f.mul(scale, f.r2)));
  if (b != nullptr) {
    load(f, scratch, n, b, bn);
    forward(f, scratch, n, roots);
    for (Size i = 0; i < n; ++i) out[i] = f.mul(f.mul(out[i], scratch[i]), scale);
  } else {
    for (Size i = 0; i < n; ++i) out[i] = f.mul(f.mul(out[i], out[i]), scale);
  }
  inverse(f, out, n, roots);
  for (Size i = 0; i < n; ++i) out[i] = f.canonical(f.canonical(out[i]));
}

// Joins the three residue vectors into the product, carrying from one coefficient to the
// next (Garner's method).
void recombine(Limb* r, Size rn, const Limb* const res[3]) {
  Field f1(primes[1].p), f2(primes[2].p);
  const Limb p0 = primes[0].p, p1 = primes[1].p;
  // Constants in Montgomery form, so that one multiplication applies them.
  const Limb p2 = primes[2].p;
  const Limb inv_p0_mod_p1 = f1.power(f1.to_mont(p0 % p1), std::uint64_t(p1 - 2));
  const Limb p0_mod_p2 = f2.to_mont(p0 % p2);
  const Limb inv_p0p1_mod_p2 =
      f2.power(f2.mul(f2.to_mont(p0 % p2), f2.to_mont(p1 % p2)), std::uint64_t(p2 - 2));
  const Wide p0p1 = wide_mul(p0, p1);
  const Limb p0p1_lo = wide_low(p0p1), p0p1_hi = wide_high(p0p1);

  Limb c0 = 0, c1 = 0;  // carry into the next coefficient, two limbs
  for (Size i = 0; i < rn; ++i) {
    Limb v0 = res[0][i];
    Limb v0_1 = v0 >= p1 ? v0 - p1 : v0;
    Limb v1 = f1.canonical(f1.canonical(f1.mul(res[1][i] + p1 - v0_1, inv_p0_mod_p1)));
    Limb v0_2 = v0 >= p2 ? v0 - p2 : v0;
    Limb both = f2.canonical(f2.canonical(f2.mul(v1, p0_mod_p2))) + v0_2;
    if (both >= p2) both -= p2;
    Limb diff = res[2][i] >= both ? res[2][i] - both : res[2][i] + p2 - both;
    Limb v2 = f2.canonical(f2.canonical(f2.mul(diff, inv_p0p1_mod_p2)));
    // x = v0 + v1 p0 + v2 p0 p1, plus the carry.
    Wide t = wide_mul(v1, p0) + v0;
    Wide u = wide_mul(v2, p0p1_lo);
    Wide w = wide_mul(v2, p0p1_hi);
    Wide x0s = Wide(wide_low(t)) + wide_low(u);
    Wide x1s = Wide(wide_high(t)) + wide_high(u) + wide_low(w) + wide_high(x0s);
    Limb x0 = wide_low(x0s);
    Limb x1 = wide_low(x1s);
    Limb x2 = wide_high(w) + wide_high(x1s);
    Wide s0 = Wide(x0) + c0;
    Wide s1 = Wide(x1) + c1 + wide_high(s0);
    r[i] = wide_low(s0);
    c0 = wide_low(s1);
    c1 = x2 + wide_high(s1);
  }
}

bool transform_product(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Size rn = an + bn;  // for a square, bn is an and b is null
  Size n = Size(1) << log2_length(rn);
  ArenaScope scope(arena);
  Limb* res = arena.limbs(3 * n);
  Limb* roots = arena.limbs(n);
  Limb* scratch = b != nullptr ? arena.limbs(n) : roots;
  if (res == nullptr || roots == nullptr || scratch == nullptr) return false;
  const Limb* parts[3];
  for (int k = 0; k < 3; ++k) {
    convolve(primes[k], res + k * n, scratch, roots, n, a, an, b, bn);
    parts[k] = res + k * n;
  }
  recombine(r, rn, parts);
  return true;
}

}  // namespace

bool ntt_worthwhile(Size an, Size bn) {
  return bn >= ntt_threshold && log2_length(an + bn) <= max_log_length;
}

bool ntt_multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  return transform_product(arena, r, a, an, b, bn);
}

bool ntt_square(Arena& arena, Limb* r, const Limb* a, Size n) {
  return transform_product(arena, r, a, n, nullptr, n);
}

}  // namespace mantis
