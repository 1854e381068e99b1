/*
 * Checks min_int, max_int and clamp_int with both argument orders, equal arguments, the lowest
 * 32-bit value, and clamp inputs below, inside, on and above the range.
 */
#include <gtest/gtest.h>
#include "base/integers.h"

namespace {

TEST(Integers, MinMaxClamp)
{
    EXPECT_EQ(min_int(3, 5), 3);
    EXPECT_EQ(min_int(5, 3), 3);
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ(min_int(-2147483647 - 1, 0), -2147483647 - 1);
    EXPECT_EQ(max_int(3, 5), 5);
    EXPECT_EQ(max_int(5, 3), 5);
    EXPECT_EQ(max_int(-1, -1), -1);
    const struct {
        int32_t v, lo, hi, result;
    } clamps[] = {
        {5, 0, 10, 5}, {10, 0, 10, 10}, {11, 0, 10, 10}, {-1, 0, 10, 0}, {0, 0, 10, 0},
    };
    for (const auto& c : clamps)
        EXPECT_EQ(clamp_int(c.v, c.lo, c.hi), c.result) << c.v;
}

}  // namespace
