/*
 * Exercises the profile parser on bytes held in memory, from the whole-file entry point down to
 * its number and key helpers. The shared reader cases go through read_from_memory, which stands in
 * for the file read, and expect_reading judges the outcome. The remaining tests call the text,
 * number and key functions directly.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "profiles/profile_parse.h"
#include "reader_cases.h"

namespace {

typedef std::basic_string<text16> Text;

// What load_profile does after its read: the file's first bytes, as many as one read takes.
bool read_from_memory(const std::string& file, ClockSettings* settings, const text16** message)
{
    char buffer[PROFILE_READ_BUFFER];
    uint32_t count = static_cast<uint32_t>(std::min<size_t>(file.size(), PROFILE_READ_REQUEST));
    std::memcpy(buffer, file.data(), count);
    return parse_profile_read(buffer, count, settings, message);
}

TEST(ProfileReader, Cases)
{
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.label);
        ClockSettings settings = SENTINEL;
        const text16* message = nullptr;
        bool ok = read_from_memory(c.bytes, &settings, &message);
        expect_reading(c, ok, settings, message);
    }
}

TEST(ProfileReader, SuccessLeavesTheMessageAlone)
{
    char text[] = "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\n";
    const text16 before[] = T16("before");
    const text16* message = before;
    ClockSettings settings = SENTINEL;
    ASSERT_TRUE(parse_profile_text(text, &settings, &message));
    // Compares the pointers, not the text, so storing even an equal string on success would fail
    // here.
    EXPECT_EQ(message, before);
}

TEST(ProfileReader, ParsesTheTextInPlaceWithoutReadingPastItsEnd)
{
    // A text that is not followed by more memory of its own: the parser must stop at the
    // terminator even when the last line has neither line end nor value.
    const char* texts[] = {"CPUFRAC", "CPUFRAC=", "\xEF", "\xEF\xBB", "  ", "#", "="};
    for (const char* t : texts) {
        std::string copy = t;
        std::vector<char> exact(copy.begin(), copy.end());
        exact.push_back('\0');
        ClockSettings settings = SENTINEL;
        const text16* message = nullptr;
        EXPECT_FALSE(parse_profile_text(exact.data(), &settings, &message)) << t;
    }
}

TEST(ProfileNumber, Grammar)
{
    // The limit is on the value, not the digit count: leading zeros before 100000 pass, 100001
    // fails, and a number too big for 32 bits must be refused instead of wrapping. Spaces and tabs
    // around the digits are skipped, line ends are not.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"19", true, 19},
        {" 19 ", true, 19},
        {"\t19\t", true, 19},
        {"0019", true, 19},
        {"100000", true, 100000},
        {"000000000000100000", true, 100000},
        {"100001", false, 0},
        {"1000000", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"1 9", false, 0},
        {"19;", false, 0},
        {"19 ;x", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"\n19", false, 0},
        {"19\r", false, 0},
    };
    for (const auto& c : cases) {
        // No valid case yields -7, so finding it afterwards proves that a refused text left the
        // output untouched.
        int32_t value = -7;
        EXPECT_EQ(parse_profile_number(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : -7) << '"' << c.text << '"';
    }
}

TEST(ProfileKeyEquals, WholeKeysAsciiLettersFolded)
{
    // "[" and "{", "@" and "`", and 0xC4 and 0xE4 each differ by 0x20, just as "A" and "a" do, so
    // folding by that bit without checking for a letter would wrongly match them.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"CPUFRAC", "cpufrac", true},
        {"CpuFrac", "CPUFRAC", true},
        {"CPUFRAC", "CPUFRA", false},
        {"CPUFRA", "CPUFRAC", false},
        {"", "", true},
        {"", "A", false},
        {"DIV_CPU", "DIV_CPU_FRAC_EN", false},
        {"[", "{", false},
        {"@", "`", false},
        {"\xC4", "\xE4", false},
        {"\xC4", "\xC4", true},
        {"VDDD_TRG", "vddd_trg", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile_key_equals(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // The swapped call catches a comparison that stops at the end of one particular argument
        // and takes a prefix for the whole key.
        EXPECT_EQ(profile_key_equals(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

}  // namespace
