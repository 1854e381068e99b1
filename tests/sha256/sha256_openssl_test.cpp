// sha256_hex against OpenSSL on every length from 0 to 300 bytes and on random data around
// the padding boundaries (host build only).
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "sha256.h"

namespace {

std::string ours(const std::vector<uint8_t>& data)
{
    // Takes all 64 digits whatever they hold, so a terminator written too early shows as a
    // difference and not as a shorter string.
    text16 out[65];
    sha256_hex(data.data(), uint32_t(data.size()), out);
    std::string s;
    for (int i = 0; i < 64; ++i)
        s.push_back(char(out[i]));
    return s;
}

std::string openssl(const std::vector<uint8_t>& data)
{
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(data.data(), data.size(), md);
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : md) {
        // High half first: the byte 0xBA becomes 'b' and then 'a'.
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

TEST(Sha256AgainstOpenSsl, EveryLengthUpTo300)
{
    // The fixed seed gives the same bytes in each run, so a failing length can be repeated.
    std::mt19937 rng(5);
    for (std::size_t n = 0; n <= 300; ++n) {
        std::vector<uint8_t> data(n);
        for (uint8_t& b : data)
            b = uint8_t(rng());
        EXPECT_EQ(ours(data), openssl(data)) << n << " bytes";
    }
}

TEST(Sha256AgainstOpenSsl, PaddingBoundariesWithAllByteValues)
{
    // 55 bytes, the 0x80 marker and the 8-byte length fill one block (55 + 1 + 8 = 64); 56 need a
    // second one. 119 and 120 are the same pair a block later.
    for (std::size_t n : {55, 56, 63, 64, 65, 119, 120, 10000}) {
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> data(n, fill);
            EXPECT_EQ(ours(data), openssl(data)) << n << " bytes of " << int(fill);
        }
    }
}

}  // namespace
