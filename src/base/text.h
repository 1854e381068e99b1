// The text helpers the whole program shares: bounded copies and a comparison that ignores the
// case of the ASCII letters.  Pure, safe on any thread.
#pragma once
#include <cstdint>
#include "base/text16.h"

// Units before the terminator.
int32_t text_length(const text16* text);

// Copies at most capacity - 1 units (capacity at least 1) and always terminates destination.
void copy_bounded(text16* destination, const text16* source, int32_t capacity);

// "A" to "Z" to lower case; every other unit as it is (no folding beyond ASCII).
text16 fold_ascii(text16 unit);

// -1, 0 or 1 by the folded units compared unsigned; a proper prefix sorts first.
int compare_nocase(const text16* a, const text16* b);
