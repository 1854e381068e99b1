// The SoC state file on any contents: attached through the simulation's own reader (soc_file.cpp)
// and then used through its accessors, compiled for the host over a stand-in of the Windows
// calls (soc_host/).  The state is large and its counters lie far apart, so the input describes
// the file rather than being it: a first byte of flags, then patches of bytes at offsets.
//   bit 0   start from a powered-on state instead of zeros
//   bit 1   keep the header as the patches leave it (otherwise it is made valid, so that the
//           rest is read as it stands rather than powered on afresh)
//   bit 2   cut the file short, to the length in the next four bytes (modulo the state's size)
//   bit 3   make the checksum match the patched state, so that the checks behind it are reached
//   patch   offset (four bytes, modulo the state's size), length (one byte), the bytes
// Whatever the file holds, the attached state is sound, and it is powered on afresh, saying so,
// exactly when the file was not sound (or powered on quietly when it was never powered on); a
// sound one is kept as it was, but for this process's place among the attached ones.
#include <cstring>
#include <cstddef>
#include <vector>
#include "fuzz_check.h"
#include "soc/soc_state.h"
#include "soc_host/soc_host.h"

namespace {

const wchar_t STATE_PATH[] = L"C:\\fuzz\\soc.state";
const uint8_t POWERED_ON = 0x01;
const uint8_t HEADER_AS_PATCHED = 0x02;
const uint8_t CUT_SHORT = 0x04;
const uint8_t SEALED = 0x08;
const uint32_t LOG_ENTRIES_TRIED = 64;

// The bytes of a state the simulation powered on itself, from an empty file.
const std::vector<uint8_t>& powered_on_file()
{
    static std::vector<uint8_t> image;
    if (image.empty()) {
        soc_host_file().clear();
        FUZZ_CHECK(soc_attach_path(STATE_PATH), "an empty state file can be attached");
        const uint8_t* state = reinterpret_cast<const uint8_t*>(soc_state());
        image.assign(state, state + sizeof(SocState));
        soc_detach();
    }
    return image;
}

void make_file(FuzzInput input, std::vector<uint8_t>& file)
{
    uint8_t flags = input.byte();
    if ((flags & POWERED_ON) != 0)
        file = powered_on_file();
    else
        file.assign(sizeof(SocState), 0);
    uint32_t length = (flags & CUT_SHORT) != 0 ? input.word() % sizeof(SocState) : sizeof(SocState);
    while (input.more()) {
        size_t offset = input.word() % sizeof(SocState);
        size_t n = input.byte();
        for (size_t i = 0; i < n && offset + i < file.size(); ++i)
            file[offset + i] = input.byte();
    }
    if ((flags & HEADER_AS_PATCHED) == 0) {
        const uint32_t header[] = {SOC_STATE_MAGIC, SOC_STATE_VERSION,
                                   static_cast<uint32_t>(sizeof(SocState))};
        std::memcpy(file.data(), header, sizeof header);
    }
    SocState* state = reinterpret_cast<SocState*>(file.data());
    // A lock word that names this very process (its id and its start) is a holder that is alive
    // and is waited for: no file that this process has only now mapped can hold it, since no
    // thread of the process holds the lock.
    uint64_t started = 0;
    soc_process_start(GetCurrentProcess(), &started);
    if (state->lock == soc_lock_word(GetCurrentProcessId(), started))
        state->lock = 0;
    if ((flags & SEALED) != 0)
        state->checksum = soc_state_checksum(state);
    file.resize(length);
}

// The accessors on the attached state: they must neither fail the sanitizers nor hang, and leave
// the state sound.
void use_log()
{
    uint32_t count = soc_log_count();
    SocLogEntry entry;
    for (uint32_t i = 0; i < count && i < LOG_ENTRIES_TRIED; ++i)
        soc_log_entry(i, &entry);
    soc_log_entry(count - 1, &entry);
    soc_log_entry(count, &entry);
}

void use_faults()
{
    SocFault fault;
    for (uint32_t i = 0; i <= SOC_FAULT_CAPACITY; ++i)
        soc_fault_entry(i, &fault);
    soc_fail(SocAccess::read, CPUFRAC_ADDRESS, true, 0);
    uint8_t byte = 0;
    soc_read(CPUFRAC_ADDRESS, &byte);
    soc_write(DIV_CPU_ADDRESS, byte);
}

void use_devices()
{
    SocDevice device;
    soc_device_find(L"HWB", 0, &device);
    SocDevice added = {};
    wcscpy(added.prefix, L"FZZ");
    wcscpy(added.dll, L"\\Windows\\Fuzz.dll");
    if (soc_device_add(&added)) {
        soc_device_by_id(added.id, &device);
        soc_device_remove(added.id);
    }
}

// The silicon as a file's curve has it, a typical one, a computation judged, and a write that may
// take the chip past its margin: a hang ends the process here only in the count of freezes.
void use_silicon()
{
    SocSilicon silicon;
    SocOperatingPoint point;
    soc_silicon(&silicon);
    soc_operating_point(&point);
    const char right[] = "31415926535897932384";
    char digits[sizeof right];
    const uint32_t count = sizeof right - 1;
    for (int64_t excess : {point.excess_ppm, static_cast<int64_t>(silicon.margin_ppm / 2)}) {
        std::memcpy(digits, right, sizeof right);
        uint32_t wrong = soc_judge_run(excess, 1000, digits, count);
        uint32_t differ = 0;
        for (uint32_t i = 0; i < count; ++i) {
            FUZZ_CHECK(digits[i] >= '0' && digits[i] <= '9', "spoilt digits are digits");
            differ += digits[i] != right[i] ? 1 : 0;
        }
        FUZZ_CHECK(differ == wrong, "as many digits are wrong as the run says");
    }
    soc_set_silicon(SOC_TYPICAL_SILICON);
    uint32_t freezes = soc_host_freezes();
    bool written = soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, CPUFRAC_MIN);
    SocHang hang;
    FUZZ_CHECK(written == (soc_host_freezes() == freezes), "a write that hangs the chip ends the process");
    FUZZ_CHECK(written || soc_last_hang(&hang), "a hang is recorded");
    SocRunRecord run;
    soc_last_run(&run);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    powered_on_file();  // taken first: taking it attaches a file of its own
    std::vector<uint8_t>& file = soc_host_file();
    make_file(FuzzInput {data, size}, file);

    // The plain reading: a file that no process has powered on (a header of zeros, the whole
    // state or nothing long) powers on quietly; otherwise the file is whole and the header, the
    // checksum and the counters hold, or it is damaged.
    std::vector<uint8_t> whole = file;
    whole.resize(sizeof(SocState), 0);
    const SocState* given = reinterpret_cast<const SocState*>(whole.data());
    bool never_powered_on =
        given->magic == 0 && given->version == 0 && (file.empty() || file.size() == sizeof(SocState));
    char reason[SOC_DAMAGE_UNITS];
    bool damaged = !never_powered_on && soc_state_damaged(given, file.size(), reason, sizeof reason);
    if (!never_powered_on && !damaged) {
        FUZZ_CHECK(file.size() == sizeof(SocState) || file.empty(), "a sound file is whole");
    }

    uint32_t reports = soc_host_damage_reports();
    FUZZ_CHECK(soc_attach_path(STATE_PATH), "any state file can be attached");
    SocState* state = soc_state();
    FUZZ_CHECK(state != nullptr, "the attached state is there");
    char found[SOC_DAMAGE_UNITS];
    FUZZ_CHECK((soc_host_damage_reports() != reports) == damaged,
               "a damaged file, and only that, is reported");
    if (damaged) {
        char damage[SOC_DAMAGE_UNITS];
        FUZZ_CHECK(soc_damage(damage) && std::strcmp(damage, reason) == 0, "the chip tells what was damaged");
    } else if (!never_powered_on) {
        SocState* kept = reinterpret_cast<SocState*>(whole.data());
        kept->lock = 0;  // a holder that is gone, taken over
        // This process's attachment is recorded among the processes, with its share in the sum.
        std::memcpy(kept->processes, state->processes, sizeof kept->processes);
        kept->checksum = state->checksum;
        FUZZ_CHECK(std::memcmp(state, whole.data(), sizeof(SocState)) == 0, "a sound file is kept as it is");
    }
    bool attached = false;
    for (const SocProcessSlot& p : state->processes)
        attached = attached || (p.word == soc_self_word() && p.attachments != 0);
    FUZZ_CHECK(attached, "the process is among the attached ones");

    uint8_t byte = 0;
    FUZZ_CHECK(soc_peek(CPUFRAC_ADDRESS, &byte) && soc_poke(VDDD_TRG_ADDRESS, byte),
               "the registers can be looked at and set");
    use_log();
    use_faults();
    use_devices();
    use_silicon();
    FUZZ_CHECK(!soc_state_damaged(state, sizeof(SocState), found, sizeof found),
               "the state is sound after every kind of access");
    soc_detach();
    return 0;
}
