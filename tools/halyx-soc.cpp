// halyx-soc.exe: the control tool of the simulated chip, run on the simulated device.  It looks
// at the chip directly, so `status` works whatever faults are injected into the bus, and it
// changes fields the way another agent on the chip would: logged, but past the faults.
//
//   halyx-soc status                 registers, fields, clock, voltage, HWB0:, faults, log, and
//                                    whether the state file was found damaged
//   halyx-soc reset                  reboot the chip (its silicon stays)
//   halyx-soc set FIELD=VALUE ...    change fields (CPUFRAC, DIV_CPU, DIV_CPU_FRAC_EN, VDDD_TRG)
//   halyx-soc fail read|write|ignore ADDRESS [once] [after N]
//                                    inject a bus fault
//   halyx-soc faults [clear]         list the faults, or remove them all
//   halyx-soc log                    the logged writes, those that a register ignored marked,
//                                    a hang as its own line
//   halyx-soc silicon [ideal | typical | MHz@V ... [margin M%] [seed N]]
//                                    the chip's stability curve: show it, or give it one
//   halyx-soc hang                   the last hang since the last reset
//   halyx-soc help                   the usage text (also -h, --help)
//
// Exit codes: 0 done, 1 the chip's state file cannot be opened, the fault table is full or the
// chip cannot take the silicon at its point, 2 bad arguments (with a message on standard error
// that says what is wrong).  A `set` that hangs the chip ends the tool as the hang ends every
// program of the device, with SOC_FROZEN_EXIT_CODE.
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include "chip/clock_fields.h"
#include "clock/clock_format.h"
#include "silicon_text.h"
#include "soc/soc.h"

namespace {

const int EXIT_OK = 0;
const int EXIT_FAILED = 1;
const int EXIT_BAD_ARGUMENTS = 2;
// This prefix and the index below together name the device "HWB0:" that command_status looks up.
// The label printed there spells the name out separately, so a change here needs one there too.
const wchar_t DRIVER_PREFIX[] = L"HWB";
const uint32_t DRIVER_INDEX = 0;
const uint64_t MICROSECONDS_PER_SECOND = 1000000;
// UTF-8 needs at most three bytes for a UTF-16 unit, so four leave room for a text of
// SOC_PATH_UNITS units and its terminator.
const int UTF8_UNITS = 4 * SOC_PATH_UNITS;
const int LABEL_COLUMNS = 17;  // status: labels, then values in one column

const char USAGE[] =
    "Usage: halyx-soc COMMAND\n"
    "Looks at and drives the simulated chip of this device.\n"
    "\n"
    "  status                     the four clock registers, the clock and voltage they make,\n"
    "                             whether \"HWB0:\" is registered, the faults and the log\n"
    "  reset                      reboot the chip: power-on registers, no faults, empty log,\n"
    "                             no registered driver, no hang record; the silicon stays\n"
    "  set FIELD=VALUE ...        change fields as another agent on the chip would (logged);\n"
    "                             CPUFRAC 0-63, DIV_CPU 0-63, DIV_CPU_FRAC_EN 0-1, VDDD_TRG 0-31\n"
    "  fail read|write|ignore ADDRESS [once] [after N]\n"
    "                             make the bus fail reads or writes of ADDRESS (hex, as\n"
    "                             0x800401B0), always or once, after N that succeed; ignore:\n"
    "                             writes report success but the register keeps its value\n"
    "  faults [clear]             list the injected faults, or remove them all\n"
    "  log                        the logged writes: sequence, time, address, byte, clock, VDDD;\n"
    "                             writes that an ignore fault swallowed are marked \"ignored\",\n"
    "                             a write that hung the chip \"hung\"\n"
    "  silicon                    the chip's stability curve, the excess of its clock over it\n"
    "                             and the zone: stable, marginal (wrong digits) or past the margin\n"
    "  silicon ideal              no limit: every point computes right (as a chip powers on)\n"
    "  silicon typical [margin M%] [seed N]\n"
    "                             the curve of a typical part, 200@0.900 350@1.100 470@1.300\n"
    "                             545@1.550\n"
    "  silicon MHz@V MHz@V ... [margin M%] [seed N]\n"
    "                             a curve of 2 to 8 points of rising voltage, as 430@1.200\n"
    "                             520@1.450 560@1.550; margin 5% and seed 1 unless given\n"
    "  hang                       the last hang since the last reset: where, when, which write\n"
    "  help, -h, --help           this text\n"
    "\n"
    "The chip lives in its state file; HALYX_SOC names another one.  A damaged state file is\n"
    "said to be so and powers on afresh; status tells it until the next reset.  A write past the\n"
    "curve's margin hangs the chip: it powers on afresh, keeping its silicon and its log, and\n"
    "every program on the device that touches it ends.\n";

// Results go to standard output through here, while error messages are written to standard error
// directly, so a script can keep the two apart.
void print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
}

// Text of the system (UTF-16) for standard output (UTF-8).
const char* utf8(const wchar_t* text, char* buffer)
{
    // The length -1 takes the terminator along, so a converted text needs no closing of its own. A
    // text that cannot be converted or does not fit becomes empty, and the message around it is
    // still printed.
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, UTF8_UNITS, nullptr, nullptr) == 0)
        buffer[0] = 0;
    // Returning the buffer lets the call stand inside a print. Two texts in one print need two
    // buffers, because both conversions run before anything is written.
    return buffer;
}

// `format` goes to fprintf with the argument as its one value, so it must hold exactly one %s, and
// a literal percent sign is written %%. Messages with nothing to quote end in %s and pass L"". The
// result is the exit code, which lets a parser report and leave in one statement.
int bad_arguments(const char* format, const wchar_t* argument)
{
    char text[UTF8_UNITS];
    fprintf(stderr, "halyx-soc: ");
    fprintf(stderr, format, utf8(argument, text));
    fprintf(stderr, "\nRun \"halyx-soc help\" for the commands.\n");
    return EXIT_BAD_ARGUMENTS;
}

// The error number is fetched here, so this must be called straight after the soc_ call that
// failed: another system call in between could replace the number.
int chip_unavailable()
{
    fprintf(stderr, "halyx-soc: cannot open the chip's state file (error %lu)\n", GetLastError());
    return EXIT_FAILED;
}

// Accepts a text only if it is a number from its first character to its last, and writes *value
// only on success.
bool parse_number(const wchar_t* text, int base, uint32_t* value)
{
    // wcstoul skips leading blanks and takes a sign, turning "-1" into a huge positive number, so
    // these are refused before it runs. An empty text would come back as 0 with nothing left over,
    // which looks like success.
    if (text[0] == 0 || text[0] == L'-' || text[0] == L'+' || iswspace(text[0]))
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long parsed = wcstoul(text, &end, base);
    // A leftover such as the "z" of "12z" shows in *end. Overflow shows in errno, which wcstoul
    // sets but does not clear, hence the zero stored above. Where unsigned long has 32 bits, as on
    // Windows, 4294967296 is caught by errno and not by the comparison.
    if (*end != 0 || errno != 0 || parsed > UINT32_MAX)
        return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

// The prefix is optional: "0x800401B0" and "800401B0" give the same address. "0x" alone leaves an
// empty text, which parse_number refuses.
bool parse_address(const wchar_t* text, uint32_t* address)
{
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        text += 2;
    return parse_number(text, 16, address);
}

// The byte starts at 0, so a peek that stores nothing is shown as 0x00.
uint8_t raw_byte(uint32_t address)
{
    uint8_t byte = 0;
    soc_peek(address, &byte);
    return byte;
}

int32_t chip_field(const ClockField& f)
{
    return field_value(f, raw_byte(f.address));
}

// Each entry of CLOCK_FIELDS carries a pointer to the ClockSettings member it fills, so a field
// added to that table is picked up here without a change, and a member without an entry is not
// set.
ClockSettings chip_settings()
{
    ClockSettings s;
    for (const ClockField& f : CLOCK_FIELDS)
        s.*f.member = chip_field(f);
    return s;
}

void print_fault(const SocFault& f)
{
    const char* what = f.access == SocAccess::read    ? "reads of 0x%08X fail %s"
                       : f.access == SocAccess::write ? "writes of 0x%08X fail %s"
                                                      : "writes of 0x%08X are ignored %s";
    // Each of the three formats takes the address first and the word second; a format for a
    // further kind of access must keep that order.
    print(what, f.address, f.once ? "once" : "always");
    // A count of 0 means that the fault waits for nothing, so the line stays short. With after_n 3
    // and one access made so far it ends in "after 3 that succeed (1 made)".
    if (f.after_n != 0)
        print(" after %u that succeed (%u made)", f.after_n, f.passed);
    print("\n");
}

// One fault a line; lines after the first indented by `indent` columns.
void print_faults(int indent)
{
    if (soc_fault_count() == 0)
        print("none\n");
    SocFault f;
    // The loop ends where soc_fault_entry finds no entry, so it does not rely on the count read
    // above still being right.
    for (uint32_t i = 0; soc_fault_entry(i, &f); ++i) {
        // What stands before the first fault is the caller's: a label in command_status, nothing
        // in command_faults. "%*s" with an empty text prints `indent` blanks.
        if (i != 0)
            print("%*s", indent, "");
        print_fault(f);
    }
}

// The silicon, the limit at the voltage now, the excess over it and the zone.
void print_silicon()
{
    SocSilicon silicon;
    SocOperatingPoint point;
    if (!soc_silicon(&silicon) || !soc_operating_point(&point))
        return;
    char text[SILICON_TEXT_BYTES];
    if (silicon.points == 0) {
        print("%-*sideal: no stability limit\n", LABEL_COLUMNS, "silicon");
    } else {
        char margin[SILICON_TEXT_BYTES];
        format_curve(silicon, text, sizeof text);
        format_percentage(silicon.margin_ppm, margin, sizeof margin);
        // The points alone decide: a typical curve with another margin or seed keeps the name.
        // memcmp covers the whole array, so unused slots count too; parse_silicon fills them by
        // starting from a complete SocSilicon.
        bool typical = silicon.points == SOC_TYPICAL_SILICON.points &&
                       memcmp(silicon.curve, SOC_TYPICAL_SILICON.curve, sizeof silicon.curve) == 0;
        print("%-*s%s%s, margin %s, seed %llu\n", LABEL_COLUMNS, "silicon", typical ? "typical: " : "", text,
              margin, static_cast<unsigned long long>(silicon.seed));
        wchar_t mhz[CLOCK_TEXT_UNITS];
        wchar_t volts[CLOCK_TEXT_UNITS];
        format_mhz(mhz, point.curve_khz);
        format_milli(volts, point.vddd_mv);
        char volts_text[UTF8_UNITS];
        print("%-*s%s MHz at %s V\n", LABEL_COLUMNS, "limit", utf8(mhz, text), utf8(volts, volts_text));
        // The excess carries a minus sign while the clock lies below the limit.
        format_percentage(point.excess_ppm, text, sizeof text);
        print("%-*s%s\n", LABEL_COLUMNS, "excess", text);
    }
    // Printed for an ideal chip too, which has no limit or excess line above it.
    format_zone(silicon, point.excess_ppm, text, sizeof text);
    print("%-*s%s\n", LABEL_COLUMNS, "zone", text);
}

// Without a recorded run the whole line is left out of the status, where the last hang would say
// "none".
void print_last_run()
{
    SocRunRecord run;
    if (!soc_last_run(&run))
        return;
    char excess[SILICON_TEXT_BYTES];
    format_percentage(run.excess_ppm, excess, sizeof excess);
    // Whole milliseconds and the microseconds left over are printed as one decimal number. The
    // zero padding matters: 12045 us gives "12.045 ms", and would read "12.45" without it.
    print("%-*srun %llu: %llu.%03llu ms at an excess of %s, %u wrong digits\n", LABEL_COLUMNS, "last run",
          static_cast<unsigned long long>(run.run), static_cast<unsigned long long>(run.duration_us / 1000),
          static_cast<unsigned long long>(run.duration_us % 1000), excess, run.wrong_digits);
}

// The wall clock of a hang, in local time, as the activity log writes it.
void print_local_time(uint64_t time)
{
    // FILETIME holds its 64-bit count as two halves, the low one first; the cast to DWORD cuts off
    // the upper bits.
    FILETIME utc = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    FILETIME local;
    SYSTEMTIME t;
    // A time that cannot be converted becomes words that still fit the sentence print_hang is in
    // the middle of.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) {
        print("an unknown time");
        return;
    }
    print("%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// "hung at 576.0 MHz, 1.550 V, 5.7 % over the curve, on ..., at the write ...", or none.
void print_hang()
{
    SocHang hang;
    // No label is printed here, because command_status puts its own in front and command_hang
    // wants none.
    if (!soc_last_hang(&hang)) {
        print("none since the last reset\n");
        return;
    }
    char text[UTF8_UNITS];
    char volts_text[UTF8_UNITS];
    char excess[SILICON_TEXT_BYTES];
    wchar_t mhz[CLOCK_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    format_mhz(mhz, hang.clock_khz);
    format_milli(volts, hang.vddd_mv);
    format_percentage(hang.excess_ppm, excess, sizeof excess);
    print("hung at %s MHz, %s V, %s over the curve, on ", utf8(mhz, text), utf8(volts, volts_text), excess);
    print_local_time(hang.time);
    print(", at the write 0x%08X <- 0x%02X", hang.address, hang.byte);
    // Sequence 0 stands for a hang without a log number, so no number is claimed for it.
    if (hang.sequence != 0)
        print(" (log %llu)", static_cast<unsigned long long>(hang.sequence));
    print("; the chip was power-cycled\n");
}

// Only reads the chip. Parts that cannot be read are shown as absent or left out, so the command
// ends with EXIT_OK once run has attached.
int command_status(int, wchar_t**)
{
    char text[UTF8_UNITS];
    print("%-*s%s\n", LABEL_COLUMNS, "state file", utf8(soc_state_path(), text));
    char damage[SOC_DAMAGE_UNITS];
    if (soc_damage(damage)) {
        print("%-*sthe file %s; the chip powered on afresh\n", LABEL_COLUMNS, "damage", damage);
    } else {
        print("%-*snone\n", LABEL_COLUMNS, "damage");
    }
    for (const ClockField& f : CLOCK_FIELDS) {
        // The hex value is the whole register byte and the decimal one is the field cut out of it,
        // so bits outside the field show only in the first.
        print("%-*s0x%08X = 0x%02X   %d\n", LABEL_COLUMNS, utf8(f.name, text), f.address, raw_byte(f.address),
              chip_field(f));
    }
    // The clock, voltage and divider texts below all derive from this one set of fields, so those
    // lines agree with each other.
    ClockSettings s = chip_settings();
    wchar_t mhz[CLOCK_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    wchar_t divider[DIV_TEXT_UNITS];
    format_mhz(mhz, cpu_clock_khz(s));
    format_vddd(volts, s.vddd_trg);
    format_div_cpu(divider, s);
    // The line is printed in two parts because `text` serves as the buffer of both the clock and
    // the divider.
    print("%-*s%s MHz", LABEL_COLUMNS, "CPU clock", utf8(mhz, text));
    print(" (CPUFRAC %d, DIV_CPU %s)\n", s.cpufrac, utf8(divider, text));
    print("%-*s%s V\n", LABEL_COLUMNS, "VDDD", utf8(volts, text));
    SocDevice device;
    if (soc_device_find(DRIVER_PREFIX, DRIVER_INDEX, &device)) {
        print("%-*sregistered (%s)\n", LABEL_COLUMNS, "HWB0:", utf8(device.dll, text));
    } else {
        print("%-*snot registered\n", LABEL_COLUMNS, "HWB0:");
    }
    print("%-*s", LABEL_COLUMNS, "faults");
    print_faults(LABEL_COLUMNS);
    uint32_t logged = soc_log_count();
    SocLogEntry first;
    // Entry 0 is the oldest one kept, and the last sequence number is worked out from it and the
    // count: 64 writes from sequence 37 on give 37-100. If entry 0 cannot be read after all, the
    // log is shown as empty.
    if (logged != 0 && soc_log_entry(0, &first)) {
        print("%-*s%u writes kept, sequence %llu-%llu\n", LABEL_COLUMNS, "log", logged,
              static_cast<unsigned long long>(first.sequence),
              static_cast<unsigned long long>(first.sequence + logged - 1));
    } else {
        print("%-*sempty\n", LABEL_COLUMNS, "log");
    }
    print_silicon();
    print_last_run();
    print("%-*s", LABEL_COLUMNS, "last hang");
    print_hang();
    return EXIT_OK;
}

int command_reset(int, wchar_t**)
{
    if (!soc_reset())
        return chip_unavailable();
    print("The chip has rebooted: power-on registers, no faults, empty log, no registered driver, no "
          "hang; its silicon stays.\n");
    return EXIT_OK;
}

// `field` points into CLOCK_FIELDS itself, so comparing two pointers is enough to find a field
// that was given twice.
struct Assignment {
    const ClockField* field;
    uint32_t value;
};

int command_set(int count, wchar_t** arguments)
{
    if (count == 0)
        return bad_arguments("set needs FIELD=VALUE%s", L"");
    Assignment assignments[CLOCK_FIELD_COUNT * 4];
    // Tested before the loop, which stores into assignments[i] for each word. The array has room
    // for more words than there are fields, so a repeated field normally gets the message that
    // names it and not this one.
    if (count > static_cast<int>(sizeof assignments / sizeof assignments[0])) {
        return bad_arguments("too many assignments%s", L"");
    }
    // Every assignment is checked before the first one is made.
    for (int i = 0; i < count; ++i) {
        wchar_t* equals = wcschr(arguments[i], L'=');
        if (equals == nullptr)
            return bad_arguments("\"%s\" is not FIELD=VALUE", arguments[i]);
        if (equals == arguments[i])
            return bad_arguments("no field before the \"=\" in \"%s\"", arguments[i]);
        const ClockField* field = nullptr;
        // The loop variable must stay a reference: its address is kept in `field` and later in the
        // assignment, and the address of a copy would be dead after the loop.
        for (const ClockField& f : CLOCK_FIELDS) {
            size_t length = wcslen(f.name);
            // The lengths are compared first, because _wcsnicmp looks at `length` characters only
            // and DIV_CPU would otherwise match "DIV_CPU_FRAC_EN=1". Case does not matter, so
            // "cpufrac=3" is accepted.
            if (static_cast<size_t>(equals - arguments[i]) == length &&
                _wcsnicmp(arguments[i], f.name, length) == 0) {
                field = &f;
            }
        }
        if (field == nullptr) {
            return bad_arguments("unknown field in \"%s\" (CPUFRAC, DIV_CPU, DIV_CPU_FRAC_EN, VDDD_TRG)",
                                 arguments[i]);
        }
        for (int j = 0; j < i; ++j) {
            if (assignments[j].field == field)
                return bad_arguments("a second value for the field in \"%s\"", arguments[i]);
        }
        uint32_t value = 0;
        const wchar_t* digits = equals + 1;
        if (digits[0] == 0)
            return bad_arguments("no value after the \"=\" in \"%s\"", arguments[i]);
        // The base is stated outright, so "010" is ten and not an octal eight. "0x1F" reaches
        // parse_number as "1F" in base 16 and gives 31.
        bool hex = digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X');
        if (!parse_number(hex ? digits + 2 : digits, hex ? 16 : 10, &value))
            return bad_arguments("the value in \"%s\" is not a number (decimal, or hex as 0x1F)",
                                 arguments[i]);
        if (value > field_max(*field))
            return bad_arguments("the value in \"%s\" lies outside the field's range", arguments[i]);
        assignments[i] = {field, value};
    }
    char name[UTF8_UNITS];
    // Each assignment is an update of its own, made in the order typed, so the chip passes through
    // the points in between. Where a clock and a voltage change together, the order of the words
    // decides which point comes first.
    for (int i = 0; i < count; ++i) {
        const Assignment& a = assignments[i];
        // Read just before the update, so the line below shows what this assignment replaced. If
        // the update hangs the chip, the program ends inside soc_update and that line is not
        // printed.
        int32_t before = chip_field(*a.field);
        if (!soc_update(a.field->address, a.field->mask, field_bits(*a.field, a.value))) {
            // Assignments before this one have been made and printed, and they are not taken back.
            return chip_unavailable();
        }
        print("%s %d -> %u\n", utf8(a.field->name, name), before, a.value);
    }
    return EXIT_OK;
}

int command_fail(int count, wchar_t** arguments)
{
    if (count < 2)
        return bad_arguments("fail needs read|write|ignore and an ADDRESS%s", L"");
    SocAccess access;
    if (wcscmp(arguments[0], L"read") == 0) {
        access = SocAccess::read;
    } else if (wcscmp(arguments[0], L"write") == 0) {
        access = SocAccess::write;
    } else if (wcscmp(arguments[0], L"ignore") == 0) {
        access = SocAccess::ignore;
    } else {
        return bad_arguments("\"%s\" is not read, write or ignore", arguments[0]);
    }
    uint32_t address = 0;
    if (!parse_address(arguments[1], &address))
        return bad_arguments("\"%s\" is not a hex address", arguments[1]);
    if (!in_register_blocks(address)) {
        char outside[UTF8_UNITS];
        // The message is built in two steps: "%%s" becomes the "%s" that bad_arguments fills with
        // the argument, while the addresses are already digits by then. The upper bounds are the
        // last addresses inside each block, hence the - 1.
        snprintf(outside, sizeof outside,
                 "%%s lies outside the clock block 0x%08X-0x%08X and the power block 0x%08X-0x%08X",
                 CLOCK_BLOCK_BASE, CLOCK_BLOCK_BASE + REGISTER_BLOCK_SIZE - 1, POWER_BLOCK_BASE,
                 POWER_BLOCK_BASE + REGISTER_BLOCK_SIZE - 1);
        return bad_arguments(outside, arguments[1]);
    }
    bool once = false;
    bool after = false;
    uint32_t after_n = 0;
    // The options may come in either order. `after` takes the next word with ++i, so the count is
    // not read as an option itself, and the test for a last word must come before that step or the
    // index would run past the arguments.
    for (int i = 2; i < count; ++i) {
        if (wcscmp(arguments[i], L"once") == 0) {
            if (once)
                return bad_arguments("\"%s\" given twice", arguments[i]);
            once = true;
        } else if (wcscmp(arguments[i], L"after") == 0) {
            if (after)
                return bad_arguments("\"%s\" given twice", arguments[i]);
            if (i + 1 == count)
                return bad_arguments("\"%s\" needs a count N", arguments[i]);
            after = true;
            if (!parse_number(arguments[++i], 10, &after_n)) {
                return bad_arguments("\"%s\" is not a count (after N)", arguments[i]);
            }
        } else {
            return bad_arguments("unexpected \"%s\" (once, after N)", arguments[i]);
        }
    }
    if (!soc_fail(access, address, once, after_n)) {
        // A full table has nothing to do with the state file, so it gets a message of its own. The
        // error must be looked at before anything is printed.
        if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
            fprintf(stderr, "halyx-soc: the fault table is full (%u faults)\n", SOC_FAULT_CAPACITY);
            return EXIT_FAILED;
        }
        return chip_unavailable();
    }
    // The confirmation is built from the arguments, not read back from the chip; a new fault has
    // let nothing pass yet, so its last member is 0.
    SocFault fault = {access, address, once, after_n, 0};
    print_fault(fault);
    return EXIT_OK;
}

int command_faults(int count, wchar_t** arguments)
{
    if (count == 0) {
        print_faults(0);
        return EXIT_OK;
    }
    if (wcscmp(arguments[0], L"clear") != 0)
        return bad_arguments("faults takes only \"clear\", not \"%s\"", arguments[0]);
    // All words are checked before the table is touched, so "faults clear now" removes nothing.
    if (count > 1)
        return bad_arguments("unexpected \"%s\" after \"faults clear\"", arguments[1]);
    if (!soc_faults_clear())
        return chip_unavailable();
    print("No faults.\n");
    return EXIT_OK;
}

// Prints microseconds as seconds with six decimals; the padding keeps 1000250 as "1.000250".
void print_time(uint64_t us)
{
    print("%llu.%06llu", static_cast<unsigned long long>(us / MICROSECONDS_PER_SECOND),
          static_cast<unsigned long long>(us % MICROSECONDS_PER_SECOND));
}

int command_log(int, wchar_t**)
{
    uint32_t count = soc_log_count();
    if (count == 0)
        print("The log is empty.\n");
    // Holds the entry printed last, from which the "+" column takes the time since the write
    // before. The first line has no such entry and shows 0.000000.
    SocLogEntry previous = {};
    char text[UTF8_UNITS];
    for (uint32_t i = 0; i < count; ++i) {
        SocLogEntry e;
        if (!soc_log_entry(i, &e))
            break;  // the log moved on meanwhile
        wchar_t mhz[CLOCK_TEXT_UNITS];
        wchar_t volts[CLOCK_TEXT_UNITS];
        format_mhz(mhz, e.clock_khz);
        format_milli(volts, e.vddd_mv);
        print("%6llu  ", static_cast<unsigned long long>(e.sequence));
        print_time(e.time_us);
        print(" s  +");
        print_time(i == 0 ? 0 : e.time_us - previous.time_us);
        print(" s  0x%08X <- 0x%02X  %s MHz", e.address, e.byte, utf8(mhz, text));
        // `hung` is tested first, so an entry with both marks is shown as hung.
        print("  %s V%s\n", utf8(volts, text),
              e.hung      ? "  hung: the chip was power-cycled"
              : e.ignored ? "  ignored"
                          : "");
        previous = e;
    }
    return EXIT_OK;
}

// Keeps all 64 bits of the seed, which parse_number would refuse above 32. Asking for a digit at
// the start rules out the empty text, signs and blanks in one test.
bool parse_seed(const wchar_t* text, uint64_t* seed)
{
    if (text[0] < L'0' || text[0] > L'9')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long parsed = wcstoull(text, &end, 10);
    if (*end != 0 || errno != 0)
        return false;
    *seed = parsed;
    return true;
}

// The words after the curve: margin M% and seed N, each at most once.
int parse_silicon_options(int count, wchar_t** arguments, SocSilicon* silicon)
{
    bool margin = false;
    bool seed = false;
    for (int i = 0; i < count; ++i) {
        bool is_margin = wcscmp(arguments[i], L"margin") == 0;
        if (!is_margin && wcscmp(arguments[i], L"seed") != 0)
            return bad_arguments("unexpected \"%s\" (margin M%%, seed N)", arguments[i]);
        // The reference picks the flag of the word at hand, so one test and one store serve both
        // options.
        bool& given = is_margin ? margin : seed;
        if (given)
            return bad_arguments("\"%s\" given twice", arguments[i]);
        given = true;
        if (i + 1 == count) {
            return bad_arguments(is_margin ? "\"%s\" needs a percentage, as 5%%" : "\"%s\" needs a number N",
                                 arguments[i]);
        }
        const wchar_t* value = arguments[++i];
        if (is_margin) {
            if (!parse_percentage(value, &silicon->margin_ppm))
                return bad_arguments("\"%s\" is not a percentage (margin M%%)", value);
            // parse_percentage takes 0 as a valid percentage, so a margin of zero has to be
            // refused here.
            if (silicon->margin_ppm == 0)
                return bad_arguments("the margin \"%s\" must lie above 0 %%", value);
        } else if (!parse_seed(value, &silicon->seed)) {
            return bad_arguments("\"%s\" is not a seed (a number, seed N)", value);
        }
    }
    return EXIT_OK;
}

// Reads arguments[0] at once, so `count` must be at least 1; command_silicon handles the empty
// case before. On a bad word *silicon is left partly filled, and the caller drops it.
int parse_silicon(int count, wchar_t** arguments, SocSilicon* silicon)
{
    if (wcscmp(arguments[0], L"ideal") == 0) {
        *silicon = SOC_IDEAL_SILICON;
        if (count > 1)
            return bad_arguments("unexpected \"%s\" after \"ideal\"", arguments[1]);
        return EXIT_OK;
    }
    int first_option = 1;
    if (wcscmp(arguments[0], L"typical") == 0) {
        *silicon = SOC_TYPICAL_SILICON;
    } else {
        *silicon = SOC_IDEAL_SILICON;
        // The ideal silicon supplies a curve without points for the loop to append to. The default
        // margin is stored before the options are read, so that "margin M%" can replace it.
        silicon->margin_ppm = SOC_DEFAULT_MARGIN_PPM;
        first_option = 0;
        while (first_option < count && wcschr(arguments[first_option], L'@') != nullptr) {
            const wchar_t* text = arguments[first_option];
            // Must come before the next slot is taken, since parse_curve_point writes straight
            // into it.
            if (silicon->points == SOC_CURVE_CAPACITY)
                return bad_arguments("a curve holds at most 8 points, \"%s\" is one more", text);
            SocCurvePoint& point = silicon->curve[silicon->points];
            if (!parse_curve_point(text, &point))
                return bad_arguments("\"%s\" is not a point MHz@V (as 540@1.550)", text);
            // An equal voltage is refused as well, so the voltages rise strictly. The slot just
            // filled is not counted yet, which makes points - 1 the one before it.
            if (silicon->points > 0 && point.mv <= silicon->curve[silicon->points - 1].mv)
                return bad_arguments("the points must rise in voltage, \"%s\" does not", text);
            ++silicon->points;
            ++first_option;
        }
        if (silicon->points == 0)
            return bad_arguments("\"%s\" is neither ideal, typical nor a point MHz@V", arguments[0]);
        if (silicon->points < 2)
            return bad_arguments("a curve needs at least 2 points, \"%s\" is one", arguments[0]);
    }
    return parse_silicon_options(count - first_option, arguments + first_option, silicon);
}

int command_silicon(int count, wchar_t** arguments)
{
    if (count == 0) {
        print_silicon();
        return EXIT_OK;
    }
    SocSilicon silicon;
    // The whole command line is parsed into a local copy first, so a bad word leaves the silicon
    // of the chip as it was.
    int parsed = parse_silicon(count, arguments, &silicon);
    if (parsed != EXIT_OK)
        return parsed;
    if (!soc_set_silicon(silicon)) {
        // ERROR_NOT_READY is the answer for a chip whose present point lies past the margin of the
        // new curve; other errors are reported as trouble with the state file.
        if (GetLastError() != ERROR_NOT_READY)
            return chip_unavailable();
        SocOperatingPoint point;
        soc_operating_point(&point);
        wchar_t mhz[CLOCK_TEXT_UNITS];
        wchar_t volts[CLOCK_TEXT_UNITS];
        format_mhz(mhz, point.clock_khz);
        format_milli(volts, point.vddd_mv);
        char text[UTF8_UNITS];
        char volts_text[UTF8_UNITS];
        fprintf(stderr,
                "halyx-soc: the chip runs at %s MHz, %s V, past the margin of that curve; set a slower "
                "point or reset it first\n",
                utf8(mhz, text), utf8(volts, volts_text));
        return EXIT_FAILED;
    }
    // Shows the silicon as read back from the chip, together with the zone that the present point
    // now falls in.
    print_silicon();
    return EXIT_OK;
}

int command_hang(int, wchar_t**)
{
    print_hang();
    return EXIT_OK;
}

// The arguments start after the command's name, so `count` is 0 for a bare command.
typedef int (*Command)(int count, wchar_t** arguments);

// Commands with takes_arguments false never see extra words, as run refuses them; this is why
// their functions leave both parameters unnamed. The others check their own words.
const struct {
    const wchar_t* name;
    bool takes_arguments;
    Command run;
} COMMANDS[] = {
    {L"status", false, command_status},  {L"reset", false, command_reset},  {L"set", true, command_set},
    {L"fail", true, command_fail},       {L"faults", true, command_faults}, {L"log", false, command_log},
    {L"silicon", true, command_silicon}, {L"hang", false, command_hang},
};

int run(int count, wchar_t** arguments)
{
    // Running the tool without a command prints the same text as help, but counts as bad arguments
    // for the exit code.
    if (count == 0) {
        print("%s", USAGE);
        return EXIT_BAD_ARGUMENTS;
    }
    const wchar_t* name = arguments[0];
    // Answered before soc_attach, so the help text is there even when the state file cannot be
    // opened.
    if (wcscmp(name, L"help") == 0 || wcscmp(name, L"--help") == 0 || wcscmp(name, L"-h") == 0) {
        print("%s", USAGE);
        return EXIT_OK;
    }
    for (const auto& command : COMMANDS) {
        if (wcscmp(name, command.name) != 0)
            continue;
        // Checked before attaching, so "reset now" neither opens nor reboots the chip.
        if (!command.takes_arguments && count > 1)
            return bad_arguments("unexpected \"%s\"", arguments[1]);
        if (!soc_attach())
            return chip_unavailable();
        return command.run(count - 1, arguments + 1);
    }
    return bad_arguments("unknown command \"%s\"", name);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Plain line feeds, for the shell that reads the output.
    _setmode(_fileno(stdout), _O_BINARY);
    // Without binary mode the C runtime would write each "\n" as a carriage return and a line
    // feed.
    _setmode(_fileno(stderr), _O_BINARY);
    int result = run(argc - 1, argv + 1);
    // Commands return their exit code up to here and do not end the program themselves, so this
    // one call covers their failures too. It is also reached after help or an unknown command,
    // when run has attached nothing.
    soc_detach();
    return result;
}
