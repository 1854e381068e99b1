// Pi's leading decimal digits by a plain Chudnovsky binary splitting over GMP's integers: the
// anchor that Mantis is measured against on every machine, the handheld's 32-bit ARM too.
#pragma once
#include <string>

// Pi's first `digits` digits, "3" first and no point, truncated.
std::string gmp_pi_digits(long digits);
