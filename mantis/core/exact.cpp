#include "exact.h"

#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// Up to this many limbs of the divisor the quotient is worked out limb by limb.
constexpr Size exact_basecase_limbs = 24;

// r (n limbs) = the low n limbs of a * b (an, bn <= n).
bool multiply_low(Arena& arena, Limb* r, Size n, const Limb* a, Size an, const Limb* b, Size bn) {
  ArenaScope scope(arena);
  Limb* whole = arena.limbs(an + bn);
  if (whole == nullptr || !multiply(arena, whole, a, an, b, bn)) return false;
  Size have = an + bn < n ? an + bn : n;
  limbs_copy(r, whole, have);
  limbs_zero(r + have, n - have);
  return true;
}

// The quotient's qn limbs one at a time: each takes the remainder's lowest limb to zero.
bool divide_basecase(Arena& arena, Limb* q, Size qn, const Limb* a, const Limb* d, Size dn) {
  ArenaScope scope(arena);
  Limb* r = arena.limbs(qn);
  if (r == nullptr) return false;
  limbs_copy(r, a, qn);
  const Limb inverse = limb_inverse(d[0]);
  for (Size i = 0; i < qn; ++i) {
    Limb qi = Limb(r[i] * inverse);
    q[i] = qi;
    // Only the remainder's limbs below qn take part in the limbs of the quotient still to come.
    Size len = dn < qn - i ? dn : qn - i;
    Limb borrow = limbs_submul_limb(r + i, d, len, qi);
    if (i + len < qn) limbs_sub_limb(r + i + len, qn - i - len, borrow);
  }
  return true;
}

}  // namespace

Limb limb_inverse(Limb odd) {
  Limb x = odd;  // correct to 3 bits for any odd number; each step doubles that
  for (int bits = 3; bits < limb_bits; bits *= 2) x *= Limb(2) - odd * x;
  return x;
}

// From the inverse x of d modulo B^h: d x = 1 + B^h u modulo B^n, and x (1 - B^h u) = x - B^h x u
// is the inverse modulo B^n.
bool inverse_modulo_power(Arena& arena, Limb* x, Size n, const Limb* d, Size dn) {
  if (n == 1) {
    x[0] = limb_inverse(d[0]);
    return true;
  }
  const Size h = (n + 1) / 2, l = n - h;
  if (!inverse_modulo_power(arena, x, h, d, dn)) return false;
  ArenaScope scope(arena);
  Limb* e = arena.limbs(n);
  Limb* v = arena.limbs(l);
  if (e == nullptr || v == nullptr) return false;
  if (!multiply_low(arena, e, n, d, dn < n ? dn : n, x, h)) return false;
  if (!multiply_low(arena, v, l, x, l, e + h, l)) return false;
  // x's upper limbs = -v modulo B^l
  for (Size i = 0; i < l; ++i) x[h + i] = ~v[i];
  limbs_add_limb(x + h, l, 1);
  return true;
}

// The quotient in blocks of the divisor's length: each block is the remainder's low limbs times
// the divisor's inverse, and takes that many limbs of the remainder to zero.
bool divide_exact(Arena& arena, Limb* q, const Limb* a, Size an, const Limb* d, Size dn) {
  const Size qn = an - dn + 1;
  if (dn <= exact_basecase_limbs) return divide_basecase(arena, q, qn, a, d, dn);
  ArenaScope scope(arena);
  const Size g = dn < qn ? dn : qn;
  Limb* inverse = arena.limbs(g);
  Limb* r = arena.limbs(qn);
  Limb* t = arena.limbs(g + dn);
  if (inverse == nullptr || r == nullptr || t == nullptr) return false;
  if (!inverse_modulo_power(arena, inverse, g, d, dn < g ? dn : g)) return false;
  limbs_copy(r, a, qn);
  for (Size pos = 0; pos < qn; pos += g) {
    const Size len = qn - pos < g ? qn - pos : g;
    if (!multiply_low(arena, q + pos, len, r + pos, len, inverse, len)) return false;
    if (pos + len == qn) break;
    // Only the remainder's limbs below qn take part in the blocks still to come.
    const Size dl = dn < qn - pos ? dn : qn - pos;
    if (!multiply(arena, t, q + pos, len, d, dl)) return false;
    const Size tn = len + dl < qn - pos ? len + dl : qn - pos;
    limbs_sub_mixed(r + pos, r + pos, qn - pos, t, tn);
  }
  return true;
}

}  // namespace mantis
