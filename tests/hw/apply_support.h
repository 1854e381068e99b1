// What the apply tests share: the fields named by their addresses, the cases of the write
// order, the grid of clock settings the sliders reach, and a check of one transition.
#pragma once
#include <string>
#include <vector>
#include "chip.h"

enum Field { CPUFRAC, DIV, FRAC_EN, VDDD };

Field field_of(uint32_t address);
std::vector<Field> fields_written(const std::vector<SocLogEntry>& entries);
std::string describe(const ClockSettings& s);

struct OrderCase {
    const char* name;
    ClockSettings current, target;
    std::vector<Field> order;
    bool pause_after_first;
};

// One case for every branch of the order: voltage first or last or not at all, divider first
// or CPUFRAC first.
std::vector<OrderCase> order_cases();

// Every clock setting the sliders offer, VDDD_TRG 0: CPUFRAC 12 to 35 with the integer dividers
// 1 to 6 and the fractional dividers 33 to 63.
std::vector<ClockSettings> slider_grid();

class TransitionTest : public ChipTest {
protected:
    // Applies target over current and returns a description of the first unsafe moment in the
    // chip's log, or "".
    std::string transition_fault(const ClockSettings& current, const ClockSettings& target);
};
