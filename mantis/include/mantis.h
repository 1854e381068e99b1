// Mantis.dll: pi's leading decimal digits.
//
// Mantis_Compute(digits, buffer, capacity) writes pi's first `digits` decimal digits as
// ASCII, "3" first and no decimal point, followed by a zero byte, into buffer.  Every digit
// is exact: the digits are truncated, never rounded.  The result's low 16 bits are non-zero
// on success.  It fails with 0, leaving the buffer untouched, when buffer is null, digits is
// below 1 or above MANTIS_MAX_DIGITS, capacity is below digits + 1, or memory runs out.
//
// The call keeps no state between calls, may run on any thread, and gives back all the
// memory it takes.
#pragma once

#define MANTIS_MAX_DIGITS 1000000

#ifdef __cplusplus
extern "C" {
#endif

int Mantis_Compute(int digits, char* buffer, int capacity);

#ifdef __cplusplus
}
#endif
