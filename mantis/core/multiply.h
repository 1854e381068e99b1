// Products of natural numbers: schoolbook for short operands, Karatsuba in the middle range
// and a number-theoretic transform for long ones.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// Below these operand lengths (in limbs) the simpler method is faster.
constexpr Size karatsuba_threshold = 40;
constexpr Size karatsuba_square_threshold = 48;
constexpr Size toom3_threshold = 150;
// Below this length of the shorter factor a product modulo B^n - 1 is the whole product folded.
constexpr Size cyclic_threshold = 500;

// r (an + bn limbs) = a * b with an, bn >= 1.  r must not overlap a or b.  Returns false when
// the scratch memory could not be had; r is then undefined.
bool multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
// r (2n limbs) = a * a.
bool square(Arena& arena, Limb* r, const Limb* a, Size n);

// Products modulo B^n - 1, where a product is known to be close to a multiple of B^n or only
// its residue is wanted: mulmod_limbs gives the n >= min_limbs for factors of an and bn limbs
// (a length of a transform of its own where that is the faster way), and multiply_mod takes
// r (n limbs) = a * b modulo B^n - 1 for an, bn <= n (a == b: a square); r may be B^n - 1
// for 0.  r must not overlap a or b.
Size mulmod_limbs(Size min_limbs, Size an, Size bn);
bool multiply_mod(Arena& arena, Limb* r, Size n, const Limb* a, Size an, const Limb* b, Size bn);

// r1 = a1 * b and r2 = a2 * b, sharing the work on b where the method allows.
bool multiply_pair(Arena& arena, Limb* r1, const Limb* a1, Size a1n, Limb* r2, const Limb* a2, Size a2n,
                   const Limb* b, Size bn);

}  // namespace mantis
