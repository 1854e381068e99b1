// Reciprocal and inverse square root by Newton's iteration, doubling the precision at each
// step so that the whole costs about as much as two products at the final length.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// For a of n limbs with its top bit set, x (n + 1 limbs) with a x < B^2n <= a (x + 2),
// where B = 2^limb_bits.  x must not overlap a.
bool reciprocal(Arena& arena, Limb* x, const Limb* a, Size n);

// r (n limbs) within 3 of a B^n / b, for n-limb a < b with b's top bit set; r may be a.
bool divide(Arena& arena, Limb* r, const Limb* a, const Limb* b, Size n);

// y (p >= 2 limbs) with |y / B^p - 1 / sqrt(c)| <= B^-(p - 1) / sqrt(c), for 2 <= c < 2^20.
bool inverse_sqrt(Arena& arena, Limb* y, Size p, Limb c);

}  // namespace mantis
