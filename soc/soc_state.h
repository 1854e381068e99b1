// The layout of the state file and the pieces the SoC modules share.  Fixed-size records only:
// the file is mapped at different addresses in different processes.
#pragma once
#include <windows.h>
#include <cstddef>
#include "soc/soc.h"

const uint32_t SOC_STATE_MAGIC = 0x434F5348;  // "HSOC"
// Raised with every change of the layout; a file of another version powers on afresh, saying so.
const uint32_t SOC_STATE_VERSION = 2;
// The highest log sequence a state may hold.  A write a nanosecond for a century stays far below
// it, so the sequence never wraps; a chip whose file claims it logs no more writes.
const uint64_t SOC_LOG_SEQUENCE_LIMIT = 1ull << 62;

struct SocFaultSlot {
    uint32_t active;
    uint32_t access;  // SocAccess
    uint32_t address;
    uint32_t once;
    uint32_t after_n;
    uint32_t passed;
};

struct SocLogSlot {
    uint64_t sequence;
    uint64_t time_us;
    uint32_t address;
    uint32_t byte;
    uint32_t clock_khz;
    uint32_t vddd_mv;
    uint32_t ignored;  // the write reached a register that did not take it (SocAccess::ignore)
    uint32_t reserved;
};

struct SocState {
    uint32_t magic;
    uint32_t version;
    uint32_t size;
    uint32_t checksum;     // soc_state_checksum, true whenever the lock is free
    volatile LONG64 lock;  // 0, or soc_lock_word of the process that holds it
    uint64_t boot_id;
    // Empty after a power-on of a new file or a reset; after a power-on of a damaged file, what
    // was wrong with it, so that every process can tell.
    char damage[SOC_DAMAGE_UNITS];
    uint8_t clock_block[REGISTER_BLOCK_SIZE];
    uint8_t power_block[REGISTER_BLOCK_SIZE];
    uint32_t fault_count;  // active slots, so that accesses skip the table when there are none
    uint32_t reserved;
    SocFaultSlot faults[SOC_FAULT_CAPACITY];
    uint64_t log_next;   // sequence number of the next write
    uint64_t log_first;  // no entry before this one is kept (soc_log_clear)
    SocLogSlot log[SOC_LOG_CAPACITY];
    uint32_t device_next_id;
    uint32_t device_reserved;
    SocDevice devices[SOC_DEVICE_CAPACITY];
};

// The mapped state, attaching first when needed; null when the file cannot be mapped.
SocState* soc_state();

// The cross-process lock inside the mapping.  Not recursive.  The lock word names its holder by
// process id and start time, since ids are reused: a waiter takes the lock over from a holder
// that has ended, also when another process, or this one, now has its id.
void soc_lock(SocState* state);
void soc_unlock(SocState* state);
// The lock word that names a process, from its id and its start time (GetProcessTimes).
int64_t soc_lock_word(uint32_t process_id, uint64_t start_time);
// The start time of a process, as soc_lock_word takes it.
bool soc_process_start(HANDLE process, uint64_t* start_time);

// --- Integrity -------------------------------------------------------------------------------
// A sum over the whole state but the checksum and the lock word.
uint32_t soc_state_checksum(const SocState* state);

// Keeps the checksum of a locked state true across a change of the `size` bytes at `part`: made
// before the change, it takes their old share out of the sum, and puts their new one in at its
// end.  Every change of a state outside soc_power_on happens under one.
class SocChange {
public:
    SocChange(SocState* state, const void* part, size_t size);
    ~SocChange();
    SocChange(const SocChange&) = delete;
    SocChange& operator=(const SocChange&) = delete;

private:
    SocState* state_;
    uint32_t first_;  // word range, from the start of the state
    uint32_t end_;
    uint32_t before_;
};

// False when the mapped state can be used as it stands; otherwise true, with what is wrong with
// it in `reason`: another magic, layout or size, a file of another length than the state (the
// length it had before it was mapped, 0 when not known), a sum other than its checksum, or
// counters and records out of their ranges.
bool soc_state_damaged(const SocState* state, uint64_t file_length, char* reason, size_t capacity);

// Tells the user of this process that the state file at `path` was damaged as `reason` says and
// that the chip has powered on afresh (standard error).
void soc_report_damage(const wchar_t* path, const char* reason);

// Holds the lock of a state, by default the attached one, for its lifetime.  Tests false when
// there is no state to lock.
class SocLocked {
public:
    SocLocked() : SocLocked(soc_state()) { }
    explicit SocLocked(SocState* state) : state_(state)
    {
        if (state_ != nullptr)
            soc_lock(state_);
    }
    ~SocLocked()
    {
        if (state_ != nullptr)
            soc_unlock(state_);
    }
    SocLocked(const SocLocked&) = delete;
    SocLocked& operator=(const SocLocked&) = delete;

    explicit operator bool() const { return state_ != nullptr; }
    SocState* operator->() const { return state_; }
    SocState* get() const { return state_; }

private:
    SocState* state_;
};

// Puts a locked state into the power-on state; `damage`, when not null, says what was wrong with
// the state that it replaces.
void soc_power_on(SocState* state, const char* damage = nullptr);
