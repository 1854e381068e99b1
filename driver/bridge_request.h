// The bridge driver's judgement of one I/O-control call before anything reaches the hardware:
// the code, the buffers and their sizes, the 12-byte request, the blocks the driver serves and
// the access the handle was opened for.  Pure and portable, so that it can be tested alone.
#pragma once
#include <cstdint>
#include "driver/hwbridge_ioctl.h"

enum class BridgeVerdict {
    accepted,
    malformed,  // unknown code, missing or short buffers, a count other than 1
    denied,     // an address outside the two blocks, or an access the handle may not make
};

// What the handle was opened for.
struct BridgeAccess {
    bool read;
    bool write;
};

// On accepted, *request holds the caller's request, copied out of `in`, which need not be
// aligned; otherwise *request is left as it was.
BridgeVerdict bridge_check_request(uint32_t code, const void* in, uint32_t in_size, const void* out,
                                   uint32_t out_size, BridgeAccess access, BridgeRequest* request);
