// Profile files: a ClockSettings record as seven lines of single-byte text in the profiles
// folder, "<name>.ini".  Main thread only; each call opens and closes its files itself.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"
#include "profiles/profile_parse.h"

// The writer's cap; the longest file the format can give is 187 bytes, 498 with the longest note.
const uint32_t PROFILE_WRITE_MAX = 511;

// The longest note of how a profile was found that its file keeps.
const int32_t PROFILE_NOTE_MAX = 300;

// The file's bytes for a record into bytes (PROFILE_WRITE_MAX of room), no terminator; returns
// their number.  Units from 0x80 up would become "?".  With a note (a profile saved from a
// tuning proposal) a third comment line "# Tuned: <note>" follows the clock line; every reader
// skips comment lines, so older and newer ones read the same record.
uint32_t format_profile_bytes(const ClockSettings& settings, char* bytes, const wchar_t* note = nullptr);

// Writes the profile whole or not at all: true when the new file is complete under its name.
// On false an earlier file of the profile is left as it was.  What an interrupted save of the
// profile left is settled first.  The name and the record are the caller's to check
// (profile_name_valid, validate_settings).  note: as for format_profile_bytes.
bool write_profile(const wchar_t* name, const ClockSettings& settings, const wchar_t* note = nullptr);

// Reads the profile into *settings, after completing or rolling back a save of it that was
// interrupted.  On false *message tells why (a constant text); *settings may then be partly
// written and must not be used.
bool load_profile(const wchar_t* name, ClockSettings* settings, const wchar_t** message);
