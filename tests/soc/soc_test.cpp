// The simulated chip through its C++ API, each test on a state file of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <cwchar>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "soc/soc.h"
#include "clock/clock_model.h"
#include "soc/soc_state.h"
#include "soc_test_support.h"

namespace {

// Index 0 is the oldest entry kept. If there is no such entry, the test is marked failed and a
// zeroed one comes back.
SocLogEntry log_entry(uint32_t i)
{
    SocLogEntry entry = {};
    EXPECT_TRUE(soc_log_entry(i, &entry)) << i;
    return entry;
}

SocLogEntry last_entry()
{
    // Needs at least one entry: with an empty log the index would wrap to the largest number.
    return log_entry(soc_log_count() - 1);
}

bool file_exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring folder_of(const std::wstring& path)
{
    // Cuts at the last backslash, so applying it twice climbs two folders. The path must already
    // use backslashes.
    return path.substr(0, path.find_last_of(L'\\'));
}

const uint32_t FIELD_ADDRESSES[] = {CPUFRAC_ADDRESS, DIV_CPU_ADDRESS, DIV_CPU_FRAC_EN_ADDRESS,
                                    VDDD_TRG_ADDRESS};

// Each test builds its own FreshChip, so registers, faults, log and devices left by one test do
// not reach the next. If the chip cannot be attached, SetUp fails and the body is not run.
class Chip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(chip_.attached()); }
    FreshChip chip_;
};

// --- The state file ---------------------------------------------------------------------------

TEST_F(Chip, NewFilePowersOnWithItsFolders)
{
    EXPECT_TRUE(file_exists(chip_.path()));
    // Compared without regard to case, as Windows treats file names.
    EXPECT_EQ(_wcsicmp(soc_state_path(), chip_.path().c_str()), 0);
    EXPECT_TRUE(in_power_on_state());
}

// Tests of read-modify-writes rely on bits around the fields that differ from byte to byte.
TEST(PowerOnState, FieldsHoldTheFactoryDefaultsAmidDistinctOtherBits)
{
    // The third column is the field's value under its mask: 19 for the clock, an integer divider
    // of 1, no fraction, and 30 for the voltage, which is 800 + 25 * 30 = 1550 mV.
    const struct {
        uint8_t byte;
        uint8_t mask;
        uint8_t field;
    } bytes[] = {{SOC_POWER_ON_CPUFRAC, CPUFRAC_MASK, 19},
                 {SOC_POWER_ON_DIV_CPU, DIV_CPU_MASK, 1},
                 {SOC_POWER_ON_DIV_CPU_FRAC_EN, DIV_CPU_FRAC_EN_MASK, 0},
                 {SOC_POWER_ON_VDDD_TRG, VDDD_TRG_MASK, 30}};
    for (const auto& b : bytes) {
        EXPECT_EQ(b.byte & b.mask, b.field);
        EXPECT_NE(b.byte & ~b.mask, 0);
        for (const auto& other : bytes) {
            if (&other != &b) {
                // If two registers shared these bits, a read-modify-write that took them from the
                // wrong register would go unnoticed.
                EXPECT_NE(b.byte & ~b.mask, other.byte & ~other.mask);
            }
        }
    }
}

TEST_F(Chip, StateOutlivesTheAttachment)
{
    ASSERT_TRUE(soc_write(VDDD_TRG_ADDRESS, 0x11));
    // Set on another register than the one checked below. It is there to be counted after
    // attaching again, and it adds nothing to the log.
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    soc_detach();
    // No path is given, and the same state file is found again.
    ASSERT_TRUE(soc_attach());
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0x11);
    EXPECT_EQ(soc_fault_count(), 1u);
    EXPECT_EQ(soc_log_count(), 1u);
}

TEST_F(Chip, AnotherPathIsAnotherChip)
{
    uint64_t first_boot = soc_boot_id();
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x01));
    {
        // Attaching a second chip replaces the first attachment. The block ends before the first
        // chip is attached again, so the other one is already destroyed by then.
        FreshChip other;
        ASSERT_TRUE(other.attached());
        EXPECT_NE(soc_boot_id(), first_boot);
        EXPECT_EQ(peek(CPUFRAC_ADDRESS), SOC_POWER_ON_CPUFRAC);
    }
    // Has to name the path, since the first chip's file is no longer the attached one.
    ASSERT_TRUE(soc_attach_path(chip_.path().c_str()));
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x01);
}

TEST_F(Chip, FileOfAnotherLayoutPowersOnAfresh)
{
    std::wstring path = folder_of(chip_.path()) + L"\\foreign.state";
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 100 bytes of one value, so neither the size nor the content is that of a state.
    std::string junk(100, '\x5A');
    DWORD written = 0;
    WriteFile(file, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
    CloseHandle(file);
    // Attaching succeeds all the same: the chip starts from its power-on state, and soc_damage
    // tells why the old content was dropped.
    ASSERT_TRUE(soc_attach_path(path.c_str()));
    EXPECT_TRUE(in_power_on_state());
    char damage[SOC_DAMAGE_UNITS];
    EXPECT_TRUE(soc_damage(damage));
    EXPECT_STREQ(damage, "is not a state file of the chip");
    // Windows does not delete a file that is still mapped, so the chip has to let go of it first.
    soc_detach();
    DeleteFileW(path.c_str());
}

// Each kind of change keeps the state's checksum and counters true, so that the next process to
// attach the file takes it as it is.
TEST_F(Chip, EveryKindOfChangeLeavesASoundState)
{
    // The rows run in this order on one chip and build on each other: the faults need the reads
    // after them, and the removal needs the device added before. The reset returns the chip to its
    // factory point before the curve is set, because a curve is refused where the chip would
    // already have hung. A new row must leave what the following ones need.
    const struct {
        const char* change;
        // A plain function pointer is enough because the lambdas capture nothing. Each returns
        // true when the step went as expected, so steps that should fail negate their result.
        bool (*make)();
    } changes[] = {
        {"a bus write", [] { return soc_write(CPUFRAC_ADDRESS, 0x91); }},
        {"another agent's write", [] { return soc_update(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 7); }},
        {"a poke", [] { return soc_poke(POWER_BLOCK_BASE + 3, 0x42); }},
        {"a fault once after one", [] { return soc_fail(SocAccess::read, DIV_CPU_ADDRESS, true, 1); }},
        {"a read that the fault lets pass",
         [] {
             uint8_t byte;
             return soc_read(DIV_CPU_ADDRESS, &byte);
         }},
        {"a read that uses the fault up",
         [] {
             uint8_t byte;
             return !soc_read(DIV_CPU_ADDRESS, &byte);
         }},
        {"an ignore fault", [] { return soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, false, 0); }},
        {"an ignored write", [] { return soc_write(CPUFRAC_ADDRESS, 0x92); }},
        {"faults cleared", [] { return soc_faults_clear(); }},
        {"the log cleared", [] { return soc_log_clear(); }},
        {"a device added",
         [] {
             SocDevice device = {};
             wcscpy(device.prefix, L"HWB");
             wcscpy(device.dll, L"\\Windows\\Hwbridge.dll");
             return soc_device_add(&device);
         }},
        {"a device removed",
         [] {
             SocDevice device;
             return soc_device_find(L"HWB", 0, &device) && soc_device_remove(device.id);
         }},
        {"a reset", [] { return soc_reset(); }},
        {"a curve set", [] { return soc_set_silicon(SOC_TYPICAL_SILICON); }},
        {"a computation judged",
         [] {
             // At half the margin at least one digit is certain to be wrong, so the result is not
             // left to chance.
             char digits[] = "31415926535897932384";
             return soc_judge_run(SOC_TYPICAL_SILICON.margin_ppm / 2, 1000, digits, 20) != 0;
         }},
        {"a write that hangs the chip",
         [] { return !soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, CPUFRAC_MIN); }},
        {"a reset after the hang", [] { return soc_reset(); }},
        {"the curve removed", [] { return soc_set_silicon(SOC_IDEAL_SILICON); }},
    };
    char reason[SOC_DAMAGE_UNITS] = "";
    for (const auto& c : changes) {
        // Stops at the first step that fails, since the later rows would start from the wrong
        // state.
        ASSERT_TRUE(c.make()) << c.change;
        // True means damaged, and the reason is then written into the buffer; hence EXPECT_FALSE.
        EXPECT_FALSE(soc_state_damaged(soc_state(), sizeof(SocState), reason, sizeof reason))
            << "after " << c.change << ", the state " << reason;
    }
}

TEST_F(Chip, UnixPathLiesOnTheUnixDrive)
{
    // Outside the prefix, where the runs of other checkouts meet: their process ids are the same
    // sequence as ours, a random name is not.
    std::wstring unix_path =
        L"/tmp/halyx-soc-test-" + std::to_wstring(std::random_device()()) + L"/new/chip.state";
    // Wine shows the Unix root as drive Z:, so this is the Windows name of the same file once the
    // slashes are turned.
    std::wstring windows_path = L"Z:" + unix_path;
    for (wchar_t& c : windows_path) {
        if (c == L'/')
            c = L'\\';
    }
    ASSERT_TRUE(soc_attach_path(unix_path.c_str()));
    EXPECT_EQ(_wcsicmp(soc_state_path(), windows_path.c_str()), 0) << soc_state_path();
    EXPECT_TRUE(file_exists(windows_path));
    soc_detach();
    // From the inside out: the file, then "new", then the folder above it. RemoveDirectoryW
    // removes only empty folders.
    DeleteFileW(windows_path.c_str());
    RemoveDirectoryW(folder_of(windows_path).c_str());
    RemoveDirectoryW(folder_of(folder_of(windows_path)).c_str());
}

TEST_F(Chip, WithoutTheVariableTheChipLivesUnderProgramData)
{
    std::wstring program_data = folder_of(chip_.path()) + L"\\ProgramData";
    wchar_t saved[MAX_PATH] = {};
    // Returns 0 if the variable was not set; it is then removed again below instead of being
    // restored as an empty one.
    DWORD had = GetEnvironmentVariableW(L"ProgramData", saved, MAX_PATH);
    SetEnvironmentVariableW(L"ProgramData", program_data.c_str());
    SetEnvironmentVariableW(SOC_ENVIRONMENT_VARIABLE, nullptr);
    // The result is only kept here and asserted after ProgramData is restored. An assertion that
    // left the test at this point would leave the changed variable to the tests that follow in
    // this process.
    bool attached = soc_attach();
    // Copied into a string before detaching, so the comparison does not depend on what
    // soc_state_path returns afterwards.
    std::wstring path = soc_state_path();
    soc_detach();
    SetEnvironmentVariableW(L"ProgramData", had != 0 ? saved : nullptr);
    ASSERT_TRUE(attached);
    std::wstring expected = program_data + L"\\" + SOC_DEFAULT_FOLDER + L"\\" + SOC_DEFAULT_STATE;
    EXPECT_EQ(_wcsicmp(path.c_str(), expected.c_str()), 0) << path;
    DeleteFileW(expected.c_str());
    RemoveDirectoryW(folder_of(expected).c_str());
    RemoveDirectoryW(program_data.c_str());
}

// --- Registers, faults and the ways around them ----------------------------------------------

TEST_F(Chip, OnlyTheTwoBlocksAreThere)
{
    // The byte just before and the byte just after each block, and address 0: an off-by-one in
    // either bound shows.
    const uint32_t outside[] = {CLOCK_BLOCK_BASE - 1, CLOCK_BLOCK_BASE + REGISTER_BLOCK_SIZE,
                                POWER_BLOCK_BASE - 1, POWER_BLOCK_BASE + REGISTER_BLOCK_SIZE, 0};
    for (uint32_t address : outside) {
        uint8_t byte = 0;
        EXPECT_FALSE(soc_read(address, &byte)) << std::hex << address;
        EXPECT_FALSE(soc_write(address, 1)) << std::hex << address;
        EXPECT_FALSE(soc_peek(address, &byte)) << std::hex << address;
        EXPECT_FALSE(soc_poke(address, 1)) << std::hex << address;
        EXPECT_FALSE(soc_update(address, 0xFF, 1)) << std::hex << address;
        EXPECT_FALSE(soc_fail(SocAccess::read, address, false, 0)) << std::hex << address;
    }
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(Chip, FaultsCountOnlyTheirOwnKindAndAddress)
{
    // The last two arguments: true makes the fault go away once it has struck, and 1 lets one
    // matching access pass first.
    ASSERT_TRUE(soc_fail(SocAccess::read, DIV_CPU_ADDRESS, true, 1));
    uint8_t byte = 0;
    // Writes of the address and reads of its neighbour do not count.
    EXPECT_TRUE(soc_write(DIV_CPU_ADDRESS, 0x42));
    EXPECT_TRUE(soc_read(DIV_CPU_FRAC_EN_ADDRESS, &byte));
    SocFault fault = {};
    ASSERT_TRUE(soc_fault_entry(0, &fault));
    EXPECT_EQ(fault.passed, 0u);
    // The first matching read is the one let through, the second fails and uses the fault up, and
    // the third finds no fault.
    EXPECT_TRUE(soc_read(DIV_CPU_ADDRESS, &byte));
    EXPECT_FALSE(soc_read(DIV_CPU_ADDRESS, &byte));
    EXPECT_TRUE(soc_read(DIV_CPU_ADDRESS, &byte));
    EXPECT_EQ(soc_fault_count(), 0u);
}

TEST_F(Chip, NewFaultReplacesTheOldOneOfItsKindAndAddress)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, false, 0));
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    // Same kind and address as the first fault, so it takes that one's place and the count stays
    // 2. The lasting fault becomes one that lets two writes pass, stops the third and is gone for
    // the fourth.
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, true, 2));
    EXPECT_EQ(soc_fault_count(), 2u);
    EXPECT_TRUE(soc_write(CPUFRAC_ADDRESS, 1));
    EXPECT_TRUE(soc_write(CPUFRAC_ADDRESS, 2));
    EXPECT_FALSE(soc_write(CPUFRAC_ADDRESS, 3));
    EXPECT_TRUE(soc_write(CPUFRAC_ADDRESS, 4));
    // The read fault at this address still stands; peek is not subject to it.
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 4);
}

TEST_F(Chip, FaultTableHoldsSixteen)
{
    // Different addresses, because a fault of the same kind at the same address would replace the
    // old one and never fill the table.
    for (uint32_t i = 0; i < SOC_FAULT_CAPACITY; ++i) {
        ASSERT_TRUE(soc_fail(SocAccess::read, CLOCK_BLOCK_BASE + i, false, 0)) << i;
    }
    EXPECT_FALSE(soc_fail(SocAccess::read, POWER_BLOCK_BASE, false, 0));
    ASSERT_TRUE(soc_faults_clear());
    EXPECT_EQ(soc_fault_count(), 0u);
    uint8_t byte = 0;
    // This address had the first of the faults, so the read shows that clearing removed them and
    // did not just reset the count.
    EXPECT_TRUE(soc_read(CLOCK_BLOCK_BASE, &byte));
}

TEST_F(Chip, PeekPokeAndUpdateIgnoreFaults)
{
    for (SocAccess access : {SocAccess::read, SocAccess::write}) {
        ASSERT_TRUE(soc_fail(access, VDDD_TRG_ADDRESS, false, 0));
    }
    EXPECT_TRUE(soc_poke(VDDD_TRG_ADDRESS, 0xE0 | 7));
    EXPECT_EQ(soc_log_count(), 0u) << "a poke is not logged";
    // Only the bits under the mask are taken: 0xE0 | 7 becomes 0xE0 | 12. Both faults at this
    // address are still set and do not stop it.
    EXPECT_TRUE(soc_update(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 0xFF & 12));
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0xE0 | 12) << "bits outside the mask kept";
    ASSERT_EQ(soc_log_count(), 1u) << "another agent's write is logged";
    EXPECT_EQ(last_entry().byte, 0xE0 | 12);
    // The logged voltage already is the one after the write: 800 + 25 * 12 = 1100 mV.
    EXPECT_EQ(last_entry().vddd_mv, 800u + 25u * 12u);
}

TEST_F(Chip, ResetIsAReboot)
{
    uint64_t boot = soc_boot_id();
    // Moves each field register away from its power-on byte, so a reset that forgot one would be
    // noticed.
    for (uint32_t address : FIELD_ADDRESSES)
        ASSERT_TRUE(soc_write(address, 0x3C));
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    SocDevice device = {};
    wcscpy(device.prefix, L"HWB");
    ASSERT_TRUE(soc_device_add(&device));
    ASSERT_TRUE(soc_reset());
    EXPECT_NE(soc_boot_id(), boot);
    EXPECT_TRUE(in_power_on_state());
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x13));
    // A reset starts the numbering again at 1, whereas soc_log_clear lets it go on.
    EXPECT_EQ(last_entry().sequence, 1u);
}

// --- The transition log -----------------------------------------------------------------------

TEST_F(Chip, LogRecordsEachWriteWithTheOperatingPointAfterIt)
{
    // Each row starts from the registers the rows before it left, so the order matters. The clock
    // is 8640000 kHz over the CPUFRAC field, cut to whole kHz: 8640000 / 35 = 246857. The DIV_CPU
    // field then divides it, 246857 / 6 = 41142, or with the fraction enabled multiplies it by
    // n/64: 246857 * 6 / 64 = 23142.
    const struct {
        uint32_t address;
        uint8_t byte;
        uint32_t clock_khz;
        uint32_t vddd_mv;
    } writes[] = {
        {CPUFRAC_ADDRESS, 0x80 | 35, 246857, 1550},           // slower reference
        {VDDD_TRG_ADDRESS, 0xC0 | 20, 246857, 1300},          // lower voltage
        {DIV_CPU_ADDRESS, 0x40 | 63, 3918, 1300},             // integer divider 63
        {DIV_CPU_ADDRESS, 0x40 | 6, 41142, 1300},             // integer divider 6
        {DIV_CPU_FRAC_EN_ADDRESS, 0xA1 | 0x04, 23142, 1300},  // 6/64 of 246857
        {DIV_CPU_ADDRESS, 0x40 | 63, 242999, 1300},           // 63/64
        {CPUFRAC_ADDRESS, 0x80 | 12, 708750, 1300},
        {POWER_BLOCK_BASE, 0x77, 708750, 1300},  // no field: the same point
    };
    uint64_t previous_time = 0;
    uint32_t n = 0;
    for (const auto& w : writes) {
        ASSERT_TRUE(soc_write(w.address, w.byte));
        ASSERT_EQ(soc_log_count(), ++n);
        SocLogEntry e = last_entry();
        EXPECT_EQ(e.sequence, n);
        EXPECT_EQ(e.address, w.address);
        EXPECT_EQ(e.byte, w.byte);
        EXPECT_EQ(e.clock_khz, w.clock_khz) << "write " << n;
        EXPECT_EQ(e.vddd_mv, w.vddd_mv) << "write " << n;
        // Equal times are allowed, since two writes can fall into the same microsecond.
        EXPECT_GE(e.time_us, previous_time);
        previous_time = e.time_us;
    }
}

TEST_F(Chip, LogTimesShowAPause)
{
    ASSERT_TRUE(soc_write(VDDD_TRG_ADDRESS, 0x1F));
    Sleep(10);
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x12));
    // A millisecond less than the pause, because Sleep follows the system tick and may wake a
    // little early.
    EXPECT_GE(log_entry(1).time_us - log_entry(0).time_us, 9000u);
}

TEST_F(Chip, LogKeepsTheNewestAndDropsTheOldestFirst)
{
    const uint32_t extra = 10;
    for (uint32_t i = 0; i < SOC_LOG_CAPACITY + extra; ++i) {
        ASSERT_TRUE(soc_write(CLOCK_BLOCK_BASE + i % REGISTER_BLOCK_SIZE, static_cast<uint8_t>(i)));
    }
    ASSERT_EQ(soc_log_count(), SOC_LOG_CAPACITY);
    // Writes 1 to 10 have been pushed out, so the oldest one left is number 11. It was made with i
    // = 10, hence the byte 10 in the next check.
    EXPECT_EQ(log_entry(0).sequence, extra + 1);
    EXPECT_EQ(log_entry(0).byte, static_cast<uint8_t>(extra));
    EXPECT_EQ(last_entry().sequence, SOC_LOG_CAPACITY + extra);
    SocLogEntry beyond;
    // Indices end at the capacity, however many writes there have been.
    EXPECT_FALSE(soc_log_entry(SOC_LOG_CAPACITY, &beyond));
}

TEST_F(Chip, ClearedLogGoesOnCounting)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x13));
    ASSERT_TRUE(soc_log_clear());
    EXPECT_EQ(soc_log_count(), 0u);
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x14));
    ASSERT_EQ(soc_log_count(), 1u);
    // The three cleared writes keep their numbers, so a reader can tell from the gap that entries
    // are gone.
    EXPECT_EQ(log_entry(0).sequence, 4u);
}

TEST_F(Chip, FailedAndRefusedWritesAreNotLogged)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, false, 0));
    // Two ways to fail: here a fault stops a write to a valid register, and the next address lies
    // outside the blocks.
    EXPECT_FALSE(soc_write(CPUFRAC_ADDRESS, 0x14));
    EXPECT_FALSE(soc_write(CLOCK_BLOCK_BASE - 1, 0x14));
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(Chip, ConcurrentWritersGetOneSequence)
{
    const int threads = 4;
    const uint32_t writes = 20000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value: the loop changes it while the threads run, and each thread needs
        // its own number for its address.
        writers.emplace_back([t] {
            for (uint32_t i = 0; i < writes; ++i)
                soc_write(POWER_BLOCK_BASE + static_cast<uint32_t>(t), 0x01);
        });
    }
    // All writers have to be finished before the log is read, or the count and the last number
    // would still be moving.
    for (std::thread& w : writers)
        w.join();
    ASSERT_EQ(soc_log_count(), SOC_LOG_CAPACITY);
    // 4 * 20000 = 80000: an update lost between two threads would leave the last number short.
    EXPECT_EQ(last_entry().sequence, static_cast<uint64_t>(threads) * writes);
    // Only the newest entries are still there to compare. A number given twice or left out among
    // them breaks the chain.
    for (uint32_t i = 1; i < SOC_LOG_CAPACITY; ++i) {
        ASSERT_EQ(log_entry(i).sequence, log_entry(i - 1).sequence + 1) << i;
    }
}

// --- The device manager's records ------------------------------------------------------------

TEST_F(Chip, DeviceRecordsAreUniqueByName)
{
    SocDevice hwb = {};
    wcscpy(hwb.prefix, L"HWB");
    wcscpy(hwb.dll, L"C:\\Windows\\Hwbridge.dll");
    hwb.context = 7;
    // Adding fills in the id of the record passed, which the calls below use.
    ASSERT_TRUE(soc_device_add(&hwb));
    EXPECT_NE(hwb.id, 0u);
    SocDevice twin = hwb;
    // Only the case differs, and the name still counts as taken.
    wcscpy(twin.prefix, L"hwb");
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(soc_device_add(&twin));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_IN_USE));
    SocDevice found = {};
    ASSERT_TRUE(soc_device_find(L"hWb", 0, &found));
    EXPECT_EQ(found.id, hwb.id);
    EXPECT_STREQ(found.dll, hwb.dll);
    EXPECT_EQ(found.context, 7u);
    // The index is part of the name: HWB with index 1 is another device.
    EXPECT_FALSE(soc_device_find(L"HWB", 1, &found));
    ASSERT_TRUE(soc_device_remove(hwb.id));
    EXPECT_FALSE(soc_device_by_id(hwb.id, &found));
    // The id is no longer known, so a second removal fails instead of touching another record.
    EXPECT_FALSE(soc_device_remove(hwb.id));
}

TEST_F(Chip, DeviceListHoldsEight)
{
    uint32_t ids[SOC_DEVICE_CAPACITY] = {};
    for (uint32_t i = 0; i < SOC_DEVICE_CAPACITY; ++i) {
        SocDevice d = {};
        wcscpy(d.prefix, L"DEV");
        // One prefix with different indices makes different devices, so none of these is refused
        // as a duplicate.
        d.index = i;
        ASSERT_TRUE(soc_device_add(&d));
        for (uint32_t j = 0; j < i; ++j)
            EXPECT_NE(ids[j], d.id);
        ids[i] = d.id;
    }
    SocDevice more = {};
    wcscpy(more.prefix, L"DEV");
    // Index 9 is not in use, so the refusal can only come from the full list. The error code tells
    // the two cases apart: a taken name gives ERROR_DEVICE_IN_USE.
    more.index = 9;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(soc_device_add(&more));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_NAMES));
}

}  // namespace
