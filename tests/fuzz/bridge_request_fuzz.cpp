// The bridge driver's request check on any call: the input chooses the code, the buffers, their
// sizes and the handle's access, and gives the bytes of the request.  Every buffer is exactly as
// large as the size passed with it, so a read past it is caught.  A second, plainer statement of
// what the driver serves must agree with the verdict.
#include <cstring>
#include <vector>
#include "driver/bridge_request.h"
#include "fuzz_check.h"

namespace {

const uint32_t CLOCK_BLOCK_FIRST = 0x80040000;
const uint32_t CLOCK_BLOCK_LAST = 0x80040FFF;
const uint32_t POWER_BLOCK_FIRST = 0x80044000;
const uint32_t POWER_BLOCK_LAST = 0x80044FFF;

struct Call {
    uint32_t code;
    bool in_null;
    uint32_t in_size;
    bool out_null;
    uint32_t out_size;
    BridgeAccess access;
    std::vector<uint8_t> in;
};

Call call_of(FuzzInput input)
{
    Call call;
    uint8_t flags = input.byte();
    // Mostly the two real codes and the real sizes, so that the deeper checks are reached.
    switch (flags & 3) {
    case 0: call.code = IOCTL_BRIDGE_READ; break;
    case 1: call.code = IOCTL_BRIDGE_WRITE; break;
    default: call.code = input.word();
    }
    call.in_null = (flags & 0x04) != 0;
    call.out_null = (flags & 0x08) != 0;
    call.access = {(flags & 0x10) != 0, (flags & 0x20) != 0};
    call.in_size = (flags & 0x40) != 0 ? input.byte() : static_cast<uint32_t>(sizeof(BridgeRequest));
    call.out_size = (flags & 0x80) != 0 ? input.byte() : BRIDGE_READ_OUTPUT_SIZE;
    for (uint32_t i = 0; i < call.in_size; ++i)
        call.in.push_back(input.byte());
    return call;
}

uint32_t word_at(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

bool in_blocks(uint32_t address)
{
    return (address >= CLOCK_BLOCK_FIRST && address <= CLOCK_BLOCK_LAST) ||
           (address >= POWER_BLOCK_FIRST && address <= POWER_BLOCK_LAST);
}

BridgeVerdict plain_verdict(const Call& call)
{
    bool reading = call.code == IOCTL_BRIDGE_READ;
    bool writing = call.code == IOCTL_BRIDGE_WRITE;
    if (!reading && !writing)
        return BridgeVerdict::malformed;
    if (call.in_null || call.in_size != 12 || word_at(call.in, 4) != 1)
        return BridgeVerdict::malformed;
    if (reading && (call.out_null || call.out_size < 4))
        return BridgeVerdict::malformed;
    if (!in_blocks(word_at(call.in, 0)))
        return BridgeVerdict::denied;
    if (reading ? !call.access.read : !call.access.write)
        return BridgeVerdict::denied;
    return BridgeVerdict::accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Call call = call_of(FuzzInput {data, size});
    // Buffers of exactly the sizes given; the address sanitizer catches any byte beyond.
    std::vector<uint8_t> in_buffer(call.in);
    std::vector<uint8_t> out_buffer(call.out_size);
    const void* in = call.in_null || in_buffer.empty() ? nullptr : in_buffer.data();
    const void* out = call.out_null || out_buffer.empty() ? nullptr : out_buffer.data();
    if (in == nullptr)
        call.in_null = true;
    if (out == nullptr)
        call.out_null = true;

    const BridgeRequest untouched = {0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5};
    BridgeRequest request = untouched;
    BridgeVerdict verdict =
        bridge_check_request(call.code, in, call.in_size, out, call.out_size, call.access, &request);
    FUZZ_CHECK(verdict == plain_verdict(call), "both readings give the same verdict");
    if (verdict != BridgeVerdict::accepted) {
        FUZZ_CHECK(std::memcmp(&request, &untouched, sizeof request) == 0, "a refused request is left alone");
        return 0;
    }
    FUZZ_CHECK(request.address == word_at(call.in, 0) && request.count == 1 &&
                   request.value == word_at(call.in, 8),
               "the accepted request is the caller's, little-endian");
    FUZZ_CHECK(in_blocks(request.address), "only the two blocks are served");
    return 0;
}
