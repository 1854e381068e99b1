// Exact division by an odd number, through its inverse modulo a power of the limb base
// (Newton's iteration in the 2-adic numbers, Hensel's lifting): where the divisor is known to
// divide, the quotient's low limbs are the dividend's times that inverse, with no remainder to
// work out from the top.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

// The inverse of an odd limb modulo B.
Limb limb_inverse(Limb odd);

// x (n limbs) = d^-1 modulo B^n for odd d (dn limbs); x shares nothing with d.
bool inverse_modulo_power(Arena& arena, Limb* x, Size n, const Limb* d, Size dn);

// q (an - dn + 1 limbs) = a / d for an odd d (dn <= an limbs) that divides a; q shares nothing
// with a or d.  False when memory ran out.
bool divide_exact(Arena& arena, Limb* q, const Limb* a, Size an, const Limb* d, Size dn);

}  // namespace mantis
