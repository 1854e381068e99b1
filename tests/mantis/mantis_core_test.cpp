// The arithmetic under Mantis_Compute, for the limb width this program was built with (the
// host build runs it for 64-bit and for 32-bit limbs).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "decimal.h"
#include "exact.h"
#include "factors.h"
#include "multiply.h"
#include "natural.h"
#include "newton.h"
#include "ntt.h"
#include "pi.h"
#include "pi_reference.h"

namespace {

using namespace mantis;
typedef std::vector<Limb> Limbs;

enum class Fill { random, ones };

Limbs make(std::mt19937_64& rng, Size n, Fill fill)
{
    Limbs v(static_cast<std::size_t>(n));
    for (Limb& x : v)
        x = fill == Fill::ones ? limb_max : Limb(rng());
    return v;
}

// Arithmetic modulo 2^61 - 1 in 64 bits, without a 128-bit type (the handheld has none).
const std::uint64_t MERSENNE_61 = (std::uint64_t(1) << 61) - 1;

std::uint64_t add_mod61(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum = a + b;
    return sum >= MERSENNE_61 ? sum - MERSENNE_61 : sum;
}

std::uint64_t mul_mod61(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    for (int bit = 60; bit >= 0; --bit) {
        product = add_mod61(product, product);
        if ((b >> bit) & 1)
            product = add_mod61(product, a);
    }
    return product;
}

// Residue modulo 2^61 - 1, a check of products too long for the schoolbook method.
std::uint64_t residue(const Limbs& v)
{
    std::uint64_t limb_base = 1;
    for (int i = 0; i < limb_bits; ++i)
        limb_base = add_mod61(limb_base, limb_base);
    std::uint64_t h = 0;
    for (std::size_t i = v.size(); i-- > 0;)
        h = add_mod61(mul_mod61(h, limb_base), std::uint64_t(v[i]) % MERSENNE_61);
    return h;
}

struct Shape {
    Size an, bn;
};

// Operand lengths on both sides of every change of method (5000 x 4500 takes the transform
// of two halves sharing the shorter factor).
std::vector<Shape> product_shapes()
{
    const Size k = karatsuba_threshold, m = toom3_threshold, t = ntt_threshold;
    return {{1, 1},
            {5, 3},
            {k - 1, k - 1},
            {k, k},
            {k + 1, k},
            {k + 1, k + 1},
            {2 * k, k},
            {2 * k + 1, k},
            {3 * k + 5, k},
            {100, 37},
            {m - 1, m - 1},
            {m, m},
            {m + 1, m},
            {m + 2, m + 2},
            {3 * m, 2 * m + 1},
            {3 * m + 1, 2 * m + 2},
            {255, 256},
            {t - 1, t - 1},
            {t, t},
            {t + 1, t},
            {2 * t + 3, t},
            {3 * t, t + 7},
            {4100, 4000},
            {5000, 4500},
            {t, 40}};
}

TEST(Multiply, EveryMethodAgreesWithTheSchoolbookProduct)
{
    std::mt19937_64 rng(7);
    Arena arena;
    for (const Shape& s : product_shapes()) {
        for (Fill fill : {Fill::random, Fill::ones}) {
            Limbs a = make(rng, s.an, fill), b = make(rng, s.bn, fill);
            Limbs expected(static_cast<std::size_t>(s.an + s.bn)), got(expected.size());
            limbs_mul_basecase(expected.data(), a.data(), s.an, b.data(), s.bn);
            ASSERT_TRUE(multiply(arena, got.data(), a.data(), s.an, b.data(), s.bn));
            EXPECT_EQ(got, expected) << s.an << " x " << s.bn;
            ASSERT_TRUE(multiply(arena, got.data(), b.data(), s.bn, a.data(), s.an));
            EXPECT_EQ(got, expected) << s.bn << " x " << s.an;
            if (s.an == s.bn) {
                limbs_mul_basecase(expected.data(), a.data(), s.an, a.data(), s.an);
                ASSERT_TRUE(square(arena, got.data(), a.data(), s.an));
                EXPECT_EQ(got, expected) << s.an << " squared";
            }
        }
    }
}

// The schoolbook products themselves, against residues: every length of one factor up to past
// the Karatsuba threshold (odd and even, as the rows go two at a time) with the other shorter,
// as long or longer, and all-ones limbs that carry at every step.
TEST(Multiply, SchoolbookProductsKeepTheirResidues)
{
    std::mt19937_64 rng(5);
    for (Size bn = 1; bn <= karatsuba_threshold + 3; ++bn) {
        for (Size an : {(bn + 1) / 2, bn, bn + 1, 2 * bn + 3}) {
            for (Fill fill : {Fill::random, Fill::ones}) {
                Limbs a = make(rng, an, fill), b = make(rng, bn, fill);
                Limbs r(static_cast<std::size_t>(an + bn));
                limbs_mul_basecase(r.data(), a.data(), an, b.data(), bn);
                EXPECT_EQ(residue(r), mul_mod61(residue(a), residue(b))) << an << " x " << bn;
                if (an == bn) {
                    limbs_sqr_basecase(r.data(), a.data(), an);
                    EXPECT_EQ(residue(r), mul_mod61(residue(a), residue(a))) << an << " squared";
                }
            }
        }
    }
}

// The transform on its own, whatever the cost model would choose, including one factor
// shared by two products.  The shapes take coefficients of a limb (5 x 3, 60 x 36, 300 x 84),
// of more than a limb (64 x 64, 100 x 37, 513 x 511) and with 32-bit limbs of less, transforms
// of a power of two and of three times one, and factors whose last coefficient is cut short.
TEST(Multiply, TransformAgreesWithTheSchoolbookProductAtAnyLength)
{
    std::mt19937_64 rng(13);
    Arena arena;
    const Shape shapes[] = {{1, 1},    {2, 1},    {5, 3},     {64, 64},    {60, 36}, {61, 36},
                            {300, 84}, {100, 37}, {513, 511}, {1000, 999}, {1001, 3}};
    for (const Shape& s : shapes) {
        for (Fill fill : {Fill::random, Fill::ones}) {
            Limbs a = make(rng, s.an, fill), a2 = make(rng, s.an - s.an / 3, fill), b = make(rng, s.bn, fill);
            Size a2n = Size(a2.size());
            Limbs expected(static_cast<std::size_t>(s.an + s.bn)), got(expected.size());
            Limbs expected2(static_cast<std::size_t>(a2n + s.bn)), got2(expected2.size());
            limbs_mul_basecase(expected.data(), a.data(), s.an, b.data(), s.bn);
            limbs_mul_basecase(expected2.data(), a2.data(), a2n, b.data(), s.bn);
            ASSERT_TRUE(ntt_multiply(arena, got.data(), a.data(), s.an, b.data(), s.bn));
            EXPECT_EQ(got, expected) << s.an << " x " << s.bn;
            ASSERT_TRUE(ntt_multiply_pair(arena, got.data(), a.data(), s.an, got2.data(), a2.data(), a2n,
                                          b.data(), s.bn));
            EXPECT_EQ(got, expected) << s.an << " x " << s.bn << " in a pair";
            EXPECT_EQ(got2, expected2) << a2n << " x " << s.bn << " in a pair";
            Limbs sq(static_cast<std::size_t>(2 * s.an)), sq_expected(sq.size());
            limbs_mul_basecase(sq_expected.data(), a.data(), s.an, a.data(), s.an);
            ASSERT_TRUE(ntt_square(arena, sq.data(), a.data(), s.an));
            EXPECT_EQ(sq, sq_expected) << s.an << " squared";
        }
    }
}

// v modulo B^n - 1, below B^n - 1.
Limbs fold_modulo(const Limbs& v, Size n)
{
    Limbs r(static_cast<std::size_t>(n), 0);
    for (std::size_t at = 0; at < v.size(); at += std::size_t(n)) {
        Size count = std::min(n, Size(v.size() - at));
        Limb carry = limbs_add_mixed(r.data(), r.data(), n, v.data() + at, count);
        while (carry != 0)
            carry = limbs_add_limb(r.data(), n, carry);
    }
    if (std::all_of(r.begin(), r.end(), [](Limb x) { return x == limb_max; }))
        std::fill(r.begin(), r.end(), Limb(0));
    return r;
}

// Cyclic products modulo B^n - 1 for the lengths the transforms offer, from a few limbs (a
// coefficient of a few bits) up, with factors as long as n, much shorter, and all ones (B^n - 1
// itself, which is 0).
TEST(Multiply, CyclicTransformProductsAgreeWithTheFoldedProduct)
{
    std::mt19937_64 rng(17);
    Arena arena;
    for (Size wanted : {5, 64, 65, 100, 999, 1500, 5000}) {
        Size n = ntt_cyclic_limbs(wanted);
        ASSERT_GE(n, wanted);
        EXPECT_EQ(ntt_cyclic_limbs(n), n) << wanted;
        const Shape shapes[] = {{n, n}, {n, n / 3 + 1}, {n - 1, 1}};
        for (const Shape& s : shapes) {
            for (Fill fill : {Fill::random, Fill::ones}) {
                Limbs a = make(rng, s.an, fill), b = make(rng, s.bn, fill);
                Limbs full(static_cast<std::size_t>(s.an + s.bn));
                limbs_mul_basecase(full.data(), a.data(), s.an, b.data(), s.bn);
                Limbs got(static_cast<std::size_t>(n));
                ASSERT_TRUE(ntt_multiply_cyclic(arena, got.data(), n, a.data(), s.an, b.data(), s.bn));
                EXPECT_EQ(fold_modulo(got, n), fold_modulo(full, n))
                    << s.an << " x " << s.bn << " mod B^" << n;
                Limbs square(static_cast<std::size_t>(2 * s.an));
                limbs_mul_basecase(square.data(), a.data(), s.an, a.data(), s.an);
                ASSERT_TRUE(ntt_multiply_cyclic(arena, got.data(), n, a.data(), s.an, nullptr, 0));
                EXPECT_EQ(fold_modulo(got, n), fold_modulo(square, n)) << s.an << " squared mod B^" << n;
            }
        }
    }
    // Long transforms come in steps of many limbs: one limb more has none of its own.
    Size n = ntt_cyclic_limbs(5000);
    Limbs a = make(rng, n + 1, Fill::random), got(static_cast<std::size_t>(n + 1));
    EXPECT_FALSE(ntt_multiply_cyclic(arena, got.data(), n + 1, a.data(), n + 1, a.data(), n + 1));
}

TEST(Multiply, LongTransformProductsKeepTheirResidues)
{
    std::mt19937_64 rng(11);
    Arena arena;
    const Shape shapes[] = {{20000, 20000}, {65536, 33000}, {100001, 99999}};
    for (const Shape& s : shapes) {
        Limbs a = make(rng, s.an, Fill::random), b = make(rng, s.bn, Fill::random);
        Limbs r(static_cast<std::size_t>(s.an + s.bn));
        ASSERT_TRUE(multiply(arena, r.data(), a.data(), s.an, b.data(), s.bn));
        EXPECT_EQ(residue(r), mul_mod61(residue(a), residue(b))) << s.an << " x " << s.bn;
    }
}

// Up to lengths whose correction is a cyclic product modulo B^m - 1.
TEST(Reciprocal, StaysWithinTwoUnitsBelowTheTrueValue)
{
    std::mt19937_64 rng(3);
    Arena arena;
    for (Size n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 31, 32, 33, 100, 257, 1500, 5000}) {
        Limbs half(std::size_t(n), 0);
        half[std::size_t(n - 1)] = Limb(1) << (limb_bits - 1);
        Limbs random = make(rng, n, Fill::random);
        random[std::size_t(n - 1)] |= Limb(1) << (limb_bits - 1);
        for (const Limbs& a : {half, random, make(rng, n, Fill::ones)}) {
            Limbs x(static_cast<std::size_t>(n + 1)), ax(static_cast<std::size_t>(2 * n + 1));
            ASSERT_TRUE(reciprocal(arena, x.data(), a.data(), n));
            ASSERT_TRUE(multiply(arena, ax.data(), a.data(), n, x.data(), n + 1));
            EXPECT_EQ(ax[std::size_t(2 * n)], 0u) << "a x >= B^2n at n = " << n;
            // a (x + 2) = a x + 2a must reach B^2n.
            Limbs twice(a);
            Limb top = limbs_shift_left(twice.data(), twice.data(), n, 1);
            Limb carry = limbs_add_mixed(ax.data(), ax.data(), 2 * n, twice.data(), n);
            limbs_add_limb(ax.data() + n, n, top);
            EXPECT_TRUE(carry != 0 || ax[std::size_t(2 * n)] != 0 || top != 0)
                << "a (x + 2) < B^2n at n = " << n;
        }
    }
}

// Up to lengths whose steps square modulo B^m - 1.
TEST(InverseSqrt, SquaresBackToOneWithinTheBound)
{
    Arena arena;
    for (Limb c : {Limb(2), Limb(3), Limb(10005), Limb(999983)}) {
        for (Size p : {2, 3, 4, 5, 6, 9, 17, 64, 700, 3000}) {
            Limbs y(static_cast<std::size_t>(p)), sq(static_cast<std::size_t>(2 * p + 1));
            ASSERT_TRUE(inverse_sqrt(arena, y.data(), p, c));
            ASSERT_TRUE(square(arena, sq.data(), y.data(), p));
            sq[std::size_t(2 * p)] = limbs_mul_limb(sq.data(), sq.data(), 2 * p, c);
            // |c y^2 - B^2p| < 3 B^(p+1) for a relative error of y below B^-(p-1).
            bool above = sq[std::size_t(2 * p)] != 0;
            Limbs diff(sq.begin(), sq.begin() + 2 * p);
            if (!above) {
                for (Limb& v : diff)
                    v = ~v;
                limbs_add_limb(diff.data(), 2 * p, 1);
            } else {
                EXPECT_EQ(sq[std::size_t(2 * p)], 1u);
            }
            Size dn = limbs_normalized(diff.data(), 2 * p);
            EXPECT_TRUE(dn < p + 2 || (dn == p + 2 && diff[std::size_t(p + 1)] < 3))
                << "c = " << c << ", p = " << p;
        }
    }
}

// a B^n - r b lies within 3 b of 0, for quotients a / b near 0, near 1 and between, at lengths
// of the base case, of a reciprocal of half the length, and of a cyclic remainder.
TEST(Divide, StaysWithinThreeUnitsOfTheQuotient)
{
    std::mt19937_64 rng(19);
    Arena arena;
    for (Size n : {1, 2, 3, 4, 5, 6, 9, 17, 64, 300, 1500, 5000}) {
        Limbs top_only(std::size_t(n), 0);
        top_only[std::size_t(n - 1)] = Limb(1) << (limb_bits - 1);
        Limbs random = make(rng, n, Fill::random);
        random[std::size_t(n - 1)] |= Limb(1) << (limb_bits - 1);
        for (const Limbs& b : {top_only, random, make(rng, n, Fill::ones)}) {
            Limbs below(b), small(std::size_t(n), 0), middle = make(rng, n, Fill::random);
            limbs_sub_limb(below.data(), n, 1);
            small[0] = 1;
            middle[std::size_t(n - 1)] >>= 2;
            for (const Limbs& a : {below, small, middle}) {
                Limbs r(static_cast<std::size_t>(n)), rb(static_cast<std::size_t>(2 * n));
                Limbs scaled(static_cast<std::size_t>(2 * n), 0);
                ASSERT_TRUE(divide(arena, r.data(), a.data(), b.data(), n)) << n;
                limbs_mul_basecase(rb.data(), r.data(), n, b.data(), n);
                std::copy(a.begin(), a.end(), scaled.begin() + n);
                // |a B^n - r b| <= 3 b
                Limbs diff(static_cast<std::size_t>(2 * n));
                if (limbs_compare(scaled.data(), rb.data(), 2 * n) >= 0) {
                    limbs_sub(diff.data(), scaled.data(), rb.data(), 2 * n);
                } else {
                    limbs_sub(diff.data(), rb.data(), scaled.data(), 2 * n);
                }
                Limbs three_b(std::size_t(2 * n), 0);
                three_b[std::size_t(n)] = limbs_mul_limb(three_b.data(), b.data(), n, 3);
                EXPECT_LE(limbs_compare(diff.data(), three_b.data(), 2 * n), 0) << "n = " << n;
            }
        }
    }
}

// Quotients of every length against divisors of one limb, of the limb-by-limb method's last
// length, just past it and long, whose quotients take one block or many.
TEST(DivideExact, RecoversTheQuotientOfEveryMultiple)
{
    std::mt19937_64 rng(23);
    Arena arena;
    for (Size dn : {1, 2, 24, 25, 100, 1000}) {
        for (Size qn : {Size(1), dn / 2 + 1, dn, dn + 1, 3 * dn + 5}) {
            for (Fill fill : {Fill::random, Fill::ones}) {
                Limbs d = make(rng, dn, fill), q = make(rng, qn, fill);
                d[0] |= 1;
                Limbs a(std::size_t(dn + qn)), got(std::size_t(dn + qn));
                limbs_mul_basecase(a.data(), q.data(), qn, d.data(), dn);
                Size an = limbs_normalized(a.data(), dn + qn);
                ASSERT_TRUE(divide_exact(arena, got.data(), a.data(), an, d.data(), dn));
                got.resize(std::size_t(an - dn + 1));
                q.resize(got.size(), 0);
                EXPECT_EQ(got, q) << qn << " / " << dn;
            }
        }
    }
}

// The value of up to 64 bits of limbs.
std::uint64_t value_of(const Limb* d, Size n)
{
    std::uint64_t v = 0;
    for (Size i = n - 1; i >= 0; --i)
        v = (v << (limb_bits / 2) << (limb_bits / 2)) | d[i];
    return v;
}

// The counted part of v (the powers of its prime factors below counted_below), through the
// greatest common divisor of v's exponents with themselves.
std::uint64_t counted_part(const PrimeTables& primes, Arena& arena, std::uint32_t v)
{
    Exponents a = new_exponents(arena, primes), b = new_exponents(arena, primes);
    clear_exponents(a, primes);
    clear_exponents(b, primes);
    add_factors(a, primes, v, 1);
    add_factors(b, primes, v, 1);
    Limb* g = nullptr;
    Size gn = 0;
    EXPECT_TRUE(remove_common(arena, a, b, primes, &g, &gn));
    return gn == 0 ? 1 : value_of(g, gn);
}

TEST(PrimeTables, CountTheSmallPrimeFactorsOfEveryOddNumber)
{
    Arena arena;
    PrimeTables primes;
    const std::uint32_t limit = 3000, counted_below = 100;
    ASSERT_TRUE(primes.build(arena, limit, counted_below));
    EXPECT_EQ(primes.counted(), 24);  // the odd primes below 100
    for (std::uint32_t v = 1; v < limit; v += 2) {
        ArenaScope scope(arena);
        std::uint64_t part = counted_part(primes, arena, v);
        ASSERT_EQ(v % part, 0u) << v;
        std::uint32_t rest = std::uint32_t(v / part);
        for (std::uint32_t p = 3; p < counted_below; p += 2)
            EXPECT_NE(rest % p, 0u) << v << " keeps the factor " << p;
    }
    PrimeTables too_large;
    EXPECT_FALSE(too_large.build(arena, 1621u * 1621u + 1, 100)) << "beyond the sieve's divisors";
}

// Products of several odd numbers, all of whose primes are counted: the common factor is their
// greatest common divisor, and what is left of each has none.
TEST(PrimeTables, TakeTheGreatestCommonDivisorOutOfTwoProducts)
{
    std::mt19937_64 rng(29);
    Arena arena;
    PrimeTables primes;
    const std::uint32_t limit = 2000;
    ASSERT_TRUE(primes.build(arena, limit, limit));
    for (int trial = 0; trial < 300; ++trial) {
        ArenaScope scope(arena);
        Exponents ea = new_exponents(arena, primes), eb = new_exponents(arena, primes);
        clear_exponents(ea, primes);
        clear_exponents(eb, primes);
        std::uint64_t a = 1, b = 1;
        for (int i = 0; i < 5; ++i) {
            std::uint32_t u = std::uint32_t(rng() % (limit / 2)) * 2 + 1,
                          v = std::uint32_t(rng() % 64) * 2 + 1;
            a *= u;
            b *= v;
            add_factors(ea, primes, u, 1);
            add_factors(eb, primes, v, 1);
        }
        Limb* g = nullptr;
        Size gn = 0;
        ASSERT_TRUE(remove_common(arena, ea, eb, primes, &g, &gn));
        EXPECT_EQ(gn == 0 ? 1 : value_of(g, gn), std::gcd(a, b)) << a << " and " << b;
        Limb* h = nullptr;
        Size hn = 0;
        ASSERT_TRUE(remove_common(arena, ea, eb, primes, &h, &hn));
        EXPECT_EQ(hn, 0) << "a common factor is left";
    }
}

// m / q in fixed point with n fraction limbs, rounded down; q below 2^32, so that long division
// by 32 bits at a time fits 64-bit arithmetic.
Limbs fraction(std::uint64_t m, std::uint64_t q, Size n)
{
    Limbs f(static_cast<std::size_t>(n));
    std::uint64_t rem = m;
    for (Size i = n - 1; i >= 0; --i) {
        std::uint64_t limb = 0;
        for (int step = 0; step < limb_bits; step += 32) {
            std::uint64_t cur = rem << 32;
            limb = (limb << 32) | (cur / q);
            rem = cur % q;
        }
        f[std::size_t(i)] = Limb(limb);
    }
    return f;
}

std::string decimal_fraction(std::uint64_t m, std::uint64_t q, Size digits)
{
    std::string s;
    for (Size i = 0; i < digits; ++i) {
        m *= 10;
        s.push_back(char('0' + m / q));
        m %= q;
    }
    return s;
}

Size limbs_for(Size digits, int guard)
{
    return Size((double(digits) * 3.33 + guard) / limb_bits) + 2;
}

TEST(FractionToDecimal, WritesTheDigitsOfFractionsAcrossEverySplit)
{
    Arena arena;
    const int guard = 64;
    const Size sizes[] = {1,   8,   9,   10,  18,  19,   20,   143,  144,  145,   303,
                          304, 305, 607, 608, 609, 1216, 1217, 2433, 5000, 30011, 70000};
    const std::uint64_t fractions[][2] = {{1, 3}, {2, 3}, {1, 7}, {5, 13}, {1234, 9973}, {999982, 999983}};
    for (Size digits : sizes) {
        for (const auto& mq : fractions) {
            Size n = limbs_for(digits, guard);
            Limbs f = fraction(mq[0], mq[1], n);
            std::string out(std::size_t(digits), '?');
            ASSERT_EQ(fraction_to_decimal(arena, f.data(), n, digits, guard, &out[0]), Conversion::ok)
                << mq[0] << "/" << mq[1] << " to " << digits;
            EXPECT_EQ(out, decimal_fraction(mq[0], mq[1], digits))
                << mq[0] << "/" << mq[1] << " to " << digits;
        }
    }
}

TEST(FractionToDecimal, RefusesWhereTheDigitsAfterTheLastAreAllZerosOrNines)
{
    Arena arena;
    const int guard = 64;
    for (Size digits : {5, 19, 400, 3000, 30011, 70000}) {
        Size n = limbs_for(digits, guard);
        Limbs three_eighths = fraction(3, 8, n);  // 0.375000...
        Limbs nines(std::size_t(n), limb_max);    // 0.999...
        // 0.4999... just below one half, a run of nines right after the first digit
        Limbs below_half(std::size_t(n), limb_max);
        below_half[std::size_t(n - 1)] = limb_max >> 1;
        std::string out(std::size_t(digits), '?');
        for (const Limbs* f : {&three_eighths, &nines, &below_half}) {
            EXPECT_EQ(fraction_to_decimal(arena, f->data(), n, digits, guard, &out[0]),
                      Conversion::undecidable)
                << digits;
        }
    }
}

// Sizes around the decimal chunks, the conversion's base case and its splits, and the limb
// counts of the working precision, for either limb width.
std::vector<long> pi_sizes()
{
    std::vector<long> sizes;
    for (long d = 1; d <= 40; ++d)
        sizes.push_back(d);
    for (long chunk : {9L, 19L}) {
        for (long base = chunk * 16; base <= 40000; base *= 2) {
            for (long d : {base - 1, base, base + 1, base + 2})
                sizes.push_back(d);
        }
    }
    for (long d : {63L, 64L, 65L, 96L, 97L, 5000L, 10000L, 50000L, 100000L})
        sizes.push_back(d);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

TEST(PiDigits, EverySizeMatchesTheReferenceAndPrefixesTheNext)
{
    const std::string& reference = pi_reference();
    ASSERT_FALSE(reference.empty()) << "reference digits missing or damaged";
    std::string previous;
    for (long d : pi_sizes()) {
        std::string out(std::size_t(d), '?');
        ASSERT_TRUE(pi_digits(d, &out[0])) << d;
        EXPECT_EQ(out, reference.substr(0, std::size_t(d))) << d;
        EXPECT_EQ(out.compare(0, previous.size(), previous), 0)
            << previous.size() << " is no prefix of " << d;
        previous = out;
    }
}

// Pi's first run of six nines starts at its 763rd digit ("...13499999983729..."): stopping
// just before it leaves a remainder 0.999999837..., which a narrow guard cannot decide.
TEST(PiDigits, AnUndecidablePlaceIsComputedAgainWithMoreGuardBits)
{
    const std::string& reference = pi_reference();
    ASSERT_FALSE(reference.empty());
    std::size_t run = reference.find("999999");
    ASSERT_EQ(run, 762u);
    std::string out(run, '?');
    EXPECT_EQ(pi_digits_attempt(long(run), 16, &out[0], nullptr, 0), PiStatus::undecidable);
    EXPECT_EQ(out, std::string(run, '?'));
    PiStats stats;
    PiLimits narrow;
    narrow.first_guard_bits = 16;
    ASSERT_TRUE(pi_digits(long(run), &out[0], &stats, narrow));
    EXPECT_EQ(stats.attempts, 2);
    EXPECT_EQ(out, reference.substr(0, run));
}

TEST(PiDigits, RunningOutOfMemoryFailsCleanlyAtEveryStage)
{
    const long digits = 30000;
    std::string out(std::size_t(digits), '?');
    PiStats stats;
    ASSERT_TRUE(pi_digits(digits, &out[0], &stats));
    ASSERT_GT(stats.peak_bytes, 0u);
    const std::string untouched(std::size_t(digits), '#');
    for (double share : {0.0001, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99}) {
        PiLimits limits;
        limits.byte_limit = std::size_t(double(stats.peak_bytes) * share);
        std::string buffer = untouched;
        EXPECT_FALSE(pi_digits(digits, &buffer[0], nullptr, limits)) << share;
        EXPECT_EQ(buffer, untouched) << share;
    }
    PiLimits enough;
    enough.byte_limit = stats.peak_bytes;
    EXPECT_TRUE(pi_digits(digits, &out[0], nullptr, enough));
}

TEST(PiDigits, RejectsCountsOutsideItsRange)
{
    char out[4] = {'#', '#', '#', '#'};
    EXPECT_FALSE(pi_digits(0, out));
    EXPECT_FALSE(pi_digits(-1, out));
    EXPECT_FALSE(pi_digits(max_pi_digits + 1, out));
    EXPECT_FALSE(pi_digits(3, nullptr));
    EXPECT_EQ(std::string(out, 4), "####");
}

}  // namespace
