// Products of natural numbers: schoolbook for short operands, Karatsuba in the middle range
// and a number-theoretic transform for long ones.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// Below these operand lengths (in limbs) the simpler method is faster.
constexpr Size karatsuba_threshold = 28;
constexpr Size karatsuba_square_threshold = 40;

// r (an + bn limbs) = a * b with an, bn >= 1.  r must not overlap a or b.  Returns false when
// the scratch memory could not be had; r is then undefined.
bool multiply(Arena& arena, Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
// r (2n limbs) = a * a.
bool square(Arena& arena, Limb* r, const Limb* a, Size n);

}  // namespace mantis
