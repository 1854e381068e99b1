/*
 * Computes the SHA-256 digest of a buffer and writes it as 64 lower-case hex units and a
 * terminator. sha256_hex runs sha256_compress over the whole blocks in order, then over one or two
 * padded blocks built in tail, and each call updates the same eight state words. For 10000 bytes
 * that is 156 whole blocks, 9984 bytes, and one tail block with the last 16.
 */
#include "sha256.h"

#include <cstring>

namespace {

const uint32_t initial_hash[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

const uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

const text16 hex_digits[17] = T16("0123456789abcdef");

constexpr uint32_t block_bytes = 64;
// The largest remainder that leaves room in one block for the 0x80 marker and the length.
constexpr uint32_t max_single_tail = 55;

// n must be 1 to 31; with 0 the left shift would be by 32, which is undefined.
inline uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

inline uint32_t load_be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store_be32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

namespace {

// One round; the caller rotates the roles of the eight working variables instead of moving
// their values, so only d and h change.  Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this
// round's b ^ c is the last round's a ^ b, handed on in ab.
inline void round(uint32_t a, uint32_t b, uint32_t& d, uint32_t e, uint32_t f, uint32_t g, uint32_t& h,
                  uint32_t k_plus_w, uint32_t& ab)
{
    uint32_t t1 = h + k_plus_w + (g ^ (e & (f ^ g))) + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25));
    uint32_t a_b = a ^ b;
    uint32_t maj = b ^ (a_b & ab);
    ab = a_b;
    d += t1;
    h = t1 + (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + maj;
}

inline uint32_t schedule(uint32_t w16, uint32_t w15, uint32_t w7, uint32_t w2)
{
    return w16 + (rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3)) + w7 +
           (rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10));
}

}  // namespace

void sha256_compress(uint32_t state[8], const uint8_t block[64])
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = load_be32(block + 4 * i);
    // Each word needs the ones 16, 15, 7 and 2 places before it, so they are built in rising
    // order; w[16] uses w[0], w[1], w[9] and w[14].
    for (int i = 16; i < 64; ++i)
        w[i] = schedule(w[i - 16], w[i - 15], w[i - 7], w[i - 2]);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    // The first round has no earlier one to hand on a ^ b, so its b ^ c is computed here.
    uint32_t ab = b ^ c;
    // Each call shifts the roles by one, so after eight calls the variables are back in their own
    // places and the loop can repeat.
    for (int i = 0; i < 64; i += 8) {
        round(a, b, d, e, f, g, h, round_constants[i] + w[i], ab);
        round(h, a, c, d, e, f, g, round_constants[i + 1] + w[i + 1], ab);
        round(g, h, b, c, d, e, f, round_constants[i + 2] + w[i + 2], ab);
        round(f, g, a, b, c, d, e, round_constants[i + 3] + w[i + 3], ab);
        round(e, f, h, a, b, c, d, round_constants[i + 4] + w[i + 4], ab);
        round(d, e, g, h, a, b, c, round_constants[i + 5] + w[i + 5], ab);
        round(c, d, f, g, h, a, b, round_constants[i + 6] + w[i + 6], ab);
        round(b, c, e, f, g, h, a, round_constants[i + 7] + w[i + 7], ab);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void sha256_hex(const uint8_t* data, uint32_t length, text16 out[65])
{
    uint32_t state[8];
    std::memcpy(state, initial_hash, sizeof state);

    uint32_t pos = 0;
    // Written as a difference because pos + block_bytes could wrap for a length near the 32-bit
    // limit.
    while (length - pos >= block_bytes) {
        sha256_compress(state, data + pos);
        pos += block_bytes;
    }

    uint8_t tail[2 * block_bytes];
    uint32_t r = length - pos;
    // With no remainder data is not touched, so it may be null for length 0.
    if (r != 0)
        std::memcpy(tail, data + pos, r);
    tail[r] = 0x80;
    // With r 55, the marker and the 8 length bytes fill exactly 64; with r 56 they would need 65,
    // so a second block is added.
    uint32_t tail_length = r <= max_single_tail ? block_bytes : 2 * block_bytes;
    std::memset(tail + r + 1, 0, tail_length - 8 - (r + 1));
    // The bit count as a 64-bit big-endian number; a 32-bit byte count fits it exactly.
    store_be32(tail + tail_length - 8, length >> 29);
    // The shift drops the top three bits, which the word before holds: length 0x20000001 gives 1
    // there and 8 here.
    store_be32(tail + tail_length - 4, length << 3);
    sha256_compress(state, tail);
    if (tail_length == 2 * block_bytes)
        sha256_compress(state, tail + block_bytes);

    for (int i = 0; i < 8; ++i) {
        for (int nibble = 0; nibble < 8; ++nibble) {
            // The highest nibble comes first: nibble 0 shifts by 28, nibble 7 by 0.
            out[8 * i + nibble] = hex_digits[(state[i] >> (28 - 4 * nibble)) & 0xF];
        }
    }
    out[64] = 0;
}
