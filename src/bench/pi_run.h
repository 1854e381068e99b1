// One verified computation: Mantis.dll computes pi's first 10000 digits, the call is timed, and
// the digits are checked by their SHA-256 digest.  The benchmark runs it once, the stress test
// again and again; both load the library and check the digits through here, so that what one
// calls a correct run the other does too.  No window code: any thread may call it.
#pragma once
#include <windows.h>
#include <cstdint>

const int32_t BENCH_DIGITS = 10000;
const int32_t DIGIT_BUFFER_BYTES = 10001;
const int32_t DIGEST_TEXT_UNITS = 65;
// The SHA-256 of pi's first 10000 digits, "31415...", without the decimal point.
extern const wchar_t REFERENCE_DIGEST[];

typedef int (*MantisCompute)(int digits, char* buffer, int capacity);

// The library and its function while a holder has it loaded.
struct MantisLibrary {
    HMODULE module;
    MantisCompute compute;
};

// Loads Mantis.dll from the program's own folder, never from the search path, so that no other
// file of that name can stand in for it, and looks up Mantis_Compute.  False, with *library
// cleared, when the file is missing, cannot be loaded or lacks the function.  Every load is a
// reference of its own, given back by free_mantis.
bool load_mantis(MantisLibrary* library);
void free_mantis(MantisLibrary* library);

// What one computation gave.
struct VerifiedRun {
    uint32_t elapsed_ms;                    // the library call alone, as the tick counts it
    uint16_t result;                        // the low 16 bits of the call's result; 0 is a failure
    bool digest_match;                      // the digits' digest is REFERENCE_DIGEST
    wchar_t digest_hex[DIGEST_TEXT_UNITS];  // empty when the call failed
};

// Has compute fill digits (DIGIT_BUFFER_BYTES) and checks them.  Only the call is timed, not the
// digest.
void run_verified(MantisCompute compute, uint8_t* digits, VerifiedRun* out);
