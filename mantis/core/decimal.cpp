#include "decimal.h"

#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// Parts of at most this many digits are written by repeated multiplication by one limb.
constexpr Size basecase_chunks = 16;
constexpr Size basecase_digits = basecase_chunks * decimal_chunk_digits;
constexpr int max_levels = 48;
// The bits of the guard that the cut copies may use up before a check must refuse: errors
// add up over at most max_levels splits and basecase_chunks steps, well below 2^margin.
constexpr int margin_bits = 8;

struct Converter {
  Arena& arena;
  int guard_bits;
  // power[j] = 5^(basecase_digits 2^j): times 2^(basecase_digits 2^j), a shift, it is the
  // power of ten that splits off that many digits.
  Limb* power[max_levels];
  Size power_n[max_levels];
  Size power_digits[max_levels];
  int levels;
};

// Limbs for a fraction that must yield `digits` digits with the guard.
Size precision_limbs(const Converter& c, Size digits) {
  return Size((double(digits) * 3.3219281 + c.guard_bits) / limb_bits) + 2;
}

// True when the top `bits` bits of f are all zero or all one: the digits after this place
// start with so long a run of zeros or nines that a cut copy could round across it.
bool near_digit_boundary(const Limb* f, Size n, int bits) {
  bool zeros = true, ones = true;
  for (Size i = n - 1; i >= 0 && bits > 0; --i) {
    int take = bits < limb_bits ? bits : limb_bits;
    Limb mask = take == limb_bits ? limb_max : Limb(limb_max << (limb_bits - take));
    if ((f[i] & mask) != 0) zeros = false;
    if ((f[i] & mask) != mask) ones = false;
    bits -= take;
  }
  return zeros || ones;
}

void write_chunk(char* out, Size count, Limb v) {
  for (Size i = count - 1; i >= 0; --i) {
    out[i] = char('0' + int(v % 10));
    v /= 10;
  }
}

Conversion convert_basecase(Converter& c, const Limb* g, Size gn, Size digits, char* out) {
  ArenaScope scope(c.arena);
  Limb* f = c.arena.limbs(gn);
  if (f == nullptr) return Conversion::no_memory;
  limbs_copy(f, g, gn);
  Size done = 0;
  while (done < digits) {
    Size count = digits - done < decimal_chunk_digits ? digits - done : decimal_chunk_digits;
    Limb scale = 1;
    for (Size i = 0; i < count; ++i) scale *= 10;
    // Only the limbs that the remaining digits need take part.
    Size need = precision_limbs(c, digits - done);
    Size skip = gn > need ? gn - need : 0;
    Limb chunk = limbs_mul_limb(f + skip, f + skip, gn - skip, scale);
    write_chunk(out + done, count, chunk);
    done += count;
  }
  Size keep = precision_limbs(c, 0);
  Size skip = gn > keep ? gn - keep : 0;
  if (near_digit_boundary(f + skip, gn - skip, c.guard_bits - margin_bits)) return Conversion::undecidable;
  return Conversion::ok;
}

Conversion convert(Converter& c, const Limb* g, Size gn, Size digits, char* out) {
  if (digits <= basecase_digits) return convert_basecase(c, g, gn, digits, out);
  int j = c.levels - 1;
  while (c.power_digits[j] >= digits) --j;
  Size high = c.power_digits[j], low = digits - high;
  ArenaScope scope(c.arena);
  // g 10^high = (g 5^high) 2^high: the integer part holds the first `high` digits, the
  // fraction the rest.
  Size pn = gn + c.power_n[j];
  Limb* prod = c.arena.limbs(pn);
  Limb* rest = c.arena.limbs(gn);
  if (!prod || !rest || !multiply(c.arena, prod, g, gn, c.power[j], c.power_n[j])) return Conversion::no_memory;
  // rest = the fraction limbs [0, gn) of prod 2^high
  Size shift_limbs = high / limb_bits;
  int shift_bits = int(high % limb_bits);
  limbs_zero(rest, shift_limbs < gn ? shift_limbs : gn);
  if (shift_limbs < gn) {
    Size count = gn - shift_limbs;
    if (shift_bits == 0) {
      limbs_copy(rest + shift_limbs, prod, count);
    } else {
      limbs_shift_left(rest + shift_limbs, prod, count, shift_bits);
    }
  }
  if (near_digit_boundary(rest, gn, c.guard_bits - margin_bits)) return Conversion::undecidable;
  Size hn = precision_limbs(c, high), ln = precision_limbs(c, low);
  if (hn > gn) hn = gn;
  if (ln > gn) ln = gn;
  Conversion first = convert(c, g + (gn - hn), hn, high, out);
  if (first != Conversion::ok) return first;
  return convert(c, rest + (gn - ln), ln, low, out + high);
}

bool make_powers(Converter& c, Size digits) {
  Limb* p = c.arena.limbs(1);
  if (p == nullptr) return false;
  p[0] = decimal_chunk_odd;
  Size n = 1;
  for (Size k = 1; k < basecase_chunks; k *= 2) {
    Limb* sq = c.arena.limbs(2 * n);
    if (sq == nullptr || !square(c.arena, sq, p, n)) return false;
    p = sq;
    n = limbs_normalized(sq, 2 * n);
  }
  for (Size d = basecase_digits; d < digits; d *= 2) {
    if (c.levels == max_levels) return false;
    if (c.levels > 0) {
      Size prev = c.power_n[c.levels - 1];
      p = c.arena.limbs(2 * prev);
      if (p == nullptr || !square(c.arena, p, c.power[c.levels - 1], prev)) return false;
      n = limbs_normalized(p, 2 * prev);
    }
    c.power[c.levels] = p;
    c.power_n[c.levels] = n;
    c.power_digits[c.levels] = d;
    ++c.levels;
  }
  return true;
}

}  // namespace

Conversion fraction_to_decimal(Arena& arena, const Limb* f, Size fn, Size digits, int guard_bits, char* out) {
  ArenaScope scope(arena);
  Converter c{arena, guard_bits, {}, {}, {}, 0};
  if (!make_powers(c, digits)) return Conversion::no_memory;
  Size need = precision_limbs(c, digits);
  if (need > fn) need = fn;
  return convert(c, f + (fn - need), need, digits, out);
}

}  // namespace mantis
