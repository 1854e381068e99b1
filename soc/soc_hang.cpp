// A chip that hangs: the write past the margin is recorded and logged, the chip powers on afresh,
// and the programs of the device end as those of a frozen handheld end, without a word and
// without another write reaching the chip.  Its storage survives: only the chip is power-cycled.
#include <cstring>
#include "soc/soc_state.h"

namespace {

uint64_t wall_clock()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

bool soc_hang(SocState* state, uint32_t address, uint8_t byte)
{
    ClockSettings at = soc_fields_after(state, address, byte);
    SocHang hang = {};
    hang.time = wall_clock();
    hang.boot_id = state->boot_id;
    hang.address = address;
    hang.byte = byte;
    hang.clock_khz = cpu_clock_khz(at);
    hang.vddd_mv = vddd_millivolts(at.vddd_trg);
    hang.excess_ppm = soc_excess_ppm(state->silicon, hang.clock_khz, hang.vddd_mv);
    soc_log_write(state, address, byte, hang.clock_khz, hang.vddd_mv, false, true, &hang.sequence);
    state->hang = hang;
    state->hung = 1;
    ++state->hangs;
    // The log stays, so that the writes before the hang and after the power-on read as one story.
    soc_reboot(state, SocKeepLog::yes);
    soc_end_other_processes(state);
    if (soc_observing(state)) {
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    soc_freeze(state);
    SetLastError(ERROR_NOT_READY);
    return false;
}

void soc_freeze(SocState* state)
{
    soc_unlock(state);
    TerminateProcess(GetCurrentProcess(), SOC_FROZEN_EXIT_CODE);
    soc_lock(state);
}
