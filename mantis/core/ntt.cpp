#include "ntt.h"

#include <algorithm>
#include <cmath>

#include "natural.h"

namespace mantis {

namespace {

// Each prime p = 3 c 2^k + 1 lies between R/6 and R/4 (R = 2^limb_bits): below R/4 the lazy
// Montgomery arithmetic keeps every value under 2p, and above R/6 one limb reduces to under
// 2p with two subtractions.  Their product exceeds every coefficient of a product (see
// Layout), so each is recovered exactly.  Since 3 divides p - 1, a transform may be three times
// a power of two long as well, which with the choice of the coefficients' width lets a product
// fill its transform closely.
struct TransformPrime {
  Limb p;
  Limb generator;   // a primitive root modulo p
  int two_adicity;  // largest k with 2^k dividing p - 1
};

#if MANTIS_LIMB_BITS == 64
constexpr TransformPrime primes[3] = {
    {0x3fffc00000000001ull, 11, 46},
    {0x3fff840000000001ull, 19, 42},
    {0x3fff810000000001ull, 5, 40},
};
constexpr int max_log_length = 30;
#else
constexpr TransformPrime primes[3] = {
    {943718401u, 7, 22},
    {918552577u, 5, 22},
    {880803841u, 26, 23},
};
constexpr int max_log_length = 22;
#endif
static_assert(max_log_length <= primes[0].two_adicity && max_log_length <= primes[1].two_adicity &&
                  max_log_length <= primes[2].two_adicity,
              "every prime has roots of unity of the longest transform's order");
static_assert((primes[0].p - 1) % 3 == 0 && (primes[1].p - 1) % 3 == 0 && (primes[2].p - 1) % 3 == 0,
              "every prime has cube roots of unity");

// Transforms of three times a power of two start at this power: below it the plain power of
// two costs too little to matter.
constexpr int min_log_radix3 = 5;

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
  // The butterflies: (a, b) to (a + b, (a - b) w) in frequency, its inverse (a - b w', a + b w')
  // for w' = -w^-1, and (a + b, a - b) for the root 1.
  void forward_pair(Limb& a, Limb& b, Limb w) const {
    Limb x = a;
    a = fold(x + b);
    b = mul(x - b + twice_p, w);
  }
  void inverse_pair(Limb& a, Limb& b, Limb w) const {
    Limb x = a, t = mul(b, w);
    a = fold(x - t + twice_p);
    b = fold(x + t);
  }
  void unit_pair(Limb& a, Limb& b) const {
    Limb x = a;
    a = fold(x + b);
    b = fold(x - b + twice_p);
  }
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

// A transform length: m = 2^k, times three when `three`.
struct Length {
  Size m;
  bool three;
  Size n() const { return three ? 3 * m : m; }
};

constexpr int bit_length(Wide v) { return v == 0 ? 0 : 1 + bit_length(v >> 1); }

// The largest k with 2^k <= p0 p1 p2, whose top two limbs are (p0 p1 p2) >> limb_bits.
constexpr int product_log2() {
  const Wide p01 = wide_mul(primes[0].p, primes[1].p);
  const Wide low = wide_mul(wide_low(p01), primes[2].p);
  const Wide high = wide_mul(wide_high(p01), primes[2].p) + wide_high(low);
  return limb_bits + bit_length(high) - 1;
}
// Every coefficient of a product stays below 2^modulus_bits, so below the primes' product.
constexpr int modulus_bits = product_log2();
static_assert(modulus_bits + limb_bits <= 4 * limb_bits - 2,
              "a coefficient's sum and its place fit four limbs");

// How a product is cut for the transforms: coefficients of `bits` bits, up to two limbs, so
// that the coefficients of the product, each a sum of at most `shorter` products of two
// coefficients, stay below the primes' product.  The wider the coefficients, the fewer the
// points: the width is chosen for each product so that its coefficients just fill a length.
struct Layout {
  Length len;
  int bits;
};

bool coefficients_fit(int bits, Size shorter) { return 2 * bits + log2_length(shorter) <= modulus_bits; }

Size coefficients(Size limbs, int bits) { return (limbs * limb_bits + bits - 1) / bits; }

// Calls try_length(len) for every length that the primes allow, shortest first, until it
// returns true; false when none did.
template <typename TryLength>
bool each_length(TryLength try_length) {
  for (int k = 1; k <= max_log_length; ++k) {  // a transform has two points at least
    // 3 2^(k-2) lies between 2^(k-1) and 2^k.
    if (k - 2 >= min_log_radix3 && try_length(Length{Size(1) << (k - 2), true})) return true;
    if (try_length(Length{Size(1) << k, false})) return true;
  }
  return false;
}

// The shortest layout for a product of an-limb and bn-limb factors; len.m = 0 when none fits.
Layout product_layout(Size an, Size bn) {
  Layout found{{0, false}, 0};
  each_length([&](const Length& len) {
    const Size points = len.n();
    const Size total = (an + bn) * limb_bits;
    if (total > 2 * limb_bits * points) return false;
    int bits = int(total / (points + 1));
    if (bits < 1) bits = 1;
    // Each factor's count of coefficients rounds up by less than one.
    while (coefficients(an, bits) + coefficients(bn, bits) - 1 > points) ++bits;
    auto fits = [an, bn](int b) {
      return coefficients_fit(b, std::min(coefficients(an, b), coefficients(bn, b)));
    };
    if (bits > 2 * limb_bits || !fits(bits)) return false;
    // A limb a coefficient, where the length allows it, loads without cutting limbs.
    if (bits < limb_bits && fits(limb_bits)) bits = limb_bits;
    found = Layout{len, bits};
    return true;
  });
  return found;
}

// The shortest layout of a cyclic product modulo 2^(bits n) - 1 for n points with bits n a
// multiple of the limb and at least min_limbs limbs; len.m = 0 when none fits.  Every
// coefficient of a cyclic product may sum n products.
Layout cyclic_layout(Size min_limbs) {
  Layout found{{0, false}, 0};
  each_length([&](const Length& len) {
    const Size points = len.n();
    if (points % limb_bits != 0) return false;
    int bits = int((min_limbs * limb_bits + points - 1) / points);
    if (bits > 2 * limb_bits || !coefficients_fit(bits, points)) return false;
    found = Layout{len, bits};
    return true;
  });
  return found;
}

// What a length's transforms cost, in units of one butterfly's share per point: n log2 n, where
// the stage of three counts as two stages of two.
double transform_cost(const Length& l) {
  int k = log2_length(l.m);
  return double(l.n()) * (l.three ? k + 2 : k);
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

// The stages take the field by value: a copy that no store through a limb pointer can change
// keeps its constants in registers.

// One stage of decimation in frequency: blocks of 2m, each pair (j, j + m) of a block turned by
// the 2m-th root's power w[j].
void forward_stage(const Field f, Limb* x, Size n, Size m, const Limb* w) {
  for (Limb* lo = x; lo < x + n; lo += 2 * m) {
    for (Size j = 0; j < m; ++j) f.forward_pair(lo[j], lo[j + m], w[j]);
  }
}

// Decimation in frequency, all stages but the last (whose root is 1): natural order in,
// values kept under 2p.  Two stages (m and m/2) go in one pass over the values, which halves
// the loads and stores.
void forward_upper(const Field f, Limb* x, Size n, const Limb* roots) {
  Size m = n / 2;
  for (; m >= 4; m /= 4) {
    const Limb* w = roots + m;      // stage m
    const Limb* v = roots + m / 2;  // stage m/2
    const Size q = m / 2;
    for (Limb* b = x; b < x + n; b += 2 * m) {
      for (Size j = 0; j < q; ++j) {
        Limb y0 = b[j], y1 = b[j + q], y2 = b[j + m], y3 = b[j + m + q];
        f.forward_pair(y0, y2, w[j]);
        f.forward_pair(y1, y3, w[j + q]);
        f.forward_pair(y0, y1, v[j]);
        f.forward_pair(y2, y3, v[j]);
        b[j] = y0, b[j + q] = y1, b[j + m] = y2, b[j + m + q] = y3;
      }
    }
  }
  if (m == 2) forward_stage(f, x, n, m, roots + m);
}

// The whole transform: bit-reversed order out.
void forward(const Field f, Limb* x, Size n, const Limb* roots) {
  forward_upper(f, x, n, roots);
  for (Size i = 0; i < n; i += 2) f.unit_pair(x[i], x[i + 1]);
}

// One inverse stage of blocks of 2m, the exact inverse of forward_stage: w^-j = -w^(m-j) for
// the 2m-th root w, so the butterfly takes b w^(m-j) with its sign turned round.
void inverse_stage(const Field f, Limb* x, Size n, Size m, const Limb* w) {
  for (Limb* lo = x; lo < x + n; lo += 2 * m) {
    f.unit_pair(lo[0], lo[m]);
    for (Size j = 1; j < m; ++j) f.inverse_pair(lo[j], lo[j + m], w[m - j]);
  }
}

// The exact inverse of forward_upper's stages in reverse order: the inverse transform (times
// n) once its first stage, whose root is 1, is done; natural order out, values under 2p.  Two
// stages (m and 2m) go in one pass, as forward.
void inverse_upper(const Field f, Limb* x, Size n, const Limb* roots) {
  Size m = 2;
  for (; 4 * m <= n; m *= 4) {
    const Limb* w = roots + m;      // stage m: blocks of 2m
    const Limb* u = roots + 2 * m;  // stage 2m: blocks of 4m
    for (Limb* b = x; b < x + n; b += 4 * m) {
      Limb y0 = b[0], y1 = b[m], y2 = b[2 * m], y3 = b[3 * m];
      f.unit_pair(y0, y1);
      f.unit_pair(y2, y3);
      f.unit_pair(y0, y2);
      f.inverse_pair(y1, y3, u[m]);
      b[0] = y0, b[m] = y1, b[2 * m] = y2, b[3 * m] = y3;
      for (Size j = 1; j < m; ++j) {
        y0 = b[j], y1 = b[j + m], y2 = b[j + 2 * m], y3 = b[j + 3 * m];
        f.inverse_pair(y0, y1, w[m - j]);
        f.inverse_pair(y2, y3, w[m - j]);
        // Stage 2m pairs them at indexes j and j + m of its block.
        f.inverse_pair(y0, y2, u[2 * m - j]);
        f.inverse_pair(y1, y3, u[m - j]);
        b[j] = y0, b[j + m] = y1, b[j + 2 * m] = y2, b[j + 3 * m] = y3;
      }
    }
  }
  if (m < n) inverse_stage(f, x, n, m, roots + m);
}

// The roots for a transform of length 3m: the table of the three parts (length m), then w^j for
// the primitive 3m-th root w, j < m, and the cube root of unity u = w^m and its square.  The
// inverse takes w^-j = u^2 w^(m-j) from the same table: 2m limbs in all.
struct Radix3Roots {
  const Limb* up;
  Limb cube;
  Limb cube_squared;
};

Radix3Roots fill_radix3_roots(const Field& f, const TransformPrime& prime, Limb* table, Size m) {
  fill_roots(f, prime, table, m);
  Limb* up = table + m;
  Limb w = f.power(f.to_mont(prime.generator), std::uint64_t((prime.p - 1) / Limb(3 * m)));
  up[0] = f.one;
  for (Size j = 1; j < m; ++j) up[j] = f.mul(up[j - 1], w);
  for (Size j = 0; j < m; ++j) up[j] = f.canonical(f.canonical(up[j]));
  Limb cube = f.canonical(f.canonical(f.mul(up[m - 1], w)));
  return Radix3Roots{up, cube, f.canonical(f.canonical(f.mul(cube, cube)))};
}

// The first stage of a transform of length 3m (decimation in frequency): a, b, c = x[j],
// x[j + m], x[j + 2m] become a + b + c, (a + u b + u^2 c) w^j and (a + u^2 b + u c) w^2j for the
// cube root u, which with u^2 = -1 - u take one product u (b - c).  Each third then takes a
// transform of length m.  Values under 2p in and out.
void forward_radix3(const Field f, Limb* x, Size m, const Radix3Roots& r) {
  Limb* x1 = x + m;
  Limb* x2 = x1 + m;
  for (Size j = 0; j < m; ++j) {
    Limb a = x[j], b = x1[j], c = x2[j];
    Limb u = f.mul(b - c + f.twice_p, r.cube);
    Limb ac = f.fold(a - c + f.twice_p), ab = f.fold(a - b + f.twice_p);
    x[j] = f.fold(f.fold(a + b) + c);
    Limb w = r.up[j];
    x1[j] = f.mul(f.fold(ac + u), w);
    x2[j] = f.mul(f.fold(ab - u + f.twice_p), f.mul(w, w));
  }
}

// Its inverse (times 3), after the inverse transforms of the thirds: with y1, y2 taken times
// w^-j and w^-2j and v = u (y1 - y2), the values are y0 + y1 + y2, y0 - y1 - v and y0 - y2 + v.
void inverse_radix3(const Field f, Limb* x, Size m, const Radix3Roots& r) {
  Limb* x1 = x + m;
  Limb* x2 = x1 + m;
  for (Size j = 0; j < m; ++j) {
    Limb w = j == 0 ? f.one : f.canonical(f.canonical(f.mul(r.cube_squared, r.up[m - j])));
    Limb y0 = x[j], y1 = f.mul(x1[j], w), y2 = f.mul(x2[j], f.mul(w, w));
    Limb v = f.mul(y1 - y2 + f.twice_p, r.cube);
    x[j] = f.fold(f.fold(y0 + y1) + y2);
    x1[j] = f.fold(f.fold(y0 - y1 + f.twice_p) - v + f.twice_p);
    x2[j] = f.fold(f.fold(y0 - y2 + f.twice_p) + v);
  }
}

// The coefficients of a (an limbs), `bits` bits each, reduced below 2p; zeros after them up
// to n.  A limb reduces below 2p with two folds (R < 6p), the bits above it through one
// product by R mod p.
void load(const Field f, Limb* x, Size n, const Limb* a, Size an, int bits) {
  const Size count = coefficients(an, bits);
  if (bits == limb_bits) {
    for (Size i = 0; i < an; ++i) x[i] = f.fold(f.fold(a[i]));
    limbs_zero(x + count, n - count);
    return;
  }
  const Limb low_mask = bits >= limb_bits ? limb_max : Limb(Limb(1) << bits) - 1;
  const Limb high_mask = bits > limb_bits ? Limb(Limb(1) << (bits - limb_bits)) - 1 : 0;
  // Coefficient j from the three limbs from its first bit's; past a's end they read as zeros.
  auto coefficient = [&](Size pos, Limb w0, Limb w1, Limb w2) {
    const int s = int(pos % limb_bits);
    // w >> s joined with the next limb's bits above; two shifts keep each below the width.
    auto join = [s](Limb w, Limb next) { return (w >> s) | ((next << 1) << (limb_bits - 1 - s)); };
    Limb v = f.fold(f.fold(join(w0, w1) & low_mask));
    if (high_mask != 0) v = f.fold(v + f.mul(join(w1, w2) & high_mask, f.r2));
    return v;
  };
  Size j = 0, pos = 0;
  for (; j < count && pos / limb_bits + 2 < an; ++j, pos += bits) {
    const Limb* w = a + pos / limb_bits;
    x[j] = coefficient(pos, w[0], w[1], w[2]);
  }
  auto at = [a, an](Size i) { return i < an ? a[i] : Limb(0); };
  for (; j < count; ++j, pos += bits) {
    const Size q = pos / limb_bits;
    x[j] = coefficient(pos, a[q], at(q + 1), at(q + 2));
  }
  limbs_zero(x + count, n - count);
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
  int bits;
};

// The transform of a block of m values after its first stages (forward_upper): the last forward
// stage, the pointwise product with fb (or the square, times scale) and the first inverse stage
// in one pass over each pair (both stages' root is 1); then the rest of the inverse.
void multiply_block(const Field f, Limb* out, const Limb* fb, Size m, const Limb* roots, Limb scale) {
  forward_upper(f, out, m, roots);
  for (Size j = 0; j < m; j += 2) {
    Limb s = out[j], d = out[j + 1];
    f.unit_pair(s, d);
    if (fb != nullptr) {
      s = f.mul(s, fb[j]);
      d = f.mul(d, fb[j + 1]);
    } else {
      s = f.mul(f.mul(s, s), scale);
      d = f.mul(f.mul(d, d), scale);
    }
    f.unit_pair(s, d);
    out[j] = s;
    out[j + 1] = d;
  }
  inverse_upper(f, out, m, roots);
}

// roots holds len.n() limbs, or 2m for a length 3m.
void convolve(const TransformPrime& prime, const Convolution& c, Limb* fb, Limb* roots, const Length& len) {
  Field f(prime.p);
  const Size n = len.n(), m = len.m;
  const int parts = len.three ? 3 : 1;
  Radix3Roots r3{nullptr, 0, 0};
  if (len.three) {
    r3 = fill_radix3_roots(f, prime, roots, m);
  } else {
    fill_roots(f, prime, roots, m);
  }
  // n^-1 R^2 undoes the R^-1 of a pointwise product and the factor n of the inverse
  // transform; for a common factor b it is applied once, to b.
  Limb scale = f.power(f.to_mont(Limb(n % Size(prime.p))), std::uint64_t(prime.p - 2));
  scale = f.canonical(f.canonical(f.mul(scale, f.r2)));
  if (c.b != nullptr) {
    load(f, fb, n, c.b, c.bn, c.bits);
    for (Size j = 0, nb = coefficients(c.bn, c.bits); j < nb; ++j) fb[j] = f.mul(fb[j], scale);
    if (len.three) forward_radix3(f, fb, m, r3);
    for (int k = 0; k < parts; ++k) forward(f, fb + k * m, m, roots);
  }
  for (int i = 0; i < c.count; ++i) {
    Limb* out = c.out[i];
    load(f, out, n, c.a[i], c.an[i], c.bits);
    if (len.three) forward_radix3(f, out, m, r3);
    for (int k = 0; k < parts; ++k) {
      multiply_block(f, out + k * m, c.b != nullptr ? fb + k * m : nullptr, m, roots, scale);
    }
    if (len.three) inverse_radix3(f, out, m, r3);
    for (Size j = 0; j < n; ++j) out[j] = f.canonical(f.canonical(out[j]));
  }
}

// Garner's method: the coefficient with residues r0, r1, r2 is x = v0 + v1 p0 + v2 p0 p1 with
//   v1 = (r1 - v0) / p0 mod p1,  v2 = (r2 - v0 - v1 p0) / (p0 p1) mod p2,
// given as v1 p0 + v0 and the two limbs of v2 p0 p1.
struct Garner {
  Field f1{primes[1].p}, f2{primes[2].p};
  // Montgomery-form constants, so that one reduction applies each.
  Limb inv_p0 = f1.power(f1.to_mont(primes[0].p % primes[1].p), std::uint64_t(primes[1].p - 2));
  Limb inv_p0p1 =
      f2.power(f2.mul(f2.to_mont(primes[0].p % primes[2].p), f2.to_mont(primes[1].p % primes[2].p)),
               std::uint64_t(primes[2].p - 2));
  Limb p0_inv_p0p1 = f2.mul(f2.to_mont(primes[0].p % primes[2].p), inv_p0p1);
  Wide p0p1 = wide_mul(primes[0].p, primes[1].p);

  struct Parts {
    Wide t, u, w;  // x = t + u + w B
  };
  // Residues are below p, and p0 > p1 > p2 with p0 < 2 p2.
  Parts operator()(Limb r0, Limb r1, Limb r2) const {
    const Limb p0 = primes[0].p, p1 = primes[1].p, p2 = primes[2].p;
    Limb v0 = r0;
    Limb v1 = f1.canonical(f1.fold(f1.mul(r1 + 2 * p1 - v0, inv_p0)));
    // (r2 - v0) / (p0 p1) - v1 p0 / (p0 p1), each term under 2 p2
    Limb a = f2.mul(r2 + 2 * p2 - v0, inv_p0p1);
    Limb b = f2.mul(v1, p0_inv_p0p1);
    Limb v2 = f2.canonical(f2.fold(a - b + f2.twice_p));
    return Parts{wide_mul(v1, p0) + v0, wide_mul(v2, wide_low(p0p1)), wide_mul(v2, wide_high(p0p1))};
  }
};

// Where the recombined coefficients go: rn limbs, and when cyclic everything from rn limbs up
// added in again from the bottom (modulo B^rn - 1).
struct Output {
  Limb* r;
  Size rn;
  bool cyclic;
  // The limbs from `base` up that are left after the coefficients: stored, or when cyclic
  // those from rn up added in at the bottom (B^rn = 1, and a carry out of the top goes there too).
  void finish(Size base, const Limb* rest, int count) const {
    Limb over[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k, ++base) {
      if (base < rn) {
        r[base] = rest[k];
      } else if (cyclic) {
        over[base - rn] = rest[k];
      }
    }
    if (base < rn) limbs_zero(r + base, rn - base);
    if (cyclic) limbs_add_cyclic(r, rn, over, 4, 0);
  }
};

// Joins the three residue vectors into the product: coefficient i is added at bit i bits.
void recombine(const Output& out, const Limb* const res[3], Size terms, int bits) {
  const Garner garner;
  if (bits == limb_bits) {
    // A limb a coefficient: two limbs carry into the next.
    Limb c0 = 0, c1 = 0;
    for (Size i = 0; i < terms; ++i) {
      Garner::Parts x = garner(res[0][i], res[1][i], res[2][i]);
      Wide x0s = Wide(wide_low(x.t)) + wide_low(x.u) + c0;
      Wide x1s = Wide(wide_high(x.t)) + wide_high(x.u) + wide_low(x.w) + c1 + wide_high(x0s);
      out.r[i] = wide_low(x0s);
      c0 = wide_low(x1s);
      c1 = wide_high(x.w) + wide_high(x1s);
    }
    const Limb rest[2] = {c0, c1};
    out.finish(terms, rest, 2);
    return;
  }
  // The sum so far from limb `base` up: below 2^(modulus_bits + 1) times the last
  // coefficient's place, so four limbs hold it.  A coefficient is at most two limbs past the
  // one before.
  Limb a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  Size base = 0;
  Size pos = 0;
  for (Size i = 0; i < terms; ++i, pos += bits) {
    Garner::Parts x = garner(res[0][i], res[1][i], res[2][i]);
    Wide x0s = Wide(wide_low(x.t)) + wide_low(x.u);
    Wide x1s = Wide(wide_high(x.t)) + wide_high(x.u) + wide_low(x.w) + wide_high(x0s);
    const Limb x0 = wide_low(x0s), x1 = wide_low(x1s), x2 = Limb(wide_high(x.w) + wide_high(x1s));
    const Size q = pos / limb_bits;
    const int s = int(pos % limb_bits);
    if (q - base == 1) {
      out.r[base] = a0;
      a0 = a1, a1 = a2, a2 = a3, a3 = 0;
    } else if (q - base == 2) {
      out.r[base] = a0;
      out.r[base + 1] = a1;
      a0 = a2, a1 = a3, a2 = 0, a3 = 0;
    }
    base = q;
    // x 2^s in four limbs; two shifts keep each below the width.
    auto spill = [s](Limb v) { return (v >> 1) >> (limb_bits - 1 - s); };
    Wide sum = Wide(a0) + Limb(x0 << s);
    a0 = wide_low(sum);
    sum = Wide(a1) + (Limb(x1 << s) | spill(x0)) + wide_high(sum);
    a1 = wide_low(sum);
    sum = Wide(a2) + (Limb(x2 << s) | spill(x1)) + wide_high(sum);
    a2 = wide_low(sum);
    a3 += spill(x2) + wide_high(sum);
  }
  const Limb rest[4] = {a0, a1, a2, a3};
  out.finish(base, rest, 4);
}

// r[i] = a[i] * b for count products (b null: r[0] = a[0]^2) in the given layout; with
// cyclic_limbs != 0 modulo B^cyclic_limbs - 1, the layout's 2^(bits n) - 1.
bool transform_products(Arena& arena, Limb* const r[2], const Limb* const a[2], const Size an[2], int count,
                        const Limb* b, Size bn, const Layout& layout, Size cyclic_limbs) {
  const Length len = layout.len;
  if (len.m == 0) return false;  // ntt_worthwhile keeps callers below this
  const Size n = len.n();
  ArenaScope scope(arena);
  // The tables first: they may still fit the arena's current chunk, which the residues, often
  // longer than a chunk, would leave behind.
  Limb* roots = arena.limbs(len.three ? 2 * len.m : n);
  Limb* fb = b != nullptr ? arena.limbs(n) : roots;
  Limb* res = arena.limbs(3 * count * n);
  if (res == nullptr || roots == nullptr || fb == nullptr) return false;
  for (int k = 0; k < 3; ++k) {
    Convolution c{{res + (2 * k) * n, res + (2 * k + 1) * n},
                  {a[0], count == 2 ? a[1] : nullptr},
                  {an[0], count == 2 ? an[1] : 0},
                  count,
                  b,
                  bn,
                  layout.bits};
    if (count == 1) c.out[0] = res + k * n;
    convolve(primes[k], c, fb, roots, len);
  }
  const Size other = b != nullptr ? bn : an[0];
  for (int i = 0; i < count; ++i) {
    const Limb* parts[3];
    for (int k = 0; k < 3; ++k) parts[k] = count == 2 ? res + (2 * k + i) * n : res + k * n;
    if (cyclic_limbs != 0) {
      recombine(Output{r[i], cyclic_limbs, true}, parts, n, layout.bits);
    } else {
      Size terms = coefficients(an[i], layout.bits) + coefficients(other, layout.bits) - 1;
      recombine(Output{r[i], an[i] + other, false}, parts, terms, layout.bits);
    }
  }
  return true;
}

double layout_cost(const Layout& layout) { return layout.len.m == 0 ? HUGE_VAL : transform_cost(layout.len); }

}  // namespace

double ntt_cost(Size an, Size bn) { return layout_cost(product_layout(an, bn)); }

bool ntt_worthwhile(Size an, Size bn) {
  if (bn < ntt_threshold) return false;
  double transform = ntt_cost(an, bn);
  if (transform == HUGE_VAL) return false;
  return split_cost(an, bn) > transform;
}

double split_cost(Size an, Size bn) {
  // Measured costs on x86-64: Karatsuba and Toom-3 about (an / bn) bn^1.44 times 11 ns, the
  // transforms about 13.5 ns times n log2 n for n points.
  return double(an) / double(bn) * std::pow(double(bn), 1.44) / 1.2;
}

Size ntt_cyclic_limbs(Size min_limbs) {
  Layout layout = cyclic_layout(min_limbs);
  return layout.len.m == 0 ? 0 : layout.len.n() * layout.bits / limb_bits;
}

double ntt_cyclic_cost(Size limbs) { return layout_cost(cyclic_layout(limbs)); }

bool ntt_multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn) {
  Limb* const rs[2] = {r, nullptr};
  const Limb* const as[2] = {a, nullptr};
  const Size ans[2] = {an, 0};
  return transform_products(arena, rs, as, ans, 1, b, bn, product_layout(an, bn), 0);
}

bool ntt_square(Arena& arena, Limb* r, const Limb* a, Size n) {
  Limb* const rs[2] = {r, nullptr};
  const Limb* const as[2] = {a, nullptr};
  const Size ans[2] = {n, 0};
  return transform_products(arena, rs, as, ans, 1, nullptr, 0, product_layout(n, n), 0);
}

bool ntt_multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                       const Limb* b, Size bn) {
  Limb* const rs[2] = {r1, r2};
  const Limb* const as[2] = {a1, a2};
  const Size ans[2] = {a1n, a2n};
  return transform_products(arena, rs, as, ans, 2, b, bn, product_layout(a1n > a2n ? a1n : a2n, bn), 0);
}

bool ntt_multiply_cyclic(Arena& arena, Limb* r, Size n, const Limb* a, Size an, const Limb* b, Size bn) {
  Layout layout = cyclic_layout(n);
  if (layout.len.m == 0 || layout.len.n() * layout.bits != n * limb_bits) return false;
  Limb* const rs[2] = {r, nullptr};
  const Limb* const as[2] = {a, nullptr};
  const Size ans[2] = {an, 0};
  return transform_products(arena, rs, as, ans, 1, b, bn, layout, n);
}

}  // namespace mantis
