/*
 * Picks the smaller, the larger or the bounded value by plain comparisons, without arithmetic that
 * could overflow.
 */
#include "base/integers.h"

int32_t min_int(int32_t a, int32_t b)
{
    return b < a ? b : a;
}

int32_t max_int(int32_t a, int32_t b)
{
    return b >= a ? b : a;
}

int32_t clamp_int(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo)
        return lo;
    if (v >= hi)
        return hi;
    return v;
}
