// The layout of the state file and the pieces the SoC modules share.  Fixed-size records only:
// the file is mapped at different addresses in different processes.
#pragma once
#include <windows.h>
#include <cstddef>
#include "clock/clock_model.h"
#include "soc/soc.h"

const uint32_t SOC_STATE_MAGIC = 0x434F5348;  // "HSOC"
// Raised with every change of the layout; a file of another version powers on afresh, saying so.
const uint32_t SOC_STATE_VERSION = 3;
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
    uint32_t hung;     // the write hung the chip: clock_khz and vddd_mv are where
};

// A process attached to the state, so that a hang can end it as a frozen device would.
struct SocProcessSlot {
    int64_t word;          // soc_lock_word of the process; 0: the slot is free
    uint32_t attachments;  // its mappings of this state (one per copy of the simulation)
    uint32_t observer;     // 1: it looks from outside, a hang does not end it
};

const uint32_t SOC_PROCESS_CAPACITY = 32;
// More mappings than any process makes: a higher count is damage.
const uint32_t SOC_ATTACHMENTS_MAX = 64;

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
    // The silicon and what it did; kept through a reset (but the hang record) and a hang.
    SocSilicon silicon;
    uint64_t runs;  // computations judged since the silicon was set
    SocRunRecord last_run;
    uint32_t hung;  // 1: `hang` holds the last hang since the last reset
    uint32_t hang_reserved;
    SocHang hang;
    uint64_t hangs;  // since the file powered on: tells a process that its device hung since
    SocProcessSlot processes[SOC_PROCESS_CAPACITY];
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
// The process id in a lock word.
uint32_t soc_word_process_id(int64_t word);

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

// After the lock on the attached state is taken: ends this process as a frozen device ends when
// the chip has hung since the process last looked, unless it looks from outside.
void soc_end_if_frozen(SocState* state);
// Whether this process looks at the locked state from outside (soc_observe_from_outside).
bool soc_observing(const SocState* state);

// Holds the lock of a state, by default the attached one, for its lifetime.  Tests false when
// there is no state to lock.  The attached state is this process's access to its chip: a chip
// that hung since then ends the process first.
class SocLocked {
public:
    SocLocked() : SocLocked(soc_state())
    {
        if (state_ != nullptr)
            soc_end_if_frozen(state_);
    }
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

// Puts a locked state into the power-on state of a new chip, ideal; `damage`, when not null,
// says what was wrong with the state that it replaces.
void soc_power_on(SocState* state, const char* damage = nullptr);

// Reboots a locked state: power-on registers, no faults, no registered devices, a new boot id,
// no note of damage; the log emptied unless kept.  The silicon, its runs, the hangs, the hang
// record and the attached processes stay.
enum class SocKeepLog { no, yes };
void soc_reboot(SocState* state, SocKeepLog keep_log);

// The four clock fields of a locked state, as they are or as a write of `byte` at `address`
// would leave them.
ClockSettings soc_fields(const SocState* state);
ClockSettings soc_fields_after(const SocState* state, uint32_t address, uint8_t byte);
// Performance counter in microseconds.
uint64_t soc_now_us();
// Logs a write and the point it leads to (SocLogSlot); false when the log is at its limit.
bool soc_log_write(SocState* state, uint32_t address, uint8_t byte, uint32_t clock_khz, uint32_t vddd_mv,
                   bool ignored, bool hung, uint64_t* sequence);

// --- Hangs (soc_hang.cpp) --------------------------------------------------------------------
// The write of `byte` at `address` takes the locked state past its margin: the chip hangs.  The
// hang is recorded and logged, the chip reboots, every other attached process that does not
// look from outside is ended, and then this one.  Returns (false, ERROR_NOT_READY) only to a
// process that looks from outside.
bool soc_hang(SocState* state, uint32_t address, uint8_t byte);
// Ends this process at once with SOC_FROZEN_EXIT_CODE, letting go of the locked state first.
// Returns only where the host cannot end a process (the fuzz target's stand-in), the lock taken
// again.
void soc_freeze(SocState* state);

// --- Attached processes (soc_processes.cpp) ---------------------------------------------------
// Records one more attachment of this process to the locked state (`observer` when this copy of
// the simulation looks from outside), or one less.
void soc_process_attach(SocState* state, bool observer);
void soc_process_detach(SocState* state);
// Marks this process's slot as looking from outside.
void soc_process_observe(SocState* state);
// Whether this process looks from outside, as any copy of the simulation in it said.
bool soc_process_observes(const SocState* state);
// Ends every other attached process that does not look from outside, as a frozen device ends
// them, and waits until they are gone; their slots are freed.
void soc_end_other_processes(SocState* state);
// Lets this process be ended from another by a hang: a thread of its main module that ends it
// when told.  Started once per process, by the first copy of the simulation in the main module.
void soc_process_listen();
// This process's own lock word.
int64_t soc_self_word();
// True when the process that a lock word names has ended.
bool soc_process_gone(int64_t word);
