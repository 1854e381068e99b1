// The bridge driver (device "HWB0:") and the byte-wide register transport through it.  Every
// operation reports its outcome through its result and shows nothing: the program entry, which
// opens the driver once and closes it once, tells the user.
#pragma once
#include <windows.h>
#include <cstdint>
#include "driver/hwbridge_ioctl.h"

// The opened driver, or null while it is not open.
extern HANDLE bridge_handle;

// True when "HWB0:" opens (it is closed again at once).
bool bridge_probe();
// What bridge_install did: the driver is there, or the step that failed (the program entry tells
// the user which).
enum class BridgeInstall { registered, copy_failed, register_failed };
// Copies the driver from the executable's folder to "\Windows" and registers it, unless the
// device opens already.  A copy that fails stops it, unless an installed copy is there to use.
BridgeInstall bridge_install();
// Opens the device once and keeps the handle; true while it is open.
bool bridge_open();
// bridge_install (what it did in `install`), then bridge_open; true when the driver is open.
bool bridge_start(BridgeInstall* install);
// Closes the handle if one is open.
void bridge_close();

bool reg_read_byte(uint32_t address, uint32_t count, uint8_t out[4]);
bool reg_write_byte(uint32_t address, uint32_t count, uint32_t value);
bool reg_update_byte(uint32_t address, uint8_t mask, uint8_t value);
