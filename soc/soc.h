// The simulated system-on-chip: its two register blocks, the faults injected into its bus, the
// log of every write, and the device manager's list of active drivers, all held in one state
// file that every process of the simulated device maps.  The state outlives the processes until
// soc_reset, the device's reboot.
//
// Which file: the one named by the environment variable HALYX_SOC (a Windows path, or a Unix
// path starting with "/", taken on the Z: drive), else SOC_DEFAULT_STATE under the device's
// ProgramData folder, "C:\ProgramData\Halyx SoC\soc.state".  Missing folders are created, and a
// missing file starts in the power-on state.  A file that is damaged (of another length, layout
// or checksum, or with counters out of range) is said to be so on standard error and powers on
// afresh; soc_damage tells it afterwards.  A process maps the file once and keeps it mapped;
// every access takes a spin lock inside the mapping, so processes see one consistent chip.
//
// Every call attaches on first use.  Attach and detach belong to one thread of a process; the
// accesses may come from any thread and any process.
#pragma once
#include <cstdint>
#include "chip/register_map.h"

const wchar_t SOC_ENVIRONMENT_VARIABLE[] = L"HALYX_SOC";
const wchar_t SOC_DEFAULT_FOLDER[] = L"Halyx SoC";  // under %ProgramData%
const wchar_t SOC_DEFAULT_STATE[] = L"soc.state";
const uint32_t SOC_PATH_UNITS = 260;

// --- Attachment ------------------------------------------------------------------------------
// Maps the state file that HALYX_SOC (or the default) names now; a no-op when that file is
// mapped already, a switch when the variable names another one since.
bool soc_attach();
// Names `path` in HALYX_SOC for this process and the processes it starts (so a driver loaded
// here and a child process see the same chip), then attaches to it.
bool soc_attach_path(const wchar_t* path);
void soc_detach();
// The full path of the mapped state file, or an empty text when not attached.
const wchar_t* soc_state_path();
// Changes with every power-on of the chip (a new state file or soc_reset), so that a holder of
// loaded drivers can tell that the device it loaded them for has rebooted.
uint64_t soc_boot_id();
const uint32_t SOC_DAMAGE_UNITS = 128;
// Why the chip last powered on afresh when its state file was damaged, into `text` (capacity
// SOC_DAMAGE_UNITS); false, with an empty text, after a power-on of a new file or a reset.
bool soc_damage(char* text);

// --- Registers -------------------------------------------------------------------------------
// A bus access, as the bridge driver makes it: injected faults apply, writes are logged.
// False for an address outside both blocks or an injected fault.
bool soc_read(uint32_t address, uint8_t* byte);
bool soc_write(uint32_t address, uint8_t byte);
// The register as it is, without faults and without a log entry: for inspection and for tests
// that prepare the chip.
bool soc_peek(uint32_t address, uint8_t* byte);
bool soc_poke(uint32_t address, uint8_t byte);
// Another agent on the chip changing the bits in `mask`: no faults, logged like a bus write.
bool soc_update(uint32_t address, uint8_t mask, uint8_t value);
// The reboot: power-on registers, no faults, empty log, no registered devices, new boot id.
bool soc_reset();

// The bytes of the four clock fields (chip/register_map.h) at power-on: CPUFRAC 19, DIV_CPU 1 in integer
// mode, VDDD_TRG 30, each with distinct bits of other functions set around the field.
const uint8_t SOC_POWER_ON_CPUFRAC = 0x80 | 19;
const uint8_t SOC_POWER_ON_DIV_CPU = 0x40 | 1;
const uint8_t SOC_POWER_ON_DIV_CPU_FRAC_EN = 0xA1;  // bit 2 clear: integer mode
const uint8_t SOC_POWER_ON_VDDD_TRG = 0xC0 | 30;

// --- Fault injection -------------------------------------------------------------------------
// read and write make the access fail; ignore makes writes report success without storing
// anything, as a register that does not take what is written.
enum class SocAccess : uint32_t { read = 1, write = 2, ignore = 3 };

const uint32_t SOC_FAULT_CAPACITY = 16;

struct SocFault {
    SocAccess access;
    uint32_t address;
    bool once;         // removed after it has failed one access
    uint32_t after_n;  // accesses of this kind at this address that succeed first
    uint32_t passed;   // of those, how many have been made
};

// From now on, `access` bus accesses of `address` fail (soc_read/soc_write), or for ignore are
// dropped while reported as done, after `after_n` that succeed, always or once.  One fault per access kind
// and address: a new one replaces the old.  False for an address outside the blocks or a full table.
bool soc_fail(SocAccess access, uint32_t address, bool once, uint32_t after_n);
bool soc_faults_clear();
uint32_t soc_fault_count();
bool soc_fault_entry(uint32_t i, SocFault* fault);

// --- Transition log --------------------------------------------------------------------------
const uint32_t SOC_LOG_CAPACITY = 4096;

// One register write and the operating point that resulted from it.  Bus writes that an ignore
// fault swallowed are logged too, marked as such; writes that failed are not.
struct SocLogEntry {
    uint64_t sequence;  // 1 for the first write after power-on; never reused until reset
    uint64_t time_us;   // performance counter in microseconds
    uint32_t address;
    uint8_t byte;        // the whole byte as written
    uint32_t clock_khz;  // CPU clock of the four fields after the write
    uint32_t vddd_mv;    // core voltage after the write
    bool ignored;        // a register under an ignore fault: reported as done, not stored
};

// Entries kept: the newest SOC_LOG_CAPACITY writes since power-on or soc_log_clear; older ones
// are dropped first (the sequence numbers show how many).  Entry 0 is the oldest kept.
uint32_t soc_log_count();
bool soc_log_entry(uint32_t i, SocLogEntry* entry);
bool soc_log_clear();  // drops the entries kept; the sequence goes on

// --- The device manager's active drivers -----------------------------------------------------
const uint32_t SOC_DEVICE_CAPACITY = 8;

struct SocDevice {
    uint32_t id;  // non-zero, unique within one power-on
    wchar_t prefix[4];
    uint32_t index;
    uint32_t context;
    wchar_t dll[SOC_PATH_UNITS];
};

// Records device.prefix/device.index with its DLL and context and gives it a new id.  False
// with ERROR_DEVICE_IN_USE when that name is registered, ERROR_TOO_MANY_NAMES when the list is
// full.
bool soc_device_add(SocDevice* device);
// The record of the name (prefix compared without case) or of the id; false when there is none.
bool soc_device_find(const wchar_t* prefix, uint32_t index, SocDevice* device);
bool soc_device_by_id(uint32_t id, SocDevice* device);
bool soc_device_remove(uint32_t id);
