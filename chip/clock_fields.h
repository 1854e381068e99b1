// The four clock fields of the chip (register_map.h) as the ClockSettings record holds them: the
// byte each lies in, its bits, and how its value comes out of that byte and goes back in.  The
// program, the simulated chip and its control tool decode the fields here and nowhere else.
#pragma once
#include <cstdint>
#include "chip/register_map.h"
#include "clock/clock_model.h"

struct ClockField {
    const wchar_t* name;  // the chip's name, which the profiles and the control tool use
    uint32_t address;
    uint8_t mask;
    uint8_t shift;
    int32_t ClockSettings::*member;
};

const int CLOCK_FIELD_COUNT = 4;
// In the order of the record's members, which is also the order the program reads them in.
const ClockField CLOCK_FIELDS[CLOCK_FIELD_COUNT] = {
    {L"CPUFRAC", CPUFRAC_ADDRESS, CPUFRAC_MASK, 0, &ClockSettings::cpufrac},
    {L"DIV_CPU", DIV_CPU_ADDRESS, DIV_CPU_MASK, 0, &ClockSettings::div_cpu},
    {L"DIV_CPU_FRAC_EN", DIV_CPU_FRAC_EN_ADDRESS, DIV_CPU_FRAC_EN_MASK, DIV_CPU_FRAC_EN_SHIFT,
     &ClockSettings::div_cpu_frac_en},
    {L"VDDD_TRG", VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 0, &ClockSettings::vddd_trg},
};

// The field's value in a byte of its register.
inline int32_t field_value(const ClockField& field, uint8_t byte)
{
    return (byte & field.mask) >> field.shift;
}

// The field's bits for a value (cut to the field's width) in its place in the byte; the other bits
// are zero.
inline uint8_t field_bits(const ClockField& field, uint32_t value)
{
    return static_cast<uint8_t>((value << field.shift) & field.mask);
}

// The highest value the field holds.
inline uint32_t field_max(const ClockField& field)
{
    return static_cast<uint32_t>(field.mask >> field.shift);
}

// The field whose byte lies at address, or null.
inline const ClockField* clock_field_at(uint32_t address)
{
    for (const ClockField& field : CLOCK_FIELDS) {
        if (field.address == address)
            return &field;
    }
    return nullptr;
}
