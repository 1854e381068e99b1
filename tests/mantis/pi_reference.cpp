/*
 * Loads the digits once, from the path in MANTIS_PI_REFERENCE, and hands out one shared string
 * that is filled only if both length and digest match.
 */
#include "pi_reference.h"

#include <cstdint>
#include <cstdio>

#include "sha256.h"

namespace {
const char* const reference_digest = "ad86ad5fd8620210bcb5785ed727acb572ed55b6089c65b9cc31960f728db38a";
constexpr std::size_t reference_digits = 100000;

std::string load()
{
    std::string digits;
    std::FILE* f = std::fopen(MANTIS_PI_REFERENCE, "rb");
    if (f == nullptr)
        return digits;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        digits.append(buffer, got);
    std::fclose(f);
    // The size must be exactly 100000, so even a trailing newline empties the result.
    if (digits.size() != reference_digits || sha256_text(digits.data(), digits.size()) != reference_digest) {
        digits.clear();
    }
    return digits;
}
}  // namespace

std::string sha256_text(const char* data, std::size_t length)
{
    text16 hex[65];
    sha256_hex(reinterpret_cast<const uint8_t*>(data), uint32_t(length), hex);
    std::string out;
    for (int i = 0; i < 64; ++i)
        out.push_back(char(hex[i]));
    return out;
}

const std::string& pi_reference()
{
    // Initialised on the first call only; a failed load is kept too, as an empty string, and not
    // tried again.
    static const std::string digits = load();
    return digits;
}
