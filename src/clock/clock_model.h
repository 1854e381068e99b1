// The processor's operating point as four register fields, and the pure arithmetic around it:
// the CPU clock and core voltage a record stands for, validation, and the in-spec rules.
// Nothing here touches the platform; the formatting lives in clock_format.h.
#pragma once
#include <cstdint>
#include "base/text16.h"

struct ClockSettings {
    int32_t cpufrac;          // CPUFRAC: PLL fraction, reference = 8640000 kHz / cpufrac
    int32_t div_cpu;          // DIV_CPU: integer divider, or multiplier in 1/64 steps
    int32_t div_cpu_frac_en;  // DIV_CPU_FRAC_EN: 0 integer mode, any other value fractional
    int32_t vddd_trg;         // VDDD_TRG: 800 mV + 25 mV per step
};

extern const ClockSettings FACTORY_DEFAULTS;

const uint32_t CPU_REF_KHZ = 8640000;
const uint32_t LOW_CLOCK_KHZ = 100000;
const int32_t CPUFRAC_MIN = 12;
const int32_t CPUFRAC_MAX = 35;
const int32_t CPUFRAC_SPEC_MIN = 19;
const int32_t VDDD_TRG_MIN = 0;
const int32_t VDDD_TRG_MAX = 30;
const int32_t VDDD_TRG_SPEC_MAX = 30;
const uint32_t VDDD_BASE_MV = 800;
const uint32_t VDDD_STEP_MV = 25;
const int32_t DIV_CPU_INT_MIN = 1;
const int32_t DIV_CPU_INT_MAX = 6;
const int32_t DIV_CPU_FRAC_MIN = 33;
const int32_t DIV_CPU_FRAC_MAX = 63;

bool settings_equal(const ClockSettings& a, const ClockSettings& b);
uint32_t cpu_clock_khz(const ClockSettings& s);
uint32_t vddd_millivolts(int32_t vddd_trg);
int32_t divider_factor(const ClockSettings& s);
bool cpufrac_in_spec(int32_t cpufrac);
bool vddd_in_spec(int32_t vddd_trg);
bool settings_in_spec(const ClockSettings& s);
bool clock_is_low(const ClockSettings& s);

// True when the record may be applied or saved; otherwise *message receives one of four
// constant texts and the result is false.  *message is left alone on success.
bool validate_settings(const ClockSettings& s, const text16** message);
