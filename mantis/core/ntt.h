// Multiplication of long numbers through number-theoretic transforms modulo three primes
// just below a quarter of the limb range, joined again by the Chinese remainder theorem.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// Below this length of the shorter factor (in limbs) Karatsuba is always faster.
constexpr Size ntt_threshold = 1000;

// What the transforms of a product of `limbs` limbs cost, in units of n log2 n for the padded
// length n; HUGE_VAL when the product is longer than the primes allow.
double ntt_cost(Size limbs);

// True when the transform is the fastest way to form an an-by-bn product (an >= bn) and the
// product fits the longest transform the primes allow.
bool ntt_worthwhile(Size an, Size bn);

// r (an + bn limbs) = a * b; r must not overlap a or b.  False when memory ran out.
bool ntt_multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
bool ntt_square(Arena& arena, Limb* r, const Limb* a, Size n);

// r1 = a1 * b and r2 = a2 * b with the transforms of b made once.
bool ntt_multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                       const Limb* b, Size bn);

}  // namespace mantis
