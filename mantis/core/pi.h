// Pi's leading decimal digits, truncated: the portable heart of Mantis.dll.
#pragma once
#include <cstddef>

namespace mantis {

// The most digits a call computes.
constexpr long max_pi_digits = 1000000;

enum class PiStatus {
  ok,
  no_memory,
  // The approximation could not decide the last digit (pi lies too close to a multiple of
  // 10^-(digits-1)); a run with more guard bits can.
  undecidable,
};

// What one computation took from the system.
struct PiStats {
  std::size_t peak_bytes = 0;
  int attempts = 0;
};

struct PiLimits {
  std::size_t byte_limit = 0;  // memory cap (0: none); tests make allocations fail with it
  int first_guard_bits = 64;   // extra precision of the first attempt; each retry has 4 times more
};

// Writes pi's first `digits` (1 to max_pi_digits) decimal digits, "3" first, to out (digits
// bytes, no terminator), each digit exact.  Everything taken is given back.  out is written
// only on success.
bool pi_digits(long digits, char* out, PiStats* stats = nullptr, const PiLimits& limits = PiLimits());

// One attempt with guard_bits extra bits of working precision.
PiStatus pi_digits_attempt(long digits, int guard_bits, char* out, std::size_t* peak_bytes,
                           std::size_t byte_limit);

}  // namespace mantis
