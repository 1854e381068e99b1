#include "decimal.h"

#include <algorithm>

#include "multiply.h"
#include "natural.h"

namespace mantis {

namespace {

// Parts of at most this many digits are written by repeated multiplication by one limb.
constexpr Size basecase_chunks = 16;
constexpr Size basecase_digits = basecase_chunks * decimal_chunk_digits;
// Every part is split in halves, so each level of the split needs at most two powers, and
// each power needs the one of half its exponent.
constexpr int max_powers = 192;
// The bits of the guard that the cut copies may use up before a check must refuse: errors
// add up over at most 64 levels of splits and basecase_chunks steps, well below 2^margin.
constexpr int margin_bits = 8;

// 5^digits: times 2^digits, a shift, it is the power of ten that splits off that many digits.
struct Power {
  Size digits;
  Limb* p;
  Size n;
};

struct Converter {
  Arena& arena;
  int guard_bits;
  Power powers[max_powers];
  int count;
};

const Power* find_power(const Converter& c, Size digits) {
  for (int i = 0; i < c.count; ++i) {
    if (c.powers[i].digits == digits) return &c.powers[i];
  }
  return nullptr;
}

// Adds 5^e to the powers (with those it is made from): the square of 5^(e/2), times 5 for odd e.
bool make_power(Converter& c, Size e) {
  if (find_power(c, e) != nullptr) return true;
  if (c.count == max_powers) return false;
  Power w{e, nullptr, 0};
  if (e <= decimal_chunk_digits) {
    w.p = c.arena.limbs(1);
    if (w.p == nullptr) return false;
    w.p[0] = 1;
    for (Size i = 0; i < e; ++i) w.p[0] *= 5;
    w.n = 1;
  } else {
    if (!make_power(c, e / 2) || c.count == max_powers) return false;
    const Power* half = find_power(c, e / 2);
    w.p = c.arena.limbs(2 * half->n + 1);
    if (w.p == nullptr || !square(c.arena, w.p, half->p, half->n)) return false;
    w.n = limbs_normalized(w.p, 2 * half->n);
    if (e % 2 == 1) {
      Limb top = limbs_mul_limb(w.p, w.p, w.n, 5);
      if (top != 0) w.p[w.n++] = top;
    }
  }
  c.powers[c.count++] = w;
  return true;
}

// The powers that converting `digits` digits will split by.
bool plan_powers(Converter& c, Size digits) {
  if (digits <= basecase_digits) return true;
  Size high = (digits + 1) / 2;
  return make_power(c, high) && plan_powers(c, high) && plan_powers(c, digits - high);
}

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

// rest (ln limbs) = the top ln limbs of the fraction of g 2^high w, w = 5^high: the fraction's
// digits after the first `high`.  They are the product's limbs from `first` up, shifted, so
// its limbs below and above are not needed: g's limbs below first - wn - 1 add less than one
// unit to limb first - 1, and the limbs above, the integer part, may wrap around in a product
// modulo B^n - 1 onto limbs below the window.  Either moves the window by at most one unit of
// its lowest limb, which lies below rest's last; where the window's limbs are all ones that
// unit turns them to zeros, which the check near a digit boundary refuses like the ones.
bool fraction_digits(Converter& c, const Limb* g, Size gn, const Power& w, Size high, Limb* rest, Size ln) {
  ArenaScope scope(c.arena);
  const Size shift_limbs = high / limb_bits;
  const int shift_bits = int(high % limb_bits);
  // rest's limbs [gn - ln, gn) are the product's bits from (gn - ln) limbs - high up.
  const Size first = gn - ln - shift_limbs - 1;
  Limb* window;
  if (first < 0) {
    Limb* prod = c.arena.limbs(gn + w.n + 1);
    if (prod == nullptr || !multiply(c.arena, prod, g, gn, w.p, w.n)) return false;
    prod[gn + w.n] = 0;
    // The bits below the product's first are zeros.
    window = c.arena.limbs(ln + 1);
    if (window == nullptr) return false;
    limbs_zero(window, ln + 1);
    for (Size i = first < -(ln + 1) ? -(ln + 1) : first; i <= first + ln; ++i) {
      if (i >= 0) window[i - first] = prod[i];
    }
  } else {
    const Size cut = first > w.n + 1 ? first - w.n - 1 : 0;
    const Size kept = gn - cut, at = first - cut;
    // The residue holds the window, the limbs above it fold onto those below, and both
    // factors fit in it.
    const Size need = std::max({kept + w.n - at, at + ln + 1, kept, w.n});
    const Size n = mulmod_limbs(need, kept, w.n);
    Limb* prod = c.arena.limbs(n);
    if (prod == nullptr || !multiply_mod(c.arena, prod, n, g + cut, kept, w.p, w.n)) return false;
    window = prod + at;
  }
  // rest = the window's bits from limb_bits - shift_bits up.
  if (shift_bits == 0) {
    limbs_copy(rest, window + 1, ln);
  } else {
    for (Size j = 0; j < ln; ++j)
      rest[j] = (window[j] >> (limb_bits - shift_bits)) | Limb(window[j + 1] << shift_bits);
  }
  return true;
}

Conversion convert(Converter& c, const Limb* g, Size gn, Size digits, char* out) {
  if (digits <= basecase_digits) return convert_basecase(c, g, gn, digits, out);
  Size high = (digits + 1) / 2, low = digits - high;
  const Power* w = find_power(c, high);
  if (w == nullptr) return Conversion::no_memory;  // planned before the conversion
  Size hn = precision_limbs(c, high), ln = precision_limbs(c, low);
  if (hn > gn) hn = gn;
  if (ln > gn) ln = gn;
  ArenaScope scope(c.arena);
  // g 10^high = (g 5^high) 2^high: the integer part holds the first `high` digits, the
  // fraction the rest.
  Limb* rest = c.arena.limbs(ln);
  if (rest == nullptr || !fraction_digits(c, g, gn, *w, high, rest, ln)) return Conversion::no_memory;
  if (near_digit_boundary(rest, ln, c.guard_bits - margin_bits)) return Conversion::undecidable;
  Conversion first = convert(c, g + (gn - hn), hn, high, out);
  if (first != Conversion::ok) return first;
  return convert(c, rest, ln, low, out + high);
}

}  // namespace

Conversion fraction_to_decimal(Arena& arena, const Limb* f, Size fn, Size digits, int guard_bits, char* out) {
  ArenaScope scope(arena);
  Converter c{arena, guard_bits, {}, 0};
  if (!plan_powers(c, digits)) return Conversion::no_memory;
  Size need = precision_limbs(c, digits);
  if (need > fn) need = fn;
  return convert(c, f + (fn - need), need, digits, out);
}

}  // namespace mantis
