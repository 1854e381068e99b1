// The two register blocks, the faults on their bus, the transition log, and the power-on state.
#include <cstring>
#include "chip/clock_fields.h"
#include "clock/clock_model.h"
#include "soc/soc_state.h"

namespace {

const uint64_t MICROSECONDS_PER_SECOND = 1000000;

// Maps a bus address to its byte in one of the two blocks, or to null when it lies in neither;
// callers that take an address from outside must test for null.
const uint8_t* register_byte(const SocState* state, uint32_t address)
{
    // The subtraction is unsigned, so an address below the base wraps to a huge offset and fails
    // the same single comparison as one past the end.
    if (address - CLOCK_BLOCK_BASE < REGISTER_BLOCK_SIZE)
        return &state->clock_block[address - CLOCK_BLOCK_BASE];
    if (address - POWER_BLOCK_BASE < REGISTER_BLOCK_SIZE)
        return &state->power_block[address - POWER_BLOCK_BASE];
    return nullptr;
}

uint8_t* register_byte(SocState* state, uint32_t address)
{
    // Casting the const away is sound because this overload was itself handed a state it may
    // change.
    return const_cast<uint8_t*>(register_byte(static_cast<const SocState*>(state), address));
}

void store_byte(SocState* state, uint8_t* target, uint8_t byte)
{
    // Has to be constructed before the assignment: it takes the old byte out of the checksum, and
    // its destructor puts the new one in.
    SocChange change(state, target, 1);
    *target = byte;
}

// True when an injected fault makes this bus access fail; counts the access for the fault.
bool access_faults(SocState* state, SocAccess access, uint32_t address)
{
    if (state->fault_count == 0)
        return false;
    // At most one slot is active per address and access kind, since soc_fail reuses a matching
    // one, so the first match decides.
    for (SocFaultSlot& f : state->faults) {
        if (f.active == 0 || f.address != address || f.access != static_cast<uint32_t>(access))
            continue;
        SocChange change(state, &f, sizeof f);
        // With after_n 2, the first two matching accesses raise passed to 1 and 2 and go through,
        // and the third fails. Without once, later ones keep failing, as passed stays at 2.
        if (f.passed < f.after_n) {
            ++f.passed;
            return false;
        }
        // A one-time fault frees its slot as it fires. The count must drop with it, because the
        // early return above relies on it equalling the number of active slots.
        if (f.once != 0) {
            f.active = 0;
            SocChange count(state, &state->fault_count, sizeof state->fault_count);
            --state->fault_count;
        }
        return true;
    }
    return false;
}

// Sequence number of the oldest entry still readable. It equals log_next when there is none.
uint64_t first_kept(const SocState* state)
{
    // Entries run from 1 to log_next - 1, and the ring holds the last SOC_LOG_CAPACITY of them. At
    // log_next = capacity + 1 entry 1 is still there; at capacity + 2 it has been overwritten and
    // the oldest is 2.
    uint64_t oldest_in_ring = state->log_next > SOC_LOG_CAPACITY ? state->log_next - SOC_LOG_CAPACITY : 1;
    return state->log_first > oldest_in_ring ? state->log_first : oldest_in_ring;
}

// The registers, faults, devices and boot id of a chip that has just powered on; the checksum is
// the caller's.
void power_on_chip(SocState* state)
{
    // Written without SocChange, so the checksum is stale until soc_power_on or soc_reboot
    // recomputes it over the whole state.
    memset(state->clock_block, 0, sizeof state->clock_block);
    memset(state->power_block, 0, sizeof state->power_block);
    *register_byte(state, CPUFRAC_ADDRESS) = SOC_POWER_ON_CPUFRAC;
    *register_byte(state, DIV_CPU_ADDRESS) = SOC_POWER_ON_DIV_CPU;
    *register_byte(state, DIV_CPU_FRAC_EN_ADDRESS) = SOC_POWER_ON_DIV_CPU_FRAC_EN;
    *register_byte(state, VDDD_TRG_ADDRESS) = SOC_POWER_ON_VDDD_TRG;
    memset(state->faults, 0, sizeof state->faults);
    state->fault_count = 0;
    memset(state->devices, 0, sizeof state->devices);
    state->device_next_id = 1;
    memset(state->damage, 0, sizeof state->damage);
    // Distinct from every earlier power-on of this file and of any other.
    state->boot_id = soc_now_us() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 48);
}

}  // namespace

// Decodes each clock field from its register byte on every call, so there is no cached copy to go
// stale. The addresses in CLOCK_FIELDS must lie inside the blocks, as the pointer is not tested
// here.
ClockSettings soc_fields(const SocState* state)
{
    ClockSettings s;
    for (const ClockField& field : CLOCK_FIELDS)
        s.*field.member = field_value(field, *register_byte(state, field.address));
    return s;
}

ClockSettings soc_fields_after(const SocState* state, uint32_t address, uint8_t byte)
{
    // Starts from the live fields and replaces just the one that the address holds; for any other
    // address the result equals the current settings. Nothing is stored, which lets hangs_at judge
    // a write beforehand.
    ClockSettings s = soc_fields(state);
    const ClockField* field = clock_field_at(address);
    if (field != nullptr)
        s.*field->member = field_value(*field, byte);
    return s;
}

uint64_t soc_now_us()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    // Whole seconds and the remainder are converted apart: 25,000,000 ticks at 10,000,000 a second
    // give 2,000,000 + 500,000 = 2,500,000 microseconds.
    uint64_t c = static_cast<uint64_t>(counter.QuadPart);
    uint64_t f = static_cast<uint64_t>(frequency.QuadPart);
    // Split so that the product cannot overflow for any uptime.
    return c / f * MICROSECONDS_PER_SECOND + c % f * MICROSECONDS_PER_SECOND / f;
}

bool soc_log_write(SocState* state, uint32_t address, uint8_t byte, uint32_t clock_khz, uint32_t vddd_mv,
                   bool ignored, bool hung, uint64_t* sequence)
{
    // At the limit nothing changes and *sequence is left unset.
    if (state->log_next >= SOC_LOG_SEQUENCE_LIMIT)
        return false;
    uint64_t entry = state->log_next;
    {
        SocChange change(state, &state->log_next, sizeof state->log_next);
        ++state->log_next;
    }
    // Sequences start at 1, hence the - 1: entry 1 goes to index 0, and entry SOC_LOG_CAPACITY + 1
    // comes round to index 0 and replaces it.
    SocLogSlot& slot = state->log[(entry - 1) % SOC_LOG_CAPACITY];
    SocChange change(state, &slot, sizeof slot);
    slot.sequence = entry;
    slot.time_us = soc_now_us();
    slot.address = address;
    slot.byte = byte;
    slot.clock_khz = clock_khz;
    slot.vddd_mv = vddd_mv;
    slot.ignored = ignored ? 1 : 0;
    slot.hung = hung ? 1 : 0;
    if (sequence != nullptr)
        *sequence = entry;
    return true;
}

void soc_power_on(SocState* state, const char* damage)
{
    LONG64 lock = state->lock;
    memset(state, 0, sizeof(SocState));
    state->lock = lock;
    state->magic = SOC_STATE_MAGIC;
    state->version = SOC_STATE_VERSION;
    state->size = sizeof(SocState);
    power_on_chip(state);
    // Equal counters mean an empty log. Starting at 1 keeps the index (entry - 1) from wrapping
    // below zero.
    state->log_next = 1;
    state->log_first = 1;
    // The ideal silicon has no curve points, so hangs_at lets writes through until soc_set_silicon
    // installs a curve.
    state->silicon = SOC_IDEAL_SILICON;
    // Must follow power_on_chip, which clears the note. A reason longer than the field is cut
    // short, still terminated.
    if (damage != nullptr) {
        strncpy(state->damage, damage, SOC_DAMAGE_UNITS - 1);
        state->damage[SOC_DAMAGE_UNITS - 1] = 0;
    }
    // Comes last, since the sum has to cover all the fields set above.
    state->checksum = soc_state_checksum(state);
}

void soc_reboot(SocState* state, SocKeepLog keep_log)
{
    power_on_chip(state);
    // When the log is kept, its counters stay too, so sequence numbers run on across the reboot.
    if (keep_log == SocKeepLog::no) {
        memset(state->log, 0, sizeof state->log);
        state->log_next = 1;
        state->log_first = 1;
    }
    state->checksum = soc_state_checksum(state);
}

uint64_t soc_boot_id()
{
    SocLocked state;
    // Zero stands for a state that could not be mapped.
    return state ? state->boot_id : 0;
}

namespace {

// Logs a write and the operating point it leads to: the one after the byte is stored, or, for a
// write that a register ignored, the one it kept.
void log_write(SocState* state, uint32_t address, uint8_t byte, bool ignored)
{
    // Reads the live registers, so store must have put the byte in place before it calls this for
    // a write that took effect.
    ClockSettings fields = soc_fields(state);
    soc_log_write(state, address, byte, cpu_clock_khz(fields), vddd_millivolts(fields.vddd_trg), ignored,
                  false, nullptr);
}

// True when the write takes the chip past its silicon's hang margin.
bool hangs_at(const SocState* state, uint32_t address, uint8_t byte)
{
    // Without curve points there is no margin to pass.
    if (state->silicon.points == 0)
        return false;
    ClockSettings after = soc_fields_after(state, address, byte);
    int64_t excess = soc_excess_ppm(state->silicon, cpu_clock_khz(after), vddd_millivolts(after.vddd_trg));
    return soc_zone(state->silicon, excess) == SocZone::hang;
}

// A read of a register, through the bus (faults apply) or directly.
bool load(uint32_t address, bool bus, uint8_t* byte)
{
    SocLocked state;
    if (!state)
        return false;
    uint8_t* source = register_byte(state.get(), address);
    // The null test comes first, so an address outside the blocks never counts against a fault.
    // With bus false, as in soc_peek, faults neither fail the read nor advance. On failure *byte
    // is untouched.
    if (source == nullptr || (bus && access_faults(state.get(), SocAccess::read, address)))
        return false;
    *byte = *source;
    return true;
}

enum class Store { bus, agent, poke };

// Sets the bits of `mask`: a bus write (faults apply, logged), another agent's write (logged) or
// a poke (neither).
bool store(uint32_t address, uint8_t mask, uint8_t value, Store kind)
{
    SocLocked state;
    if (!state)
        return false;
    uint8_t* target = register_byte(state.get(), address);
    // A write that fails here leaves the register alone and is not logged.
    if (target == nullptr || (kind == Store::bus && access_faults(state.get(), SocAccess::write, address))) {
        return false;
    }
    // Bits outside the mask keep their value: an old byte of 0xA5 with mask 0x0F and value 0x3C
    // becomes 0xA0 | 0x0C = 0xAC.
    uint8_t byte = static_cast<uint8_t>((*target & ~mask) | (value & mask));
    // The caller is told the write succeeded although the register keeps its byte. This is tested
    // before hangs_at because a byte that is never stored cannot move the operating point.
    if (kind == Store::bus && access_faults(state.get(), SocAccess::ignore, address)) {
        log_write(state.get(), address, byte, true);
        return true;
    }
    // A poke prepares the chip from outside: the silicon does not judge it.
    if (kind != Store::poke && hangs_at(state.get(), address, byte))
        return soc_hang(state.get(), address, byte);
    store_byte(state.get(), target, byte);
    if (kind != Store::poke)
        log_write(state.get(), address, byte, false);
    return true;
}

const uint8_t WHOLE_BYTE = 0xFF;

}  // namespace

bool soc_read(uint32_t address, uint8_t* byte)
{
    return load(address, true, byte);
}

bool soc_write(uint32_t address, uint8_t byte)
{
    return store(address, WHOLE_BYTE, byte, Store::bus);
}

bool soc_peek(uint32_t address, uint8_t* byte)
{
    return load(address, false, byte);
}

bool soc_poke(uint32_t address, uint8_t byte)
{
    return store(address, WHOLE_BYTE, byte, Store::poke);
}

// Merges the masked bits under one hold of the lock, so no other writer can slip in between
// reading the old byte and storing the new one. Injected faults do not apply, but the write can
// still hang the chip.
bool soc_update(uint32_t address, uint8_t mask, uint8_t value)
{
    return store(address, mask, value, Store::agent);
}

bool soc_reset()
{
    SocLocked state;
    if (!state)
        return false;
    // These plain writes need no SocChange only because soc_reboot recomputes the checksum
    // afterwards; keep them ahead of it.
    state->hung = 0;
    memset(&state->hang, 0, sizeof state->hang);
    soc_reboot(state.get(), SocKeepLog::no);
    return true;
}

bool soc_fail(SocAccess access, uint32_t address, bool once, uint32_t after_n)
{
    if (!in_register_blocks(address) ||
        (access != SocAccess::read && access != SocAccess::write && access != SocAccess::ignore)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    SocLocked state;
    if (!state)
        return false;
    SocFaultSlot* slot = nullptr;
    // Looks through the whole table for the same fault while remembering the first free slot.
    // Setting a fault again therefore replaces it instead of adding a duplicate.
    for (SocFaultSlot& f : state->faults) {
        if (f.active != 0 && f.address == address && f.access == static_cast<uint32_t>(access)) {
            slot = &f;
            break;
        }
        if (f.active == 0 && slot == nullptr)
            slot = &f;
    }
    if (slot == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Only a slot that was free adds to the count; a replaced fault is already in it.
    if (slot->active == 0) {
        SocChange count(state.get(), &state->fault_count, sizeof state->fault_count);
        ++state->fault_count;
    }
    SocChange change(state.get(), slot, sizeof *slot);
    slot->active = 1;
    slot->access = static_cast<uint32_t>(access);
    slot->address = address;
    slot->once = once ? 1 : 0;
    slot->after_n = after_n;
    // A replaced fault starts its after_n count anew.
    slot->passed = 0;
    return true;
}

bool soc_faults_clear()
{
    SocLocked state;
    if (!state)
        return false;
    // Both changes are opened before either part is cleared, so each takes its old contents out of
    // the checksum.
    SocChange faults(state.get(), state->faults, sizeof state->faults);
    SocChange count(state.get(), &state->fault_count, sizeof state->fault_count);
    memset(state->faults, 0, sizeof state->faults);
    state->fault_count = 0;
    return true;
}

uint32_t soc_fault_count()
{
    SocLocked state;
    return state ? state->fault_count : 0;
}

// The index counts active slots only, so it can shift when a one-time fault fires between calls.
bool soc_fault_entry(uint32_t i, SocFault* fault)
{
    SocLocked state;
    if (!state)
        return false;
    uint32_t seen = 0;
    for (const SocFaultSlot& f : state->faults) {
        if (f.active == 0)
            continue;
        // With slots 0, 2 and 5 active, i = 1 skips slot 0 and reports slot 2.
        if (seen++ == i) {
            fault->access = static_cast<SocAccess>(f.access);
            fault->address = f.address;
            fault->once = f.once != 0;
            fault->after_n = f.after_n;
            fault->passed = f.passed;
            return true;
        }
    }
    return false;
}

uint32_t soc_log_count()
{
    SocLocked state;
    return state ? static_cast<uint32_t>(state->log_next - first_kept(state.get())) : 0;
}

bool soc_log_entry(uint32_t i, SocLogEntry* entry)
{
    SocLocked state;
    if (!state)
        return false;
    // With first_kept at 4 and log_next at 6, i = 0 and 1 give entries 4 and 5, while i = 2
    // reaches 6, which is not yet written, and fails.
    uint64_t sequence = first_kept(state.get()) + i;
    if (sequence >= state->log_next)
        return false;
    const SocLogSlot& slot = state->log[(sequence - 1) % SOC_LOG_CAPACITY];
    entry->sequence = slot.sequence;
    entry->time_us = slot.time_us;
    entry->address = slot.address;
    entry->byte = static_cast<uint8_t>(slot.byte);
    entry->clock_khz = slot.clock_khz;
    entry->vddd_mv = slot.vddd_mv;
    entry->ignored = slot.ignored != 0;
    entry->hung = slot.hung != 0;
    return true;
}

bool soc_log_clear()
{
    SocLocked state;
    if (!state)
        return false;
    SocChange change(state.get(), &state->log_first, sizeof state->log_first);
    // Hides the entries without erasing them; the next write takes the following sequence number,
    // not 1.
    state->log_first = state->log_next;
    return true;
}
