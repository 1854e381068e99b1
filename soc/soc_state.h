// The layout of the state file and the pieces the SoC modules share.  Fixed-size records only:
// the file is mapped at different addresses in different processes.
#pragma once
#include <windows.h>
#include "soc/soc.h"

const uint32_t SOC_STATE_MAGIC = 0x434F5348;  // "HSOC"
// Raised with every change of the layout; a file of another version powers on afresh.
const uint32_t SOC_STATE_VERSION = 1;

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
};

struct SocState {
    uint32_t magic;
    uint32_t version;
    uint32_t size;
    volatile LONG lock;  // 0, or the id of the process that holds it
    uint64_t boot_id;
    uint8_t clock_block[SOC_BLOCK_SIZE];
    uint8_t power_block[SOC_BLOCK_SIZE];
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

// The cross-process lock inside the mapping.  Not recursive.
void soc_lock(SocState* state);
void soc_unlock(SocState* state);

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

// Puts a locked state into the power-on state.
void soc_power_on(SocState* state);
