// The four clock and voltage fields of the chip, read and written through the bridge driver.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"

const uint32_t CPUFRAC_ADDRESS = 0x800401B0;
const uint8_t CPUFRAC_MASK = 0x3F;
const uint32_t DIV_CPU_ADDRESS = 0x80040050;
const uint8_t DIV_CPU_MASK = 0x3F;
const uint32_t DIV_CPU_FRAC_EN_ADDRESS = 0x80040051;  // the byte after DIV_CPU: an odd address
const uint8_t DIV_CPU_FRAC_EN_MASK = 0x04;
const int DIV_CPU_FRAC_EN_SHIFT = 2;
const uint32_t VDDD_TRG_ADDRESS = 0x80044040;
const uint8_t VDDD_TRG_MASK = 0x1F;

// Time the core supply gets to settle after a raise, before a faster clock is set.
const uint32_t VDDD_SETTLE_MS = 10;

bool write_cpufrac(int32_t value);
bool write_div_cpu(int32_t divider, int32_t frac_en);
bool write_vddd(int32_t value);
bool read_clock_settings(ClockSettings* out);
bool apply_clock_settings(const ClockSettings& target);
