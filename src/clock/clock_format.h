// The clock model's numbers as the displays and the profile files show them.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"

// Enough for every text of format_mhz, format_milli and format_vddd ("4294967.295" is the
// longest) and for format_div_cpu with a register-sized divider ("63 (frac 63/64)").
const int CLOCK_TEXT_UNITS = 16;
// What the panels give format_div_cpu: twice the longest text of a register-sized divider.
const int DIV_TEXT_UNITS = 32;

// MHz rounded to one decimal, halves up: 454749 kHz gives "454.7", 454750 kHz "454.8".
void format_mhz(wchar_t* buf, uint32_t khz);
// value / 1000 with three decimals: millivolts as volts, kHz as MHz.
void format_milli(wchar_t* buf, uint32_t value);
// The core voltage of a VDDD_TRG step in volts, "1.550".
void format_vddd(wchar_t* buf, int32_t vddd_trg);
// "48 (frac 48/64)" in 1/64 step mode, "1 (int)" in integer mode.
void format_div_cpu(wchar_t* buf, const ClockSettings& s);
