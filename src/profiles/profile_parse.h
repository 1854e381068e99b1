// Reading a profile's text: lenient about layout (blank lines, comments, sections, key order,
// letter case, blanks around keys and values), strict about values, and ending with the same
// validation as Apply and Save, so that a loaded record is always fit to apply.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"
#include "base/text16.h"

// Bytes of a profile file that count.  The rest of a longer file is ignored, and so is a line
// that this limit cuts, rather than being read short (parse_profile_read).
const uint32_t PROFILE_READ_MAX = 2047;
// A read asks for one byte more than is parsed, to learn whether the file goes on.
const uint32_t PROFILE_READ_REQUEST = PROFILE_READ_MAX + 1;
// The read buffer: the request and the terminator put after it.
const uint32_t PROFILE_READ_BUFFER = PROFILE_READ_REQUEST + 1;
// The largest value a number may have; the test after each digit keeps it from overflowing.
const int32_t PROFILE_NUMBER_MAX = 100000;

// Equal whole strings, the ASCII letters compared without regard to case.
bool profile_key_equals(const char* a, const char* b);

// Optional blanks, decimal digits (no sign), optional blanks and the end: true with *value set.
bool parse_profile_number(const char* text, int32_t* value);

// Parses zero-terminated text in place.  On false *message names the first fault; *settings may
// then be partly written and must not be used.
bool parse_profile_text(char* text, ClockSettings* settings, const text16** message);

// Parses the first `count` bytes of a file (count at most PROFILE_READ_REQUEST) held in a buffer
// of PROFILE_READ_BUFFER bytes.  When the file went on past PROFILE_READ_MAX bytes, a last line
// that the limit cuts is dropped rather than read short.
bool parse_profile_read(char* buffer, uint32_t count, ClockSettings* settings, const text16** message);
