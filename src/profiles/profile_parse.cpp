/*
 * Turns the bytes of a profile file into a ClockSettings record, working inside the caller's
 * buffer. parse_profile_read terminates the bytes, parse_profile_text cuts them into lines, and
 * parse_line looks up each key in PROFILE_KEYS and stores its number. The buffer is changed on the
 * way: zeros replace line ends, the "=" and the blanks before it. Bits gathered in seen tell
 * whether the required keys turned up, and validate_settings decides last.
 */
#include "profiles/profile_parse.h"

namespace {

const text16 MSG_BAD_CPUFRAC[] = T16("Bad CPUFRAC value.");
const text16 MSG_BAD_DIV_CPU[] = T16("Bad DIV_CPU value.");
const text16 MSG_BAD_FRAC_EN[] = T16("Bad DIV_CPU_FRAC_EN value (0 or 1).");
const text16 MSG_BAD_VDDD_TRG[] = T16("Bad VDDD_TRG value.");
const text16 MSG_REQUIRED[] = T16("CPUFRAC, DIV_CPU and VDDD_TRG are required.");

const unsigned SEEN_CPUFRAC = 1;
const unsigned SEEN_DIV_CPU = 2;
const unsigned SEEN_VDDD_TRG = 4;
const unsigned SEEN_REQUIRED = SEEN_CPUFRAC | SEEN_DIV_CPU | SEEN_VDDD_TRG;

struct ProfileKey {
    const char* name;
    // A pointer to member, so that one loop in parse_line can store into whichever field the key
    // names.
    int32_t ClockSettings::*field;
    int32_t max;
    const text16* bad_value;
    unsigned seen;  // 0 for the optional key
};

// In the order the keys are compared.
const ProfileKey PROFILE_KEYS[] = {
    {"CPUFRAC", &ClockSettings::cpufrac, PROFILE_NUMBER_MAX, MSG_BAD_CPUFRAC, SEEN_CPUFRAC},
    {"DIV_CPU", &ClockSettings::div_cpu, PROFILE_NUMBER_MAX, MSG_BAD_DIV_CPU, SEEN_DIV_CPU},
    {"DIV_CPU_FRAC_EN", &ClockSettings::div_cpu_frac_en, 1, MSG_BAD_FRAC_EN, 0},
    {"VDDD_TRG", &ClockSettings::vddd_trg, PROFILE_NUMBER_MAX, MSG_BAD_VDDD_TRG, SEEN_VDDD_TRG},
};

const char BOM[] = "\xEF\xBB\xBF";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool ends_line(char c)
{
    return c == 0 || c == '\n' || c == '\r';
}
bool starts_skipped_line(char c)
{
    return c == 0 || c == ';' || c == '#' || c == '[';
}

char fold_byte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

template <typename Byte>
Byte* skip_blanks(Byte* p)
{
    while (is_blank(*p))
        ++p;
    return p;
}

// Cuts the next line off the text: terminates it and returns where the following line starts.
char* take_line(char* line)
{
    char* end = line;
    while (!ends_line(*end))
        ++end;
    // At the end of the text the terminator itself is returned, which stops the caller's loop. A
    // CR LF pair is cut twice, and the empty line between the two counts for nothing.
    if (*end == 0)
        return end;
    *end = 0;
    return end + 1;
}

// One line of the text.  False with *message on a bad value; other lines count for nothing.
bool parse_line(char* line, ClockSettings* settings, unsigned* seen, const text16** message)
{
    char* key = skip_blanks(line);
    if (starts_skipped_line(*key))
        return true;
    char* equals = key;
    while (*equals != 0 && *equals != '=')
        ++equals;
    if (*equals == 0)
        return true;
    *equals = 0;
    const char* value = equals + 1;
    // Only blanks before the "=" are cut here; parse_profile_number accepts those around the
    // value.
    for (char* k = equals; k > key && is_blank(k[-1]); --k)
        k[-1] = 0;

    for (const ProfileKey& known : PROFILE_KEYS) {
        if (!profile_key_equals(key, known.name))
            continue;
        int32_t number = 0;
        if (!parse_profile_number(value, &number) || number > known.max) {
            *message = known.bad_value;
            return false;
        }
        // A key that appears twice overwrites the field, so the later line wins.
        settings->*known.field = number;
        *seen |= known.seen;
        return true;
    }
    return true;
}

}  // namespace

bool profile_key_equals(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (fold_byte(*a) != fold_byte(*b))
            return false;
    }
    return *a == 0 && *b == 0;
}

bool parse_profile_number(const char* text, int32_t* value)
{
    const char* p = skip_blanks(text);
    if (!is_digit(*p))
        return false;
    int32_t number = 0;
    for (; is_digit(*p); ++p) {
        // number is at most 100000 before this step, so the result is at most 1000009 and cannot
        // overflow.
        number = number * 10 + (*p - '0');
        if (number > PROFILE_NUMBER_MAX)
            return false;
    }
    // Anything but blanks after the digits, as in "12x" or "1 2", refuses the whole value.
    if (*skip_blanks(p) != 0)
        return false;
    *value = number;
    return true;
}

bool parse_profile_text(char* text, ClockSettings* settings, const text16** message)
{
    // The key is optional, so a file without it must give 0 and not what the caller's record held
    // before.
    settings->div_cpu_frac_en = 0;
    unsigned seen = 0;
    char* p = text;
    // The tests stop at the first byte that differs, so a text shorter than the mark is not read
    // past its terminator.
    if (p[0] == BOM[0] && p[1] == BOM[1] && p[2] == BOM[2])
        p += 3;
    while (*p != 0) {
        char* line = p;
        p = take_line(line);
        if (!parse_line(line, settings, &seen, message))
            return false;
    }
    if ((seen & SEEN_REQUIRED) != SEEN_REQUIRED) {
        *message = MSG_REQUIRED;
        return false;
    }
    return validate_settings(*settings, message);
}

bool parse_profile_read(char* buffer, uint32_t count, ClockSettings* settings, const text16** message)
{
    uint32_t keep = count;
    if (count > PROFILE_READ_MAX) {
        // The file goes on.  Its last line within the limit is whole only when the first byte
        // beyond ends it; otherwise it is dropped, lest "VDDD_TRG=30" be read as "VDDD_TRG=3".
        keep = PROFILE_READ_MAX;
        if (!ends_line(buffer[keep])) {
            // Steps back to just after the previous line end. When the limit falls inside one
            // single long line, keep reaches 0 and the empty text fails for its missing keys.
            while (keep > 0 && !ends_line(buffer[keep - 1]))
                --keep;
        }
    }
    buffer[keep] = 0;
    return parse_profile_text(buffer, settings, message);
}
