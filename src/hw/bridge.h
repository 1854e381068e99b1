// The bridge driver (device "HWB0:") and the byte-wide register transport through it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "driver/hwbridge_ioctl.h"

extern HANDLE bridge_handle;

bool bridge_probe();
void bridge_install();
bool bridge_open();
bool bridge_start();
void bridge_close();

bool reg_read_byte(uint32_t address, uint32_t count, uint8_t out[4]);
bool reg_write_byte(uint32_t address, uint32_t count, uint32_t value);
bool reg_update_byte(uint32_t address, uint8_t mask, uint8_t value);
