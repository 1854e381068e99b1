/*
 * Splits the bytes of a log at CR LF, checks each line and returns the texts after the time
 * prefix. log_events drives the rest: printable_utf8 judges the whole line, then log_line_time the
 * prefix. Faults are added as test failures rather than thrown, so the lines that follow are still
 * read. An empty log gives no events and no failure.
 */
#include "log_lines.h"
#include <gtest/gtest.h>
#include <cstdint>

const size_t TIME_PREFIX = 20;  // "2025-01-31 08:00:02 "

// Reads n decimal digits from position at; value is untouched on failure. With at most four digits
// the result is at most 9999, which fits a WORD.
static bool digits(const std::string& s, size_t at, size_t n, WORD* value)
{
    WORD v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return false;
        v = (WORD)(v * 10 + (s[i] - '0'));
    }
    *value = v;
    return true;
}

// Checks the form only: month 13 would pass. The caller's time is written only once all six fields
// have been read.
bool log_line_time(const std::string& line, SYSTEMTIME* time)
{
    SYSTEMTIME t = {};
    if (line.size() < TIME_PREFIX || line[4] != '-' || line[7] != '-' || line[10] != ' ' || line[13] != ':' ||
        line[16] != ':' || line[19] != ' ')
        return false;
    if (!digits(line, 0, 4, &t.wYear) || !digits(line, 5, 2, &t.wMonth) || !digits(line, 8, 2, &t.wDay) ||
        !digits(line, 11, 2, &t.wHour) || !digits(line, 14, 2, &t.wMinute) ||
        !digits(line, 17, 2, &t.wSecond))
        return false;
    *time = t;
    return true;
}

// Well-formed UTF-8 (shortest forms, no surrogates) without control characters.
static bool printable_utf8(const std::string& line)
{
    for (size_t i = 0; i < line.size();) {
        unsigned char c = (unsigned char)line[i];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // Lead bytes above 0xF4 got length 3 in the line above, so they are turned away here.
        if (n == 0 || c > 0xF4 || i + n > line.size())
            return false;
        // Keeps the lead byte's payload bits: for C3 A9, n is 2, the mask 0x1F, and 3 followed by
        // 0x29 gives U+00E9.
        uint32_t point = c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            unsigned char follow = (unsigned char)line[i + k];
            if ((follow & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (follow & 0x3F);
        }
        // Indexed by length: a point below its entry was written longer than needed.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ||
            (point >= 0x80 && point < 0xA0))
            return false;
        i += n;
    }
    return true;
}

std::vector<std::string> log_events(const std::string& bytes)
{
    std::vector<std::string> events;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "log ends without CR LF: " << bytes.substr(start);
            break;
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 2;
        if (!printable_utf8(line))
            ADD_FAILURE() << "a byte that is no printable UTF-8 in log line: " << line;
        SYSTEMTIME time;
        if (!log_line_time(line, &time)) {
            ADD_FAILURE() << "log line without its date and time: " << line;
            continue;
        }
        events.push_back(line.substr(TIME_PREFIX));
    }
    return events;
}
