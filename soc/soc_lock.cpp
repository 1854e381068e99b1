// A spin lock in the shared mapping: an access costs one interlocked exchange instead of a
// kernel round trip.  The lock word holds the owner's process id, so that a process that died
// holding it does not stop the chip for everyone else.
#include "soc/soc_state.h"

namespace {

const uint32_t SPINS_BEFORE_YIELD = 64;
// How often a waiter looks whether the owner still exists; a rare look keeps waiting cheap.
const uint32_t SPINS_PER_OWNER_CHECK = 1u << 14;

bool process_gone(DWORD process_id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    bool exited = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return exited;
}

}  // namespace

void soc_lock(SocState* state)
{
    const LONG self = static_cast<LONG>(GetCurrentProcessId());
    for (uint32_t spins = 1;; ++spins) {
        LONG owner = state->lock;
        if (owner == 0) {
            if (InterlockedCompareExchange(&state->lock, self, 0) == 0) {
                return;
            }
            continue;
        }
        if (spins % SPINS_PER_OWNER_CHECK == 0 && owner != self && process_gone(static_cast<DWORD>(owner)) &&
            InterlockedCompareExchange(&state->lock, self, owner) == owner) {
            return;
        }
        if (spins < SPINS_BEFORE_YIELD) {
            YieldProcessor();
        } else {
            SwitchToThread();
        }
    }
}

void soc_unlock(SocState* state)
{
    InterlockedExchange(&state->lock, 0);
}
