// What goes over the wire between a program and the bridge driver ("HWB0:"): the two I/O
// control codes and their 12-byte request.
#pragma once
#include <cstdint>

// CTL_CODE(FILE_DEVICE_UNKNOWN, 0x900 and 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS)
const uint32_t IOCTL_BRIDGE_READ = 0x222400;   // request in, 4 bytes out: the byte, then three zeros
const uint32_t IOCTL_BRIDGE_WRITE = 0x222404;  // request in, nothing out

// The input of both codes: three little-endian words.
struct BridgeRequest {
    uint32_t address;  // physical byte address
    uint32_t count;    // bytes; the driver serves 1
    uint32_t value;    // written byte, zero-extended; 0 for a read
};

static_assert(sizeof(BridgeRequest) == 12, "the driver expects three 32-bit words");

const uint32_t BRIDGE_READ_OUTPUT_SIZE = 4;
