// Products of odd numbers kept as the exponents of their small prime factors, so that the
// common factor of two of them is found by comparing exponents instead of dividing numbers:
// a sieve of the smallest prime factors of the odd numbers below a limit, the odd primes below
// a smaller bound (the counted primes, which hold most of the common factors), and their powers
// in a product as a number.
#pragma once
#include <cstdint>

#include "arena.h"
#include "limb.h"

namespace mantis {

class PrimeTables {
 public:
  // Counts the primes below counted_below <= limit; false when memory ran out or the limit is
  // too large for the sieve.  The tables live in the arena until the caller releases it.
  bool build(Arena& arena, std::uint32_t limit, std::uint32_t counted_below);

  Size counted() const { return count_; }
  std::uint32_t counted_below() const { return counted_below_; }
  std::uint32_t prime(Size i) const { return primes_[i]; }
  // For a counted prime p.
  Size index(std::uint32_t p) const { return index_[p / 2]; }

  // An odd prime that divides below the square root of the limit, with what divides by it and
  // tells whether it does: for odd v, v / p = v inverse modulo 2^32, an integer exactly when
  // that is at most most_quotient.
  struct Divisor {
    std::uint32_t p, inverse, most_quotient;
  };
  // For odd x with 3 <= x < limit: the divisor of x's smallest prime factor, null for a prime.
  const Divisor* smallest_divisor(std::uint32_t x) const {
    std::uint8_t i = smallest_[x / 2];
    return i == 0 ? nullptr : &divisors_[i];
  }

 private:
  std::uint8_t* smallest_ =
      nullptr;  // [x / 2]: the place of x's smallest prime factor in divisors_, 0 for a prime
  Divisor* divisors_ = nullptr;      // the odd primes below the square root of the limit, from place 1
  std::uint32_t* primes_ = nullptr;  // the counted primes in increasing order
  std::uint16_t* index_ = nullptr;   // [p / 2]: the counted prime p's place in primes_
  Size count_ = 0;
  std::uint32_t counted_below_ = 0;
};

// The exponents of the counted primes in a product of odd numbers, one for each; the other
// primes are not kept.
struct Exponents {
  std::uint32_t* e;
};

// Room for exponents in the arena, a null e when memory ran out; and exponents all zero (1).
Exponents new_exponents(Arena& arena, const PrimeTables& primes);
void clear_exponents(Exponents& x, const PrimeTables& primes);

// x times the counted prime factors of odd v (1 <= v < the sieve's limit), each `times`; and
// x times p^e for an odd prime p, if it is counted.
void add_factors(Exponents& x, const PrimeTables& primes, std::uint32_t v, std::uint32_t times);
void add_power(Exponents& x, const PrimeTables& primes, std::uint32_t p, std::uint32_t e);

// out = a b (out may be a or b).
void add_exponents(Exponents& out, const Exponents& a, const Exponents& b, const PrimeTables& primes);
// *d (*dn limbs, from the arena) = the greatest common divisor of a and b, which are divided by
// it; *dn = 0 when they have none.  False when memory ran out.
bool remove_common(Arena& arena, Exponents& a, Exponents& b, const PrimeTables& primes, Limb** d, Size* dn);

}  // namespace mantis
