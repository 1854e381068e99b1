// Profile texts and what reading them must give, shared by the in-memory reader test and the
// test through real files.
#pragma once
#include <string>
#include <vector>
#include "clock/clock_model.h"
#include "base/text16.h"

struct ReaderCase {
    const char* label;
    std::string bytes;      // the whole file
    const text16* message;  // nullptr: the file loads as `expected`
    ClockSettings expected;
};

extern const text16 MSG_REQUIRED[];

std::vector<ReaderCase> reader_cases();

// Checks one reading's outcome against the case.
void expect_reading(const ReaderCase& c, bool ok, const ClockSettings& settings, const text16* message);

// Starting contents of the record a reading fills, unlike any record a case expects.
extern const ClockSettings SENTINEL;

// The seven lines the writer produces for the factory defaults.
extern const char FACTORY_FILE[];
