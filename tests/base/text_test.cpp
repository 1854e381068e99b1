/*
 * Runs three UTF-16 text helpers over tables of inputs and expected results: bounded copying,
 * ASCII case folding and case-blind comparison. Strings built from code units are compared by
 * content, and the copy is also checked for writes past its capacity. The comparison is called in
 * both directions for each pair, so its sign must be consistent.
 */
#include <gtest/gtest.h>
#include <string>
#include "base/text.h"

namespace {

typedef std::basic_string<text16> Text;

Text repeat(text16 unit, size_t n)
{
    return Text(n, unit);
}

TEST(CopyBounded, CopiesAtMostCapacityLessOneAndTerminates)
{
    const Text fifty = repeat('n', 50);
    const struct {
        Text source;
        int32_t capacity;
        Text expected;
    } cases[] = {
        {T16("abc"), 1, T16("")},   {fifty, 41, repeat('n', 40)}, {T16("abc"), 4, T16("abc")},
        {T16("abc"), 3, T16("ab")}, {T16("abc"), 41, T16("abc")}, {T16(""), 5, T16("")},
    };
    for (const auto& c : cases) {
        // Larger than the largest capacity in the table, 41, so each case leaves marked units
        // behind the capacity that an overrun would change.
        text16 buffer[64];
        for (text16& unit : buffer)
            unit = '#';
        copy_bounded(buffer, c.source.c_str(), c.capacity);
        EXPECT_TRUE(Text(buffer) == c.expected) << c.capacity;
        // Nothing beyond the capacity is touched.
        for (int32_t i = c.capacity; i < 64; ++i)
            ASSERT_EQ(buffer[i], '#') << c.capacity;
    }
}

TEST(FoldAscii, OnlyAsciiCapitalsFold)
{
    // The neighbours of the two letter ranges, such as '@' before 'A' and '[' after 'Z', catch a
    // range that is one too wide.
    const struct {
        text16 unit;
        text16 folded;
    } cases[] = {
        {'A', 'a'}, {'Z', 'z'}, {'M', 'm'}, {'a', 'a'},   {'z', 'z'},     {'@', '@'},       {'[', '['},
        {'`', '`'}, {'{', '{'}, {'0', '0'}, {0xC4, 0xC4}, {0x100, 0x100}, {0x0141, 0x0141}, {0xFF21, 0xFF21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fold_ascii(c.unit), c.folded) << int(c.unit);
}

TEST(CompareNocase, OrderOfFoldedUnits)
{
    const text16 high[] = {0xFFFF, 0};
    const text16 e_acute[] = {0xE9, 0};
    const text16 capital_e_acute[] = {0xC9, 0};
    // Folding goes to lower case, which decides the order around the letters: '[' (0x5B) sorts
    // before "A" because that is compared as 'a' (0x61).
    const struct {
        const text16* a;
        const text16* b;
        int result;
    } cases[] = {
        {T16("Alpha"), T16("alpha"), 0},
        {T16("ab"), T16("abc"), -1},
        {T16("_x"), T16("alpha"), -1},
        {T16("Zeta"), T16("alpha"), 1},
        {T16(""), T16(""), 0},
        {T16(""), T16("a"), -1},
        {T16("a"), T16("B"), -1},
        {T16("["), T16("A"), -1},
        {T16("{"), T16("Z"), 1},
        {T16("9"), T16("_"), -1},
        {T16(" "), T16("0"), -1},
        {T16("~"), T16("z"), 1},
        {T16("x.ini"), T16(".INI"), 1},
        {T16(".ini"), T16(".INI"), 0},
        {e_acute, T16("z"), 1},
        {e_acute, capital_e_acute, 1},  // no folding past ASCII
        {high, T16("a"), 1},            // compared unsigned
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_nocase(c.a, c.b), c.result) << testing::PrintToString(Text(c.a));
        EXPECT_EQ(compare_nocase(c.b, c.a), -c.result) << testing::PrintToString(Text(c.a));
    }
}

}  // namespace
