// Multiplication of long numbers through number-theoretic transforms modulo three primes
// just below a quarter of the limb range, joined again by the Chinese remainder theorem: the
// factors are cut into coefficients as wide as the primes allow (up to 83 bits with 64-bit
// limbs), and a product may be taken modulo B^n - 1, a cyclic convolution, at the cost of a
// transform of n limbs instead of the whole product's.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// Below this length of the shorter factor (in limbs) Karatsuba is always faster.
constexpr Size ntt_threshold = 1000;

// What the transforms of an an-by-bn product cost, in units of n log2 n for its n points;
// HUGE_VAL when the product is longer than the primes allow.
double ntt_cost(Size an, Size bn);
// What Karatsuba and Toom-3 cost for it, in the same units.
double split_cost(Size an, Size bn);

// True when the transform is the fastest way to form an an-by-bn product (an >= bn) and the
// product fits the longest transform the primes allow.
bool ntt_worthwhile(Size an, Size bn);

// r (an + bn limbs) = a * b; r must not overlap a or b.  False when memory ran out.
bool ntt_multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
bool ntt_square(Arena& arena, Limb* r, const Limb* a, Size n);

// r1 = a1 * b and r2 = a2 * b with the transforms of b made once.
bool ntt_multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                       const Limb* b, Size bn);

// The shortest n >= min_limbs for which a cyclic product modulo B^n - 1 has a transform of its
// own, and what it costs (as ntt_cost); 0 and HUGE_VAL when none fits the primes.
Size ntt_cyclic_limbs(Size min_limbs);
double ntt_cyclic_cost(Size limbs);
// r (n limbs) = a * b modulo B^n - 1 (b null: a * a) for an, bn <= n and n from
// ntt_cyclic_limbs; r is below B^n but may be B^n - 1 for 0.  False for another n or when
// memory ran out.
bool ntt_multiply_cyclic(Arena& arena, Limb* r, Size n, const Limb* a, Size an, const Limb* b, Size bn);

}  // namespace mantis
