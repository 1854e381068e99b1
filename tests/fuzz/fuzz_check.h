// What the fuzz targets share: a check that stops the run with a message (libFuzzer then keeps
// the input that broke it), and the input read as bytes and words or as 16-bit text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "base/text16.h"

typedef std::basic_string<text16> Text;

#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, what, #condition);    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Takes bytes from the front of the input, little-endian words too; zeros once it is used up.
struct FuzzInput {
    const uint8_t* data;
    size_t size;

    bool more() const { return size > 0; }
    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint32_t word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= static_cast<uint32_t>(byte()) << (8 * i);
        return w;
    }
};

// Pairs of bytes, low byte first, as 16-bit units up to the first zero unit; an odd last byte
// is dropped.
inline Text fuzz_text16(const uint8_t* data, size_t size)
{
    Text text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text16 unit = static_cast<text16>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// "A" to "Z" folded, every other unit as it is.
template <typename Unit>
Unit fuzz_fold(Unit unit)
{
    return unit >= 'A' && unit <= 'Z' ? static_cast<Unit>(unit + ('a' - 'A')) : unit;
}

template <typename String>
bool fuzz_equal_nocase(const String& a, const String& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fuzz_fold(a[i]) != fuzz_fold(b[i]))
            return false;
    }
    return true;
}
