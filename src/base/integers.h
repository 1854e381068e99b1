// Signed 32-bit minimum, maximum and clamp, for sizes, positions and register values alike.
#pragma once
#include <cstdint>

int32_t min_int(int32_t a, int32_t b);
int32_t max_int(int32_t a, int32_t b);
// lo when v is below it, hi when v is at or above it, else v.
int32_t clamp_int(int32_t v, int32_t lo, int32_t hi);
