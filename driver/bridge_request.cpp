/*
 * Judges one I/O-control call, first its form and then its permission, and fills *request only
 * after every check has passed.
 */
#include "driver/bridge_request.h"
#include <cstring>
#include "chip/register_map.h"

namespace {

const uint32_t SERVED_COUNT = 1;

}  // namespace

BridgeVerdict bridge_check_request(uint32_t code, const void* in, uint32_t in_size, const void* out,
                                   uint32_t out_size, BridgeAccess access, BridgeRequest* request)
{
    if (code != IOCTL_BRIDGE_READ && code != IOCTL_BRIDGE_WRITE)
        return BridgeVerdict::malformed;
    if (in == nullptr || in_size != sizeof(BridgeRequest))
        return BridgeVerdict::malformed;
    BridgeRequest asked;
    memcpy(&asked, in, sizeof asked);
    // The block check below tests a single address, so a count of 2 at 0x80040FFF would pass it
    // yet run past the block.
    if (asked.count != SERVED_COUNT)
        return BridgeVerdict::malformed;
    bool reading = code == IOCTL_BRIDGE_READ;
    // Only a read fills the output buffer; a write may pass null.
    if (reading && (out == nullptr || out_size < BRIDGE_READ_OUTPUT_SIZE))
        return BridgeVerdict::malformed;
    if (!in_register_blocks(asked.address))
        return BridgeVerdict::denied;
    if (!(reading ? access.read : access.write))
        return BridgeVerdict::denied;
    *request = asked;
    return BridgeVerdict::accepted;
}
