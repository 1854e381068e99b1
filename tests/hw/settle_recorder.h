// A stand-in for the wait after a voltage raise, linked into a test in place of the real one: it
// does not wait, and notes how many writes the chip's log held at each call.
#pragma once
#include <cstdint>
#include <vector>

extern std::vector<uint32_t> settle_calls;
