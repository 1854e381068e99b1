// The four clock and voltage fields of the chip (chip/register_map.h), read and written through
// the bridge driver.
#pragma once
#include <cstdint>
#include "chip/register_map.h"
#include "clock/clock_model.h"

// Time the core supply gets to settle after a raise, before a faster clock is set.
const uint32_t VDDD_SETTLE_MS = 10;

// Waits VDDD_SETTLE_MS.  It has a file of its own, so that a test can link a stand-in that only
// notes when it was called.
void settle_vddd();

bool write_cpufrac(int32_t value);
bool write_div_cpu(int32_t divider, int32_t frac_en);
bool write_vddd(int32_t value);
bool read_clock_settings(ClockSettings* out);
// Writes the target's fields in the safe order.  True when every write succeeded.  A failed
// write does not stop the ones after it, except the voltage raise that a faster clock waits
// for: when that fails, no clock field is written.
bool apply_clock_settings(const ClockSettings& target);
