// The two register blocks, the faults on their bus, the transition log, and the power-on state.
#include <cstring>
#include "clock/clock_model.h"
#include "soc/soc_state.h"

namespace {

const uint64_t MICROSECONDS_PER_SECOND = 1000000;

uint8_t* register_byte(SocState* state, uint32_t address)
{
    if (address - CLOCK_BLOCK_BASE < REGISTER_BLOCK_SIZE)
        return &state->clock_block[address - CLOCK_BLOCK_BASE];
    if (address - POWER_BLOCK_BASE < REGISTER_BLOCK_SIZE)
        return &state->power_block[address - POWER_BLOCK_BASE];
    return nullptr;
}

uint8_t field_byte(SocState* state, uint32_t address)
{
    return *register_byte(state, address);
}

ClockSettings decoded_fields(SocState* state)
{
    ClockSettings s;
    s.cpufrac = field_byte(state, CPUFRAC_ADDRESS) & CPUFRAC_MASK;
    s.div_cpu = field_byte(state, DIV_CPU_ADDRESS) & DIV_CPU_MASK;
    s.div_cpu_frac_en =
        (field_byte(state, DIV_CPU_FRAC_EN_ADDRESS) & DIV_CPU_FRAC_EN_MASK) >> DIV_CPU_FRAC_EN_SHIFT;
    s.vddd_trg = field_byte(state, VDDD_TRG_ADDRESS) & VDDD_TRG_MASK;
    return s;
}

uint64_t now_us()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    uint64_t c = static_cast<uint64_t>(counter.QuadPart);
    uint64_t f = static_cast<uint64_t>(frequency.QuadPart);
    // Split so that the product cannot overflow for any uptime.
    return c / f * MICROSECONDS_PER_SECOND + c % f * MICROSECONDS_PER_SECOND / f;
}

void store_byte(SocState* state, uint8_t* target, uint8_t byte)
{
    SocChange change(state, target, 1);
    *target = byte;
}

// Logs a write and the operating point it leads to: the one after the byte is stored, or, for a
// write that a register ignored, the one it kept.
void log_write(SocState* state, uint32_t address, uint8_t byte, bool ignored)
{
    if (state->log_next >= SOC_LOG_SEQUENCE_LIMIT)
        return;
    ClockSettings fields = decoded_fields(state);
    uint64_t sequence = state->log_next;
    {
        SocChange change(state, &state->log_next, sizeof state->log_next);
        ++state->log_next;
    }
    SocLogSlot& slot = state->log[(sequence - 1) % SOC_LOG_CAPACITY];
    SocChange change(state, &slot, sizeof slot);
    slot.sequence = sequence;
    slot.time_us = now_us();
    slot.address = address;
    slot.byte = byte;
    slot.clock_khz = cpu_clock_khz(fields);
    slot.vddd_mv = vddd_millivolts(fields.vddd_trg);
    slot.ignored = ignored ? 1 : 0;
    slot.reserved = 0;
}

// True when an injected fault makes this bus access fail; counts the access for the fault.
bool access_faults(SocState* state, SocAccess access, uint32_t address)
{
    if (state->fault_count == 0)
        return false;
    for (SocFaultSlot& f : state->faults) {
        if (f.active == 0 || f.address != address || f.access != static_cast<uint32_t>(access))
            continue;
        SocChange change(state, &f, sizeof f);
        if (f.passed < f.after_n) {
            ++f.passed;
            return false;
        }
        if (f.once != 0) {
            f.active = 0;
            SocChange count(state, &state->fault_count, sizeof state->fault_count);
            --state->fault_count;
        }
        return true;
    }
    return false;
}

uint64_t first_kept(const SocState* state)
{
    uint64_t oldest_in_ring = state->log_next > SOC_LOG_CAPACITY ? state->log_next - SOC_LOG_CAPACITY : 1;
    return state->log_first > oldest_in_ring ? state->log_first : oldest_in_ring;
}

}  // namespace

void soc_power_on(SocState* state, const char* damage)
{
    LONG64 lock = state->lock;
    memset(state, 0, sizeof(SocState));
    state->lock = lock;
    state->magic = SOC_STATE_MAGIC;
    state->version = SOC_STATE_VERSION;
    state->size = sizeof(SocState);
    // Distinct from every earlier power-on of this file and of any other.
    state->boot_id = now_us() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 48);
    *register_byte(state, CPUFRAC_ADDRESS) = SOC_POWER_ON_CPUFRAC;
    *register_byte(state, DIV_CPU_ADDRESS) = SOC_POWER_ON_DIV_CPU;
    *register_byte(state, DIV_CPU_FRAC_EN_ADDRESS) = SOC_POWER_ON_DIV_CPU_FRAC_EN;
    *register_byte(state, VDDD_TRG_ADDRESS) = SOC_POWER_ON_VDDD_TRG;
    state->log_next = 1;
    state->log_first = 1;
    state->device_next_id = 1;
    if (damage != nullptr) {
        strncpy(state->damage, damage, SOC_DAMAGE_UNITS - 1);
        state->damage[SOC_DAMAGE_UNITS - 1] = 0;
    }
    state->checksum = soc_state_checksum(state);
}

uint64_t soc_boot_id()
{
    SocLocked state;
    return state ? state->boot_id : 0;
}

namespace {

// A read of a register, through the bus (faults apply) or directly.
bool load(uint32_t address, bool bus, uint8_t* byte)
{
    SocLocked state;
    if (!state)
        return false;
    uint8_t* source = register_byte(state.get(), address);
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
    if (target == nullptr || (kind == Store::bus && access_faults(state.get(), SocAccess::write, address))) {
        return false;
    }
    uint8_t byte = static_cast<uint8_t>((*target & ~mask) | (value & mask));
    if (kind == Store::bus && access_faults(state.get(), SocAccess::ignore, address)) {
        log_write(state.get(), address, byte, true);
        return true;
    }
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

bool soc_update(uint32_t address, uint8_t mask, uint8_t value)
{
    return store(address, mask, value, Store::agent);
}

bool soc_reset()
{
    SocLocked state;
    if (!state)
        return false;
    soc_power_on(state.get());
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
    slot->passed = 0;
    return true;
}

bool soc_faults_clear()
{
    SocLocked state;
    if (!state)
        return false;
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

bool soc_fault_entry(uint32_t i, SocFault* fault)
{
    SocLocked state;
    if (!state)
        return false;
    uint32_t seen = 0;
    for (const SocFaultSlot& f : state->faults) {
        if (f.active == 0)
            continue;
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
    return true;
}

bool soc_log_clear()
{
    SocLocked state;
    if (!state)
        return false;
    SocChange change(state.get(), &state->log_first, sizeof state->log_first);
    state->log_first = state->log_next;
    return true;
}
