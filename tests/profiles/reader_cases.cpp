/*
 * Supplies the table of profile texts with the outcome each must give, and the check that holds
 * one reading against its row. A caller reads the bytes of a row into a record, then passes the
 * result, the record and the message to expect_reading. A row with a null message must load with
 * exactly the expected settings; a row with a message must fail with exactly that text. The
 * helpers build the inputs a plain literal can't express: zero bytes inside the text, two-byte
 * characters, and lines that start at a chosen distance from PROFILE_READ_MAX.
 */
#include "reader_cases.h"
#include <gtest/gtest.h>
#include "profiles/profile_parse.h"

// The extern declaration in the header gives this const array external linkage. Without it a const
// at namespace scope would stay local to this file and other users of the name would not link.
const text16 MSG_REQUIRED[] = T16("CPUFRAC, DIV_CPU and VDDD_TRG are required.");

// Its four keys give 19, 1, 0 and 30, the values in FACTORY. Several rows are derived from this
// text, so a change here changes their bytes too.
const char FACTORY_FILE[] = "# Norvale VireoSPDSET profile\r\n"
                            "# CPU clock = 454.736 MHz, VDDD = 1.550 V\r\n"
                            "[SPDSET]\r\n"
                            "CPUFRAC=19\r\n"
                            "DIV_CPU=1\r\n"
                            "DIV_CPU_FRAC_EN=0\r\n"
                            "VDDD_TRG=30\r\n";

// -7 lies outside the accepted range of each field and also differs from the zeros in NONE, so a
// field that a successful reading left unfilled shows up in the comparison.
const ClockSettings SENTINEL = {-7, -7, -7, -7};

// c.message alone decides what is checked. On an expected failure the settings are not looked at,
// and on an expected success the message serves only as failure output.
void expect_reading(const ReaderCase& c, bool ok, const ClockSettings& settings, const text16* message)
{
    typedef std::basic_string<text16> Text;
    if (c.message == nullptr) {
        EXPECT_TRUE(ok) << testing::PrintToString(Text(ok ? T16("") : message));
        // The fields are compared only after a successful reading. Printing all four shows at once
        // which one is off, or still -7.
        EXPECT_TRUE(ok && settings_equal(settings, c.expected))
            << settings.cpufrac << " " << settings.div_cpu << " " << settings.div_cpu_frac_en << " "
            << settings.vddd_trg;
    } else {
        EXPECT_FALSE(ok);
        // The null test comes before Text is built, since a string must not be constructed from a
        // null pointer. A failure without a message therefore fails this check and prints an empty
        // text.
        EXPECT_TRUE(!ok && message != nullptr && Text(message) == Text(c.message))
            << testing::PrintToString(Text(message != nullptr ? message : T16("")));
    }
}

namespace {

// The Bad messages are about the written value: anything but plain digits, or a number above
// 100000. A mode flag of 2 also lands here, as it has no range message of its own.
const text16 BAD_CPUFRAC[] = T16("Bad CPUFRAC value.");
const text16 BAD_DIV_CPU[] = T16("Bad DIV_CPU value.");
const text16 BAD_FRAC_EN[] = T16("Bad DIV_CPU_FRAC_EN value (0 or 1).");
const text16 BAD_VDDD_TRG[] = T16("Bad VDDD_TRG value.");
// The range messages need a number that was read: CPUFRAC=100000 gets this one, CPUFRAC=100001
// gets BAD_CPUFRAC.
const text16 CPUFRAC_RANGE[] = T16("CPUFRAC is outside 12-35.");
const text16 VDDD_RANGE[] = T16("VDDD_TRG is outside 0-30.");
const text16 FRAC_RANGE[] = T16("DIV_CPU must be 33-63 in 1/64 step mode.");
const text16 INT_RANGE[] = T16("DIV_CPU must be 1-6 in integer mode.");

const ClockSettings FACTORY = {19, 1, 0, 30};
// Fills the expected field of rows that must fail, where expect_reading ignores it.
const ClockSettings NONE = {0, 0, 0, 0};

const size_t LIMIT = PROFILE_READ_MAX;

// Comment and blank lines of exactly `length` bytes.
std::string padding(size_t length)
{
    // One such line is 39 bytes with its CR LF. A length of 100 takes two of them, 78 bytes, and
    // 22 line feeds.
    const std::string comment = "# padding to move the next line along\r\n";
    std::string text;
    while (length - text.size() >= comment.size())
        text += comment;
    // Line feeds fill the gap because each is a complete blank line. Padding of any length above 0
    // thus ends at a line end, and what follows starts a line of its own.
    text.append(length - text.size(), '\n');
    return text;
}

// A literal with the zero bytes inside it.
template <size_t N>
std::string bytes_of(const char (&literal)[N])
{
    // N counts the literal's closing zero, which is left off. Passing the length keeps the inner
    // zeros, where a string built from the pointer alone would stop at the first.
    return std::string(literal, N - 1);
}

// `head`, then padding so that `tail` starts at byte `offset` of the file.
std::string placed(const std::string& head, size_t offset, const std::string& tail)
{
    // The offset must be at least head.size(), as the unsigned difference would wrap to a huge
    // length otherwise. The head should end with a line end, because padding starts directly
    // behind it.
    return head + padding(offset - head.size()) + tail;
}

std::string utf16le(const char* ascii)
{
    // The mark is followed by each character's low byte and a zero. The text starts with #, so the
    // fourth byte is already zero and a reader that stops there has seen no key.
    std::string bytes = "\xFF\xFE";
    for (const char* p = ascii; *p != 0; ++p) {
        bytes += *p;
        bytes += '\0';
    }
    return bytes;
}

// These 23 bytes end with CR LF, so padding can follow, and only VDDD_TRG is left for the placed
// line to supply.
const char KEYS_BUT_VDDD[] = "CPUFRAC=19\r\nDIV_CPU=1\r\n";

}  // namespace

// The label and message of a row are bare pointers and must point to static storage, as the
// literals and arrays used here do. The bytes are a copy owned by the row.
std::vector<ReaderCase> reader_cases()
{
    const std::string factory = FACTORY_FILE;
    std::string lf_only;
    std::string cr_only;
    // Dropping one half of each CR LF leaves a single line end, so all three versions hold the
    // same lines and must load alike.
    for (char c : factory) {
        if (c != '\r')
            lf_only += c;
        if (c != '\n')
            cr_only += c;
    }
    // Some rows turn on a single byte. The cut-short mark is a literal of its own because the C of
    // CPUFRAC is a hex digit and would be read into \xBB. VDDD_TRG=3O ends in the letter O.
    // VDDD_TRG=30 is 11 bytes long, so at LIMIT - 11 it ends just inside the limit. VDDD_TRG=300
    // placed there leaves the same 11 bytes, but must be dropped because a digit follows instead
    // of a line end. At LIMIT - 10 the limit falls after VDDD_TRG=3, which is in range and would
    // load if it were kept.
    return {
        // Line ends and byte-order mark.
        {"factory file, CR LF", factory, nullptr, FACTORY},
        {"LF only", lf_only, nullptr, FACTORY},
        {"CR only", cr_only, nullptr, FACTORY},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + factory, nullptr, FACTORY},
        {"byte-order mark cut short is part of the first key",
         "\xEF\xBB"
         "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\n",
         MSG_REQUIRED, NONE},
        {"no line end at the end", "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30", nullptr, FACTORY},
        {"zero byte ends the text", bytes_of("CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\n\0VDDD_TRG=99\n"), nullptr,
         FACTORY},
        {"UTF-16 file ends at its first zero byte", utf16le(FACTORY_FILE), MSG_REQUIRED, NONE},
        {"empty file", "", MSG_REQUIRED, NONE},
        // Layout.
        {"mode flag absent: integer mode", "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\n", nullptr, FACTORY},
        {"keys in any order",
         "VDDD_TRG=20\nDIV_CPU_FRAC_EN=1\nCPUFRAC=35\nDIV_CPU=63\n",
         nullptr,
         {35, 63, 1, 20}},
        {"lower-case key, blanks around the equals sign", "cpufrac = 19\nDiv_Cpu=1\nvddd_trg\t=\t30\t\n",
         nullptr, FACTORY},
        {"blanks before the key", "  \tCPUFRAC=19\n\tDIV_CPU=1\n VDDD_TRG=30\n", nullptr, FACTORY},
        {"leading zeros", "CPUFRAC=0019\nDIV_CPU=01\nVDDD_TRG=030\nDIV_CPU_FRAC_EN=00\n", nullptr, FACTORY},
        {"indented comment", "CPUFRAC=19\n  # CPUFRAC=12\nDIV_CPU=1\nVDDD_TRG=30\n", nullptr, FACTORY},
        {"semicolon comment", "CPUFRAC=19\n;CPUFRAC=12\nDIV_CPU=1\nVDDD_TRG=30\n", nullptr, FACTORY},
        {"keys count in any section",
         "CPUFRAC=19\n[other]\nCPUFRAC=20\nDIV_CPU=1\nVDDD_TRG=30\n",
         nullptr,
         {20, 1, 0, 30}},
        {"the last occurrence counts",
         "CPUFRAC=12\nDIV_CPU=1\nVDDD_TRG=30\nCPUFRAC=21\n",
         nullptr,
         {21, 1, 0, 30}},
        {"unknown keys and lines without equals sign are skipped",
         "FOO=bar\nCPUFRAC\nCPU FRAC=1\nCPUFRAC2=5\n=7\nCPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\n", nullptr,
         FACTORY},
        {"key without equals sign is not a key", "CPUFRAC 19\nDIV_CPU=1\nVDDD_TRG=30\n", MSG_REQUIRED, NONE},
        {"blank lines", "\n\n  \n\t\nCPUFRAC=19\n\nDIV_CPU=1\n\nVDDD_TRG=30\n\n", nullptr, FACTORY},
        // Bad values: the first bad line ends the parse.
        {"comment after a value", "CPUFRAC=19 ; fast\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"negative value", "CPUFRAC=-1\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"empty value", "CPUFRAC=\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"plus sign", "CPUFRAC=+19\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"second equals sign", "CPUFRAC==19\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"inner blank", "CPUFRAC=1 9\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"number above 100000", "CPUFRAC=100001\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC, NONE},
        {"number far above 32 bits", "CPUFRAC=99999999999999999999\nDIV_CPU=1\nVDDD_TRG=30\n", BAD_CPUFRAC,
         NONE},
        {"bad DIV_CPU", "CPUFRAC=19\nDIV_CPU=x\nVDDD_TRG=30\n", BAD_DIV_CPU, NONE},
        {"bad VDDD_TRG", "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=3O\n", BAD_VDDD_TRG, NONE},
        {"mode flag 2", "CPUFRAC=19\nDIV_CPU=48\nDIV_CPU_FRAC_EN=2\nVDDD_TRG=30\n", BAD_FRAC_EN, NONE},
        {"mode flag 01 is 1",
         "CPUFRAC=19\nDIV_CPU=48\nDIV_CPU_FRAC_EN=01\nVDDD_TRG=30\n",
         nullptr,
         {19, 48, 1, 30}},
        {"bad mode flag text", "CPUFRAC=19\nDIV_CPU=48\nDIV_CPU_FRAC_EN=yes\nVDDD_TRG=30\n", BAD_FRAC_EN,
         NONE},
        {"bad value wins over a missing key", "DIV_CPU=1\nCPUFRAC=abc\n", BAD_CPUFRAC, NONE},
        {"bad value after all keys", "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=30\nVDDD_TRG=\n", BAD_VDDD_TRG, NONE},
        // Missing keys.
        {"CPUFRAC missing", "DIV_CPU=1\nVDDD_TRG=30\n", MSG_REQUIRED, NONE},
        {"DIV_CPU missing", "CPUFRAC=19\nVDDD_TRG=30\n", MSG_REQUIRED, NONE},
        {"VDDD_TRG missing", KEYS_BUT_VDDD, MSG_REQUIRED, NONE},
        // Numbers up to 100000 reach the validation and its messages.
        {"CPUFRAC 100000", "CPUFRAC=100000\nDIV_CPU=1\nVDDD_TRG=30\n", CPUFRAC_RANGE, NONE},
        {"VDDD_TRG 31", "CPUFRAC=19\nDIV_CPU=1\nVDDD_TRG=31\n", VDDD_RANGE, NONE},
        {"fractional divider 6", "CPUFRAC=19\nDIV_CPU=6\nDIV_CPU_FRAC_EN=1\nVDDD_TRG=30\n", FRAC_RANGE, NONE},
        {"integer divider 0", "CPUFRAC=19\nDIV_CPU=0\nVDDD_TRG=30\n", INT_RANGE, NONE},
        // The read limit.  Within it a file reads as it is; a file that goes on past it loses
        // the line the limit cuts, never reading it short.
        {"file of exactly the limit, last line without line end",
         placed(KEYS_BUT_VDDD, LIMIT - 11, "VDDD_TRG=30"), nullptr, FACTORY},
        {"line wholly beyond the limit", placed(KEYS_BUT_VDDD, LIMIT, "VDDD_TRG=30\r\n"), MSG_REQUIRED, NONE},
        {"limit cuts VDDD_TRG=30 after the 3", placed(KEYS_BUT_VDDD, LIMIT - 10, "VDDD_TRG=30\r\n"),
         MSG_REQUIRED, NONE},
        {"limit cuts a later VDDD_TRG, the earlier one stays",
         placed("VDDD_TRG=20\r\nCPUFRAC=19\r\nDIV_CPU=1\r\n", LIMIT - 10, "VDDD_TRG=30\r\n"),
         nullptr,
         {19, 1, 0, 20}},
        {"limit cuts VDDD_TRG=300 to a valid-looking 30",
         placed(KEYS_BUT_VDDD, LIMIT - 11, "VDDD_TRG=300\r\n"), MSG_REQUIRED, NONE},
        {"limit cuts a key", placed(KEYS_BUT_VDDD, LIMIT - 4, "VDDD_TRG=30\r\n"), MSG_REQUIRED, NONE},
        {"line ends right at the limit", placed(KEYS_BUT_VDDD, LIMIT - 11, "VDDD_TRG=30\r\n"), nullptr,
         FACTORY},
        {"line end at the limit is LF", placed(KEYS_BUT_VDDD, LIMIT - 11, "VDDD_TRG=30\n# more\n"), nullptr,
         FACTORY},
        {"limit cuts a comment line", placed(factory, LIMIT - 5, "# a comment\r\n"), nullptr, FACTORY},
        {"one long line past the limit", std::string(LIMIT + 100, 'x'), MSG_REQUIRED, NONE},
        {"bad value beyond the limit is not read", placed(factory, LIMIT, "CPUFRAC=bad\r\n"), nullptr,
         FACTORY},
    };
}
