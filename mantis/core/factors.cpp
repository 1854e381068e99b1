#include "factors.h"

#include <algorithm>

#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// Up to this many powers a product is formed a limb at a time.
constexpr Size product_basecase_powers = 32;

struct PrimePower {
  std::uint32_t prime;
  std::uint32_t exponent;
};

int bit_length(std::uint32_t v) { return limb_bits - count_leading_zeros(Limb(v)); }

Size powers_limbs(const PrimePower* p, Size count) {
  Size bits = 0;
  for (Size i = 0; i < count; ++i) bits += Size(p[i].exponent) * bit_length(p[i].prime);
  return bits / limb_bits + 2;
}

// x = x v for one limb v, growing x by its top limb.
void scale(Limb* x, Size* xn, Limb v) {
  Limb top = limbs_mul_limb(x, x, *xn, v);
  if (top != 0) x[(*xn)++] = top;
}

// The product of `count` powers into x, primes gathered into a limb before they scale x.
void product_basecase(const PrimePower* p, Size count, Limb* x, Size* xn) {
  x[0] = 1;
  *xn = 1;
  Limb gathered = 1;
  for (Size i = 0; i < count; ++i) {
    const Limb prime = p[i].prime;
    for (std::uint32_t e = 0; e < p[i].exponent; ++e) {
      if (gathered > limb_max / prime) {
        scale(x, xn, gathered);
        gathered = 1;
      }
      gathered *= prime;
    }
  }
  scale(x, xn, gathered);
}

// The product of `count` powers: halves multiplied, so that the products are balanced.
bool product_range(Arena& arena, const PrimePower* p, Size count, Limb* x, Size* xn) {
  if (count <= product_basecase_powers) {
    product_basecase(p, count, x, xn);
    return true;
  }
  const Size half = count / 2;
  ArenaScope scope(arena);
  Size an = 0, bn = 0;
  Limb* a = arena.limbs(powers_limbs(p, half));
  Limb* b = arena.limbs(powers_limbs(p + half, count - half));
  if (a == nullptr || b == nullptr) return false;
  if (!product_range(arena, p, half, a, &an) || !product_range(arena, p + half, count - half, b, &bn)) {
    return false;
  }
  if (!multiply(arena, x, a, an, b, bn)) return false;
  *xn = limbs_normalized(x, an + bn);
  return true;
}

}  // namespace

bool PrimeTables::build(Arena& arena, std::uint32_t limit, std::uint32_t counted_below) {
  // The primes that divide composites below the limit, those below its square root, have a
  // place of a byte: up to the 255th odd prime, 1619, the last below 1621, so a limit up to 1621^2.
  constexpr std::uint32_t root_bound = 1621;
  if (limit > root_bound * root_bound || counted_below > limit || counted_below > (1u << 17)) return false;
  const std::uint32_t entries = limit / 2 + 1;
  smallest_ = static_cast<std::uint8_t*>(arena.bytes(entries));
  index_ =
      static_cast<std::uint16_t*>(arena.bytes(std::size_t(counted_below / 2 + 1) * sizeof(std::uint16_t)));
  divisors_ = static_cast<Divisor*>(arena.bytes(256 * sizeof(Divisor)));
  if (smallest_ == nullptr || index_ == nullptr || divisors_ == nullptr) return false;
  std::fill(smallest_, smallest_ + entries, std::uint8_t(0));
  count_ = 0;
  int places = 0;
  for (std::uint32_t p = 3; p < limit && (p < counted_below || std::uint64_t(p) * p < limit); p += 2) {
    if (smallest_[p / 2] != 0) continue;
    if (p < counted_below) ++count_;
    if (std::uint64_t(p) * p >= limit) continue;
    if (places == 255) return false;
    std::uint32_t inverse = p;  // correct to 3 bits for any odd number; each step doubles that
    for (int bits = 3; bits < 32; bits *= 2) inverse *= 2 - p * inverse;
    divisors_[++places] = Divisor{p, inverse, 0xFFFFFFFFu / p};
    for (std::uint32_t m = p * p; m < limit; m += 2 * p) {
      if (smallest_[m / 2] == 0) smallest_[m / 2] = std::uint8_t(places);
    }
  }
  primes_ =
      static_cast<std::uint32_t*>(arena.bytes(std::size_t(count_ > 0 ? count_ : 1) * sizeof(std::uint32_t)));
  if (primes_ == nullptr) return false;
  Size i = 0;
  for (std::uint32_t p = 3; p < counted_below; p += 2) {
    if (smallest_[p / 2] != 0) continue;
    index_[p / 2] = std::uint16_t(i);
    primes_[i++] = p;
  }
  counted_below_ = counted_below;
  return true;
}

Exponents new_exponents(Arena& arena, const PrimeTables& primes) {
  const Size n = primes.counted() > 0 ? primes.counted() : 1;
  return Exponents{static_cast<std::uint32_t*>(arena.bytes(std::size_t(n) * sizeof(std::uint32_t)))};
}

void clear_exponents(Exponents& x, const PrimeTables& primes) { std::fill(x.e, x.e + primes.counted(), 0u); }

void add_factors(Exponents& x, const PrimeTables& primes, std::uint32_t v, std::uint32_t times) {
  // The sieve gives the primes in increasing order, each division exact.
  while (v > 1) {
    const PrimeTables::Divisor* d = primes.smallest_divisor(v);
    if (d == nullptr) {
      add_power(x, primes, v, times);
      return;
    }
    if (d->p >= primes.counted_below()) return;
    std::uint32_t e = 0;
    do {
      v *= d->inverse;
      ++e;
    } while (std::uint32_t(v * d->inverse) <= d->most_quotient);
    x.e[primes.index(d->p)] += e * times;
  }
}

void add_power(Exponents& x, const PrimeTables& primes, std::uint32_t p, std::uint32_t e) {
  if (p < primes.counted_below()) x.e[primes.index(p)] += e;
}

void add_exponents(Exponents& out, const Exponents& a, const Exponents& b, const PrimeTables& primes) {
  for (Size i = 0; i < primes.counted(); ++i) out.e[i] = a.e[i] + b.e[i];
}

bool remove_common(Arena& arena, Exponents& a, Exponents& b, const PrimeTables& primes, Limb** d, Size* dn) {
  PrimePower* g =
      static_cast<PrimePower*>(arena.bytes(std::size_t(primes.counted() + 1) * sizeof(PrimePower)));
  if (g == nullptr) return false;
  Size n = 0;
  for (Size i = 0; i < primes.counted(); ++i) {
    std::uint32_t e = std::min(a.e[i], b.e[i]);
    if (e == 0) continue;
    a.e[i] -= e;
    b.e[i] -= e;
    g[n++] = PrimePower{primes.prime(i), e};
  }
  *dn = 0;
  if (n == 0) return true;
  *d = arena.limbs(powers_limbs(g, n));
  return *d != nullptr && product_range(arena, g, n, *d, dn);
}

}  // namespace mantis
