// sha256_hex against the FIPS 180-4 examples and digests of fixed inputs at every padding
// boundary (one tail block or two), on the device build and the host build alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sha256.h"

namespace {

// Stops at the terminator, or after 65 units if there is none. An unterminated output then gives
// 65 characters, which equal no digest, and the loop stays inside the array.
std::string hex_of(const uint8_t* data, uint32_t length)
{
    text16 out[65];
    sha256_hex(data, length, out);
    std::string s;
    for (int i = 0; i < 65 && out[i] != 0; ++i)
        s.push_back(char(out[i]));
    return s;
}

std::string hex_of(const std::string& s)
{
    // The length comes from size(), so an empty string is hashed as zero bytes.
    return hex_of(reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size()));
}

// Bytes (7 i + 3) mod 256: no run of equal bytes, so a misplaced block shows.
std::vector<uint8_t> pattern(std::size_t n)
{
    std::vector<uint8_t> v(n);
    // 7 is odd, so the sequence repeats only after 256 bytes. Bytes one block apart differ by 64 *
    // 7 = 448, which is 192 mod 256.
    for (std::size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + 3);
    return v;
}

TEST(Sha256, FipsExampleMessages)
{
    EXPECT_EQ(hex_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes, the shortest message whose padding needs a second block.
    EXPECT_EQ(hex_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is 15625 * 64, so the message ends on a block boundary and its padding fills a block
    // of its own.
    EXPECT_EQ(hex_of(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(hex_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, EveryPaddingBoundary)
{
    struct Case {
        std::size_t length;
        const char* digest;
    };
    // Digests of pattern(length) by an independent implementation.
    const Case cases[] = {
        {1, "084fed08b978af4d7d196a7446a86b58009e636b611db16211b65a9aadff29c5"},
        {55, "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
        {56, "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
        {57, "35df609437dcfea3279283ab79fd554e2bf78f8f7ae2de532d8ee300b09e8f73"},
        {63, "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
        {64, "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
        {65, "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
        {119, "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
        {120, "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
        {121, "1189a98a00c71bc1848ea8bdc9700b442bee0be7c3f45172303f1ab0b6f1617e"},
        {127, "a8d23e75d936f303d248888d9b165ee543f4cbafcad3c9dd2a79bd84faa11d07"},
        {128, "d2742f1f4ac6bb7ca2b239ee18402ba8b3f9f8e652d2a72973c2b9ba11c08cf6"},
        {129, "307f8fc2c1622b92762e818d39a185d4d667ad49a4b07ceae1f4afa008a93ec4"},
    };
    // 55 and 119 are the last lengths whose marker and bit count still fit into the block the
    // message ends in. 64 and 128 leave an empty tail, and their neighbours show a count that is
    // off by one.
    for (const Case& c : cases) {
        std::vector<uint8_t> data = pattern(c.length);
        EXPECT_EQ(hex_of(data.data(), uint32_t(c.length)), c.digest) << c.length << " bytes";
    }
}

TEST(Sha256, PiDigitsHashToTheBenchmarkReference)
{
    // Binary mode, so that no line end is translated on Windows and the bytes hashed are those of
    // the file.
    std::FILE* f = std::fopen(SHA256_PI_REFERENCE, "rb");
    ASSERT_NE(f, nullptr) << SHA256_PI_REFERENCE;
    std::vector<uint8_t> digits(10000);
    std::size_t got = std::fread(digits.data(), 1, digits.size(), f);
    std::fclose(f);
    // A short file stops the test here; otherwise the vector's zero bytes would be hashed as if
    // they were digits.
    ASSERT_EQ(got, digits.size());
    // The file begins with the digits alone, with no point after the 3; this tells a wrong file
    // from a wrong digest.
    EXPECT_EQ(std::string(digits.begin(), digits.begin() + 10), "3141592653");
    EXPECT_EQ(hex_of(digits.data(), 10000),
              "2a32257c1b63c17b152835a29b8f832c1beb4d04d1594e18632104cf29243309");
}

TEST(Sha256, WritesExactlySixtyFiveUnits)
{
    // The fence is neither 0 nor a hexadecimal digit, so a unit that was left unwritten fails the
    // checks below, and one written past the end changes the fence.
    const text16 fence = text16(0x2A2A);
    for (std::size_t length : {0, 3, 64, 1000}) {
        text16 out[80];
        for (text16& u : out)
            u = fence;
        // At length 0 the vector is empty and data() may be null, so sha256_hex is called here
        // with a length of 0 and possibly no buffer.
        std::vector<uint8_t> data = pattern(length);
        sha256_hex(data.data(), uint32_t(length), out);
        EXPECT_EQ(out[64], text16(0)) << length;
        for (int i = 0; i < 64; ++i) {
            EXPECT_TRUE((out[i] >= '0' && out[i] <= '9') || (out[i] >= 'a' && out[i] <= 'f'))
                << length << " @" << i;
        }
        for (int i = 65; i < 80; ++i)
            EXPECT_EQ(out[i], fence) << length << " @" << i;
    }
}

TEST(Sha256, CompressFoldsOnePaddedBlock)
{
    // "abc" padded to one block: the marker after the message, the bit length 24 at the end.
    uint8_t block[64] = {'a', 'b', 'c', 0x80};
    // The bit count is a big-endian 64-bit number in bytes 56 to 63, so 3 * 8 = 24 needs only the
    // last byte.
    block[63] = 24;
    // The initial hash values of SHA-256, which a caller of sha256_compress has to supply itself.
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    sha256_compress(state, block);
    // The digest of "abc" from FipsExampleMessages, read as eight big-endian words. It comes out
    // only if the compression adds the incoming state to its result.
    const uint32_t expected[8] = {0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
                                  0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(state[i], expected[i]) << "H" << i;
}

}  // namespace
