// A spin lock in the shared mapping: an access costs one interlocked exchange instead of a
// kernel round trip.  The lock word names its holder by process id and start time, so that a
// process that died holding it does not stop the chip for everyone else, even once its id is
// reused: Wine gives the first process after a server start the same id every time.
#include "soc/soc_state.h"

namespace {

const uint32_t SPINS_BEFORE_YIELD = 64;
// How often a waiter looks whether the holder still exists: rarely, which keeps waiting cheap,
// and by the clock, not by a count of spins, whose yields take a time slice each on a busy
// machine (16384 of them took longer than ten seconds on two loaded cores).
const DWORD OWNER_CHECK_MS = 20;
const int PROCESS_ID_SHIFT = 32;

// This process's own lock word, found on first use (the same value whichever thread finds it).
volatile LONG64 own_word = 0;

}  // namespace

int64_t soc_self_word()
{
    if (own_word == 0) {
        uint64_t started = 0;
        soc_process_start(GetCurrentProcess(), &started);
        own_word = soc_lock_word(GetCurrentProcessId(), started);
    }
    return own_word;
}

uint32_t soc_word_process_id(int64_t word)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(word) >> PROCESS_ID_SHIFT);
}

// Ended: no process has its id, or the one that has it now started at another time.
bool soc_process_gone(int64_t word)
{
    DWORD id = soc_word_process_id(word);
    if (id == GetCurrentProcessId())
        return word != soc_self_word();  // an earlier process of this id
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    uint64_t started = 0;
    if (!gone && soc_process_start(process, &started))
        gone = soc_lock_word(id, started) != word;
    CloseHandle(process);
    return gone;
}

int64_t soc_lock_word(uint32_t process_id, uint64_t start_time)
{
    uint32_t folded = static_cast<uint32_t>(start_time ^ (start_time >> 32));
    return static_cast<int64_t>((static_cast<uint64_t>(process_id) << PROCESS_ID_SHIFT) | folded);
}

bool soc_process_start(HANDLE process, uint64_t* start_time)
{
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return false;
    *start_time = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return true;
}

void soc_lock(SocState* state)
{
    const LONG64 self = soc_self_word();
    DWORD looked = GetTickCount();
    for (uint32_t spins = 1;; ++spins) {
        LONG64 owner = state->lock;
        if (owner == 0) {
            if (InterlockedCompareExchange64(&state->lock, self, 0) == 0)
                return;
            continue;
        }
        // A word of this process's id is judged at once: no system call is needed for it.
        bool look = soc_word_process_id(owner) == GetCurrentProcessId();
        if (!look && GetTickCount() - looked >= OWNER_CHECK_MS) {
            look = true;
            looked = GetTickCount();
        }
        if (look && owner != self && soc_process_gone(owner) &&
            InterlockedCompareExchange64(&state->lock, self, owner) == owner) {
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
    InterlockedExchange64(&state->lock, 0);
}
