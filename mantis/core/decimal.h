// Decimal digits of a binary fraction by divide and conquer, with products only: the
// fraction g times 10^h gives the first h digits as its integer part and the rest of g's
// digits as the digits of its fraction part, so each half is converted independently from a
// copy cut to the precision that its digits need.
//
// Cutting a copy short moves it by less than 2^-guard_bits of its last digit.  That changes
// no digit unless the digits after the copy's last one start with a run of zeros or nines
// about guard_bits long; every such place is checked, and the conversion then reports that
// it could not decide instead of guessing.
#pragma once
#include "arena.h"
#include "limb.h"

namespace mantis {

enum class Conversion { ok, no_memory, undecidable };

// Writes the first `digits` decimal digits of the fraction f / B^fn (0 <= f < B^fn) to out.
// f must carry about digits log2(10) + guard_bits bits and be within 2^-guard_bits of
// a unit of the last digit from the value it stands for; guard_bits >= 32.
Conversion fraction_to_decimal(Arena& arena, const Limb* f, Size fn, Size digits, int guard_bits, char* out);

}  // namespace mantis
