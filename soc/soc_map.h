// The register map of the system-on-chip as far as this system reaches it: the clock-control
// and power-control blocks, and the four clock fields inside them.  Facts of the chip, shared by
// its simulation and the bridge driver.
#pragma once
#include <cstdint>

const uint32_t SOC_CLOCK_BLOCK = 0x80040000;  // clock-control block, 4 KiB
const uint32_t SOC_POWER_BLOCK = 0x80044000;  // power-control block, 4 KiB
const uint32_t SOC_BLOCK_SIZE = 0x1000;

const uint32_t SOC_CPUFRAC_ADDRESS = 0x800401B0;
const uint8_t SOC_CPUFRAC_MASK = 0x3F;
const uint32_t SOC_DIV_CPU_ADDRESS = 0x80040050;
const uint8_t SOC_DIV_CPU_MASK = 0x3F;
const uint32_t SOC_DIV_CPU_FRAC_EN_ADDRESS = 0x80040051;
const uint8_t SOC_DIV_CPU_FRAC_EN_MASK = 0x04;
const int SOC_DIV_CPU_FRAC_EN_SHIFT = 2;
const uint32_t SOC_VDDD_TRG_ADDRESS = 0x80044040;
const uint8_t SOC_VDDD_TRG_MASK = 0x1F;

// True when the byte at `address` lies in one of the two blocks.
inline bool soc_in_blocks(uint32_t address)
{
    return (address - SOC_CLOCK_BLOCK) < SOC_BLOCK_SIZE || (address - SOC_POWER_BLOCK) < SOC_BLOCK_SIZE;
}
