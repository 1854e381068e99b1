// Operations on natural numbers held as limb vectors, least significant limb first.  A
// vector of n limbs is written (p, n).  Results may share memory with an operand only where
// a function says so.
#pragma once
#include "limb.h"

namespace mantis {

void limbs_zero(Limb* r, Size n);
void limbs_copy(Limb* r, const Limb* a, Size n);  // r may overlap a when r <= a

// Number of limbs without the leading zero limbs.
Size limbs_normalized(const Limb* a, Size n);
int limbs_compare(const Limb* a, const Limb* b, Size n);

// r = a + b and r = a - b over n limbs; return the carry or borrow.  r may be a or b.
Limb limbs_add(Limb* r, const Limb* a, const Limb* b, Size n);
Limb limbs_sub(Limb* r, const Limb* a, const Limb* b, Size n);
// r = a + b and r = a - b for a of an limbs and b of bn <= an limbs; r may be a.
Limb limbs_add_mixed(Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
Limb limbs_sub_mixed(Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
// a += v and a -= v in place over n limbs; return the carry or borrow out of the top.
Limb limbs_add_limb(Limb* a, Size n, Limb v);
Limb limbs_sub_limb(Limb* a, Size n, Limb v);

// r = a * v; returns the high limb.  r may be a.
Limb limbs_mul_limb(Limb* r, const Limb* a, Size n, Limb v);
// r += a * v and r -= a * v over n limbs; return the limb carried or borrowed out.
Limb limbs_addmul_limb(Limb* r, const Limb* a, Size n, Limb v);
Limb limbs_submul_limb(Limb* r, const Limb* a, Size n, Limb v);

// Shifts by 0 < bits < limb_bits; return the bits shifted out.  r may be a.
Limb limbs_shift_left(Limb* r, const Limb* a, Size n, int bits);
Limb limbs_shift_right(Limb* r, const Limb* a, Size n, int bits);

// Arithmetic modulo B^n - 1, where B^n = 1: r += a B^k for an <= n and 0 <= k < n, a carry out
// of the top coming in again at the bottom; and r (n limbs) = a (an limbs) modulo B^n - 1, by
// adding its n-limb pieces (r shares nothing with a).  Either may leave B^n - 1 for 0.
void limbs_add_cyclic(Limb* r, Size n, const Limb* a, Size an, Size k);
void limbs_fold(Limb* r, Size n, const Limb* a, Size an);

// r = a / 3 for a multiple a of 3 modulo B^n (so also for a negative a in two's complement).
void limbs_divexact_by3(Limb* r, const Limb* a, Size n);

// r (an + bn limbs) = a * b by the schoolbook method, an, bn >= 1; r shares nothing.
void limbs_mul_basecase(Limb* r, const Limb* a, Size an, const Limb* b, Size bn);
void limbs_sqr_basecase(Limb* r, const Limb* a, Size n);

}  // namespace mantis
