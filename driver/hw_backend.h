// The bridge driver's only way to the chip: single bytes at physical addresses that the driver
// has already checked against the blocks it serves.  The simulated chip stands behind it on the
// desktop; a backend that maps the two blocks replaces it on the device.
#pragma once
#include <cstdint>

// Connects to the hardware; called for every initialisation of the driver, so that it may
// reconnect.  hw_close ends the connection after the last one.
bool hw_open();
void hw_close();
bool hw_read_byte(uint32_t address, uint8_t* byte);
bool hw_write_byte(uint32_t address, uint8_t byte);
