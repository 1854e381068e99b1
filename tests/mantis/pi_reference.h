// Pi's first 100000 digits, "3" first, from data/pi_100000.txt.  The file was made with MPFR
// (`mantis_bench --reference 100000`), a computation independent of Mantis; its own SHA-256
// digest is checked on loading, so a damaged file fails loudly instead of passing wrong digits.
#pragma once
#include <string>

// Empty when the file is missing or its digest differs.
const std::string& pi_reference();

// Lowercase hex SHA-256 of bytes, through sha256_hex.
std::string sha256_text(const char* data, std::size_t length);
