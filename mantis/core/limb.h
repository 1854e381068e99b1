// The one machine word of all arithmetic in Mantis.  A build picks its width with
// MANTIS_LIMB_BITS: 64-bit limbs where the compiler has a 128-bit product (x86-64),
// 32-bit limbs with 64-bit products elsewhere (the 32-bit ARM handheld).  Nothing outside
// this header knows which one was chosen.
#pragma once
#include <cstddef>
#include <cstdint>

#ifndef MANTIS_LIMB_BITS
#if defined(__SIZEOF_INT128__)
#define MANTIS_LIMB_BITS 64
#else
#define MANTIS_LIMB_BITS 32
#endif
#endif

namespace mantis {

#if MANTIS_LIMB_BITS == 64
typedef std::uint64_t Limb;
__extension__ typedef unsigned __int128 Wide;
// The largest power of ten that fits one limb: its exponent, and its odd part 5^exponent.
constexpr Limb decimal_chunk_odd = 19073486328125ull;  // 5^19
constexpr int decimal_chunk_digits = 19;
#elif MANTIS_LIMB_BITS == 32
typedef std::uint32_t Limb;
typedef std::uint64_t Wide;
constexpr Limb decimal_chunk_odd = 1953125u;  // 5^9
constexpr int decimal_chunk_digits = 9;
#else
#error "MANTIS_LIMB_BITS must be 32 or 64"
#endif

constexpr int limb_bits = MANTIS_LIMB_BITS;
constexpr Limb limb_max = ~Limb(0);

// Limb counts and indexes.
typedef std::ptrdiff_t Size;

constexpr Limb wide_low(Wide w) { return Limb(w); }
constexpr Limb wide_high(Wide w) { return Limb(w >> limb_bits); }
constexpr Wide wide_mul(Limb a, Limb b) { return Wide(a) * b; }

// Splits a 64-bit value into limbs, least significant first; returns how many are used.
inline int limbs_from_u64(Limb* out, std::uint64_t v) {
  int n = 0;
  while (v != 0) {
    out[n++] = Limb(v);
    v = limb_bits < 64 ? v >> (limb_bits % 64) : 0;
  }
  return n;
}

// For x != 0.
inline int count_leading_zeros(Limb x) {
#if defined(__GNUC__) && MANTIS_LIMB_BITS == 64
  return __builtin_clzll(x);
#elif defined(__GNUC__)
  return __builtin_clz(x);
#else
  int n = 0;
  for (Limb top = Limb(1) << (limb_bits - 1); (x & top) == 0; x <<= 1) ++n;
  return n;
#endif
}

}  // namespace mantis
