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
// every access takes a spin lock inside the mapping, so processes see one consistent chip.  When
// the path stops naming the mapped file (it was removed, moved away or replaced), the next
// access, looking at most once a tick of the system clock, maps the file the path names now, as
// after a reboot of the device.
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
// The reboot: power-on registers, no faults, empty log, no registered devices, new boot id,
// no hang record.  The silicon (below) is the chip's own and stays.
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
// fault swallowed are logged too, marked as such; writes that failed are not.  A write that hung
// the chip is logged with the point it hung at, marked as hung: the entries after it are of the
// chip as it powered on again.
struct SocLogEntry {
    uint64_t sequence;  // 1 for the first write after power-on; never reused until reset
    uint64_t time_us;   // performance counter in microseconds
    uint32_t address;
    uint8_t byte;        // the whole byte as written
    uint32_t clock_khz;  // CPU clock of the four fields after the write
    uint32_t vddd_mv;    // core voltage after the write
    bool ignored;        // a register under an ignore fault: reported as done, not stored
    bool hung;           // the write took the chip past its hang margin (see below)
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

// --- The silicon: a stability limit, errors near it, a hang past it -----------------------------
// A chip powers on ideal: every operating point computes without error.  Given a curve, the
// highest clock that computes without error at each core voltage (points joined by straight
// lines, continued beyond the end points with the slope of the nearest segment, never below
// 0 MHz), an operating point has an excess: how far its clock lies above the curve's clock at its
// voltage, as a fraction of that clock.
//   excess <= 0                  stable: computations are never touched
//   0 < excess <= margin         marginal: computations make errors at a rate that rises by a
//                                factor of ten for every tenth of the margin (soc_error_rate);
//                                from half the margin on, every computation makes at least one
//   excess > margin              the chip hangs at the write that takes it there: it powers on
//                                afresh, and every program of the device that touches it
//                                afterwards ends as the programs of a frozen device end
// The silicon is the chip's, not its state: a reset keeps it, a new or damaged state file
// powers on ideal.
const uint32_t SOC_CURVE_CAPACITY = 8;
const uint32_t SOC_PPM = 1000000;               // excess and margin in parts per million
const uint32_t SOC_DEFAULT_MARGIN_PPM = 50000;  // 5 %
const uint64_t SOC_DEFAULT_SEED = 1;
const uint32_t SOC_CURVE_MAX_KHZ = 10000000;  // 10 GHz: no point of a curve lies higher
const uint32_t SOC_CURVE_MAX_MV = 10000;

struct SocCurvePoint {
    uint32_t khz;
    uint32_t mv;
};

struct SocSilicon {
    uint32_t points;  // 0: ideal, no limit
    uint32_t margin_ppm;
    SocCurvePoint curve[SOC_CURVE_CAPACITY];  // by strictly rising voltage
    uint64_t seed;                            // with the run's number, which digits go wrong
};

// The default curve of a typical part (200 MHz at 0.900 V, 350 at 1.100, 470 at 1.300, 545 at
// 1.550; margin 5 %, seed 1): 540.0 MHz (CPUFRAC 16) is stable at 1.550 V and marginal from
// 1.525 V down to 1.450 V; 576.0 MHz (CPUFRAC 15) hangs at 1.550 V.
extern const SocSilicon SOC_TYPICAL_SILICON;
extern const SocSilicon SOC_IDEAL_SILICON;

enum class SocZone : uint32_t { stable = 0, marginal = 1, hang = 2 };

// The model itself, a function of the silicon and an operating point only.
// A silicon that the chip takes: ideal, or 2 to SOC_CURVE_CAPACITY points of rising voltage
// within the limits above, and a margin above 0 and at most 100 %.
bool soc_silicon_valid(const SocSilicon& silicon);
// The curve's clock at `mv` (kHz): what an ideal chip has no notion of (0 for it).
uint32_t soc_curve_khz(const SocSilicon& silicon, uint32_t mv);
// The excess of the clock `khz` at `mv` over the curve, in ppm: negative below it, 0 on it; a
// curve at 0 MHz is exceeded without bound (SOC_EXCESS_UNBOUNDED) by any clock.  0 when ideal.
const int64_t SOC_EXCESS_UNBOUNDED = INT64_MAX;
int64_t soc_excess_ppm(const SocSilicon& silicon, uint32_t khz, uint32_t mv);
SocZone soc_zone(const SocSilicon& silicon, int64_t excess_ppm);
// Errors per second of computation at that excess: 0 unless marginal, else 10^(10 x - 1) with x
// the excess as a fraction of the margin (1 a second at a tenth of the margin, 10^4 at half).
double soc_error_rate(const SocSilicon& silicon, int64_t excess_ppm);
// How many of `count` digits the computation numbered `run` gets wrong when it lasted
// `duration_us` at that excess: drawn, from the seed and the run's number alone, as the count of
// a Poisson process at soc_error_rate, at least one from half the margin on, at most `count`.
uint32_t soc_wrong_digits(const SocSilicon& silicon, uint64_t run, int64_t excess_ppm, uint64_t duration_us,
                          uint32_t count);
// Makes `wrong` distinct digits of `digits` (characters '0' to '9') wrong, each replaced by
// another digit, at positions drawn from the seed and the run's number.
void soc_spoil_digits(const SocSilicon& silicon, uint64_t run, uint32_t wrong, char* digits, uint32_t count);

// The chip's silicon.  soc_set_silicon restarts the numbering of the runs and is refused
// (ERROR_INVALID_PARAMETER) for a silicon that is not valid, or (ERROR_NOT_READY) when the
// chip runs now at a point past the new silicon's margin: set another point or reset first.
bool soc_set_silicon(const SocSilicon& silicon);
bool soc_silicon(SocSilicon* silicon);

// The point the four fields give now, judged by the chip's silicon.
struct SocOperatingPoint {
    uint32_t clock_khz;
    uint32_t vddd_mv;
    uint32_t curve_khz;  // 0 when ideal
    int64_t excess_ppm;
    SocZone zone;
};
bool soc_operating_point(SocOperatingPoint* point);

// --- Computations on the simulated processor -------------------------------------------------
// The desktop's processor never errs; the simulated device's does.  A computation of decimal
// digits is bracketed by soc_run_begin and soc_run_end, which gives the digits the errors of
// the chip's operating point: the worse of the points at its start and its end, for its
// measured duration.  Every computation on a chip with a curve is numbered, from 0 after
// soc_set_silicon.
struct SocRun {
    uint64_t start_us;
    int64_t excess_ppm;  // at the start
};
bool soc_run_begin(SocRun* run);
// Spoils digits as the model says; returns how many were made wrong.
uint32_t soc_run_end(const SocRun& run, char* digits, uint32_t count);
// The same for a computation of a given duration and excess, as a test sets them: the chip's
// seed and the next run's number decide.
uint32_t soc_judge_run(int64_t excess_ppm, uint64_t duration_us, char* digits, uint32_t count);

struct SocRunRecord {
    uint64_t run;  // its number; the chip's count of runs is one more
    uint64_t duration_us;
    int64_t excess_ppm;
    uint32_t wrong_digits;
    uint32_t judged;  // 0 until a run has been judged since the silicon was set
};
// The last computation judged since the silicon was set; false when there is none.
bool soc_last_run(SocRunRecord* run);

// --- Hangs ----------------------------------------------------------------------------------
// A hang, kept until a reset: where the chip hung, when, and at which write.
struct SocHang {
    uint64_t sequence;  // the hung write's log entry (0 when the log was full)
    uint64_t time;      // wall clock, as a FILETIME in UTC
    uint64_t boot_id;   // of the power-on that hung
    int64_t excess_ppm;
    uint32_t address;
    uint32_t byte;
    uint32_t clock_khz;
    uint32_t vddd_mv;
};
bool soc_last_hang(SocHang* hang);  // false when there has been none since the last reset

// What a program of the device that the chip's hang ended returns as its exit code: the
// device's programs end at once, without a word, as on a frozen handheld; the launcher tells.
const uint32_t SOC_FROZEN_EXIT_CODE = 128;

// This process looks at the device from outside (a test, an inspection): a hang does not end
// it, and a write of its own that hangs the chip fails with ERROR_NOT_READY instead.  For this
// process's every attachment from now on.
void soc_observe_from_outside();
