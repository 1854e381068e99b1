// The exported entry of Mantis.dll (and of the host build's static library).
#include "mantis.h"

#include "pi.h"

static_assert(MANTIS_MAX_DIGITS == mantis::max_pi_digits, "one maximum for the call and the core");

extern "C" int Mantis_Compute(int digits, char* buffer, int capacity) {
  if (buffer == nullptr || digits < 1 || digits > MANTIS_MAX_DIGITS || capacity < digits + 1) return 0;
  if (!mantis::pi_digits(digits, buffer)) return 0;
  buffer[digits] = '\0';
  return 1;
}
