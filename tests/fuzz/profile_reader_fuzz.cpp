// The profile reader on any file: the bytes of the input are the file, of any length, read as
// load_profile reads it.  A second, plainer reading of the same rules must agree with it on
// every file, and whatever it accepts must be fit to apply and read back the same from the
// lines the writer makes of it.
//
// The plain reading states the read limit in its own terms: a line counts only when it ends (at
// a line end, a zero byte or the end of the file) within the first PROFILE_READ_REQUEST bytes,
// that is when it is written whole in the first PROFILE_READ_MAX bytes.  So a file longer than
// that never yields a value that is not written whole there.
#include <algorithm>
#include <cstring>
#include <vector>
#include "fuzz_check.h"
#include "profiles/profile_parse.h"

namespace {

const char* const KEYS[] = {"CPUFRAC", "DIV_CPU", "DIV_CPU_FRAC_EN", "VDDD_TRG"};
const int32_t KEY_MAX[] = {PROFILE_NUMBER_MAX, PROFILE_NUMBER_MAX, 1, PROFILE_NUMBER_MAX};
const char* const BAD_VALUE[] = {"Bad CPUFRAC value.", "Bad DIV_CPU value.",
                                 "Bad DIV_CPU_FRAC_EN value (0 or 1).", "Bad VDDD_TRG value."};
const char REQUIRED[] = "CPUFRAC, DIV_CPU and VDDD_TRG are required.";

struct Reading {
    bool ok;
    ClockSettings settings;
    Text message;
};

Text text_of(const char* ascii)
{
    return Text(ascii, ascii + std::strlen(ascii));
}

Text text_of(const text16* text)
{
    return text != nullptr ? Text(text) : Text();
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& s)
{
    size_t first = 0;
    size_t last = s.size();
    while (first < last && blank(s[first]))
        ++first;
    while (last > first && blank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// Digits only, no more than the limit allows; leading zeros count for nothing.
bool number_of(const std::string& value, int32_t max, int32_t* number)
{
    std::string digits = trimmed(value);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 6)
        return false;
    int32_t n = std::stoi(digits);
    if (n > max)
        return false;
    *number = n;
    return true;
}

bool line_end(uint8_t byte)
{
    return byte == '\n' || byte == '\r' || byte == 0;
}

// The file's lines that count.
std::vector<std::string> counted_lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    size_t start = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        start = 3;
    while (start < size) {
        size_t end = start;
        while (end < size && !line_end(data[end]))
            ++end;
        if (end > PROFILE_READ_MAX)
            break;  // cut by the limit, or beyond it
        lines.push_back(std::string(data + start, data + end));
        if (end == size || data[end] == 0)
            break;
        start = end + 1;
    }
    return lines;
}

Reading plain_reading(const uint8_t* data, size_t size)
{
    Reading r = {false, {0, 0, 0, 0}, Text()};
    int32_t* fields[] = {&r.settings.cpufrac, &r.settings.div_cpu, &r.settings.div_cpu_frac_en,
                         &r.settings.vddd_trg};
    bool seen[4] = {false, false, false, false};
    for (const std::string& raw : counted_lines(data, size)) {
        std::string line = raw.substr(std::min(raw.find_first_not_of(" \t"), raw.size()));
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[')
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && blank(key.back()))
            key.pop_back();
        for (int k = 0; k < 4; ++k) {
            if (!fuzz_equal_nocase(key, std::string(KEYS[k])))
                continue;
            if (!number_of(line.substr(equals + 1), KEY_MAX[k], fields[k])) {
                r.message = text_of(BAD_VALUE[k]);
                return r;
            }
            seen[k] = true;
        }
    }
    if (!seen[0] || !seen[1] || !seen[3]) {
        r.message = text_of(REQUIRED);
        return r;
    }
    const text16* message = nullptr;
    r.ok = validate_settings(r.settings, &message);
    r.message = text_of(message);
    return r;
}

// What load_profile does: one read of at most PROFILE_READ_REQUEST bytes, then the parse.
Reading real_reading(const uint8_t* data, size_t size)
{
    char buffer[PROFILE_READ_BUFFER];
    uint32_t count = static_cast<uint32_t>(std::min<size_t>(size, PROFILE_READ_REQUEST));
    std::memcpy(buffer, data, count);
    Reading r = {false, {-7, -7, -7, -7}, Text()};
    const text16* message = nullptr;
    r.ok = parse_profile_read(buffer, count, &r.settings, &message);
    FUZZ_CHECK(r.ok || message != nullptr, "a refusal names its reason");
    if (!r.ok)
        r.message = text_of(message);
    return r;
}

// The key lines in the writer's layout.
std::string written_lines(const ClockSettings& s)
{
    return "# Norvale VireoSPDSET profile\r\n[SPDSET]\r\nCPUFRAC=" + std::to_string(s.cpufrac) +
           "\r\nDIV_CPU=" + std::to_string(s.div_cpu) +
           "\r\nDIV_CPU_FRAC_EN=" + std::to_string(s.div_cpu_frac_en) +
           "\r\nVDDD_TRG=" + std::to_string(s.vddd_trg) + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reading real = real_reading(data, size);
    Reading plain = plain_reading(data, size);
    FUZZ_CHECK(real.ok == plain.ok, "both readings accept or refuse");
    if (!real.ok) {
        FUZZ_CHECK(real.message == plain.message, "both readings refuse for the same reason");
        return 0;
    }
    FUZZ_CHECK(settings_equal(real.settings, plain.settings), "both readings give the same record");
    const text16* message = nullptr;
    FUZZ_CHECK(validate_settings(real.settings, &message), "an accepted record is fit to apply");
    FUZZ_CHECK(real.settings.div_cpu_frac_en == 0 || real.settings.div_cpu_frac_en == 1,
               "the mode flag is 0 or 1");

    std::string again = written_lines(real.settings);
    Reading reread = real_reading(reinterpret_cast<const uint8_t*>(again.data()), again.size());
    FUZZ_CHECK(reread.ok && settings_equal(reread.settings, real.settings), "the written record reads back");
    return 0;
}
