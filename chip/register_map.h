// The register map of the system-on-chip as far as this system reaches it: the clock-control
// and power-control blocks that the bridge driver serves, and the four clock fields inside them.
// Facts of the chip, shared by the program, the bridge driver and the chip's simulation.
#pragma once
#include <cstdint>

const uint32_t CLOCK_BLOCK_BASE = 0x80040000;  // clock-control block
const uint32_t POWER_BLOCK_BASE = 0x80044000;  // power-control block
const uint32_t REGISTER_BLOCK_SIZE = 0x1000;   // each block: 4 KiB of byte registers

const uint32_t CPUFRAC_ADDRESS = 0x800401B0;
const uint8_t CPUFRAC_MASK = 0x3F;
const uint32_t DIV_CPU_ADDRESS = 0x80040050;
const uint8_t DIV_CPU_MASK = 0x3F;
const uint32_t DIV_CPU_FRAC_EN_ADDRESS = 0x80040051;  // the byte after DIV_CPU: an odd address
const uint8_t DIV_CPU_FRAC_EN_MASK = 0x04;
const int DIV_CPU_FRAC_EN_SHIFT = 2;
const uint32_t VDDD_TRG_ADDRESS = 0x80044040;
const uint8_t VDDD_TRG_MASK = 0x1F;

// True when the byte at `address` lies in one of the two blocks: the addresses the bridge
// driver serves, and the only ones the chip answers.
inline bool in_register_blocks(uint32_t address)
{
    return (address - CLOCK_BLOCK_BASE) < REGISTER_BLOCK_SIZE ||
           (address - POWER_BLOCK_BASE) < REGISTER_BLOCK_SIZE;
}
