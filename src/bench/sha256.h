// SHA-256 (FIPS 180-4) over a whole buffer in one call, with the digest as lowercase hex
// text.  No state between calls, no heap.
#pragma once
#include <cstdint>

#include "base/text16.h"

// Writes the 64 hex characters of the digest of data[0, length) and a terminator: exactly
// 65 units of out.
void sha256_hex(const uint8_t* data, uint32_t length, text16 out[65]);

// The compression function: folds one 64-byte block into the eight state words H0 to H7.
void sha256_compress(uint32_t state[8], const uint8_t block[64]);
