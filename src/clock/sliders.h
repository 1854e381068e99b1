// Slider positions and the register values they stand for.  On every slider a higher position
// means a faster clock or a higher voltage, and every position gives a record that validates.
// The DIV_CPU slider folds both divider modes into one scale: the integer dividers 6 down to 2,
// the fractional dividers 33/64 to 63/64, then the undivided integer divider 1.
#pragma once
#include <cstdint>
#include "clock/clock_model.h"

const int32_t CPUFRAC_SLIDER_MAX = 23;  // positions 0 to 23: CPUFRAC 35 down to 12
const int32_t DIV_SLIDER_MAX = 36;      // positions 0 to 36: see div_from_slider
const int32_t VDDD_SLIDER_MAX = 30;     // positions 0 to 30: VDDD_TRG itself

// The three positions, in the order of the sliders: CPUFRAC, DIV_CPU, VDDD.
struct SliderPositions {
    int32_t cpufrac;
    int32_t div_cpu;
    int32_t vddd;
};

int32_t cpufrac_from_slider(int32_t position);
int32_t cpufrac_to_slider(int32_t cpufrac);
void div_from_slider(int32_t position, int32_t* div_cpu, int32_t* div_cpu_frac_en);
// The position whose divider ratio is nearest; the lower one wins a tie.
int32_t div_to_slider(int32_t div_cpu, int32_t div_cpu_frac_en);

// The record three positions stand for, and the positions that show a record.  Register values
// off the grid land on the nearest position, which then stands for its own values.
ClockSettings settings_at(const SliderPositions& positions);
SliderPositions slider_positions(const ClockSettings& settings);
