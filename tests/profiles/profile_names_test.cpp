/*
 * Runs profile_name_valid over a table of zero-terminated names, each paired with the verdict
 * expected of it, and prints the name when the two differ.
 */
#include <gtest/gtest.h>
#include <string>
#include "profiles/profile_name.h"

namespace {

typedef std::basic_string<text16> Text;

Text repeat(text16 unit, size_t n)
{
    return Text(n, unit);
}

TEST(ProfileName, Rule)
{
    // Control units such as 0x09 and 0x1F are refused, while 0x7F and units beyond ASCII pass.
    const text16 tab_inside[] = {'a', 0x09, 'b', 0};
    const text16 unit_1f[] = {'a', 0x1F, 0};
    const text16 delete_unit[] = {'a', 0x7F, 0};
    const text16 non_ascii[] = {0xC4, 'x', 0x4E2D, 0};
    // The two lengths straddle the limit: 40 units pass, 41 do not. Both strings are named locals
    // because the table keeps just their c_str() pointers, which must stay valid through the loop.
    const Text forty = repeat('x', 40);
    const Text forty_one = repeat('x', 41);
    const struct {
        const text16* name;
        bool valid;
    } cases[] = {
        {T16("a"), true},    {forty.c_str(), true}, {T16(""), false},     {forty_one.c_str(), false},
        {T16(" x"), false},  {T16("x "), false},    {T16("x."), false},   {T16("."), false},
        {T16(" "), false},   {T16("a/b"), false},   {T16("a\\b"), false}, {T16("a:b"), false},
        {T16("a*b"), false}, {T16("a?b"), false},   {T16("a\"b"), false}, {T16("a<b"), false},
        {T16("a>b"), false}, {T16("a|b"), false},   {tab_inside, false},  {unit_1f, false},
        {T16("x.y"), true},  {T16(".x"), true},     {T16("x y"), true},   {T16("..x"), true},
        {delete_unit, true}, {non_ascii, true},     {T16("x.ini"), true}, {T16("[a]{b}~"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile_name_valid(c.name), c.valid) << testing::PrintToString(Text(c.name));
    }
}

}  // namespace
