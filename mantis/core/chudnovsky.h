// The Chudnovsky series for 1/pi summed exactly by binary splitting:
//   pi = 426880 sqrt(10005) Q / T
// with Q and T the natural numbers that the first `terms` terms give.  Each term adds about
// 47.11 bits (14.18 decimal digits).
#pragma once
#include <cstdint>

#include "arena.h"
#include "limb.h"

namespace mantis {

// Q = q 2^q_shift: the powers of two of Q stay out of its products.
struct SeriesSum {
  Limb* q;
  Size qn;
  Size q_shift;
  Limb* t;
  Size tn;
};

// Bits that each term adds, rounded down: log2(640320^3 / 1728) = 47.11.
constexpr int series_bits_per_term = 47;

// Fills out with Q and T, allocated from the arena (they live until the caller releases).
bool chudnovsky_sum(Arena& arena, std::int64_t terms, SeriesSum* out);

}  // namespace mantis
