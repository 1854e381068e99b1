/*
 * Measures, copies and compares zero-terminated 16-bit text unit by unit, with nothing allocated.
 */
#include "base/text.h"

int32_t text_length(const text16* text)
{
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

void copy_bounded(text16* destination, const text16* source, int32_t capacity)
{
    int32_t i = 0;
    // With capacity 4, abcdef becomes abc; the capacity is tested first, so no source unit beyond
    // the bound is read.
    while (i < capacity - 1 && source[i] != 0) {
        destination[i] = source[i];
        ++i;
    }
    destination[i] = 0;
}

text16 fold_ascii(text16 unit)
{
    if (unit >= 'A' && unit <= 'Z')
        return static_cast<text16>(unit + ('a' - 'A'));
    return unit;
}

int compare_nocase(const text16* a, const text16* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        // text16 is unsigned 16-bit on both builds, so units above 0x7FFF sort last.
        text16 fa = fold_ascii(*a);
        text16 fb = fold_ascii(*b);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // One text has ended with all units equal so far, so the longer one sorts last.
    if (*a != 0)
        return 1;
    if (*b != 0)
        return -1;
    return 0;
}
