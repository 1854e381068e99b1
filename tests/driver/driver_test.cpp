// The bridge driver as the program reaches it: Hwbridge.dll of this build, registered with the
// device manager and opened as "HWB0:", each test on a chip of its own.
#include "ce_api.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "driver/hwbridge_ioctl.h"
#include "soc/soc.h"
#include "soc_test_support.h"

namespace {

// The same switch in both widths: main compares the narrow one with argv, and the parent puts the
// wide one on the child's command line. They must stay equal, or the child would run the tests
// instead of its own part.
const char CHILD_SWITCH[] = "--open-hwb0-and-write";
const wchar_t CHILD_SWITCH_W[] = L"--open-hwb0-and-write";
// 25 is 0x19, so the byte is 0x99. The parent looks for exactly this value after the child has
// ended.
const uint8_t CHILD_WRITES = 0x80 | 25;  // CPUFRAC 25, the power-on's other bit kept
const DWORD READ_WRITE = GENERIC_READ | GENERIC_WRITE;

std::wstring bridge_dll()
{
    return binary_folder() + L"\\Hwbridge.dll";
}

// The share mode of 0 does not make the device exclusive: tests here open a second handle while
// the fixture's is still open.
HANDLE open_hwb0(DWORD access = READ_WRITE)
{
    return CreateFileW(L"HWB0:", access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The error of opening "HWB0:"; ERROR_SUCCESS when it opens (and is closed again).
DWORD open_error()
{
    // Cleared first, so that an error left by an earlier call cannot pass for the result of this
    // open.
    SetLastError(ERROR_SUCCESS);
    HANDLE device = open_hwb0();
    if (device == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(device);
    return ERROR_SUCCESS;
}

// Registers this build's driver as "HWB0:" on the attached chip and opens it.
HANDLE register_and_open()
{
    // The registration handle is not kept, because the tests that use this never deregister; the
    // registration stays with the chip.
    if (RegisterDevice(L"HWB", 0, bridge_dll().c_str(), 0) == nullptr)
        return INVALID_HANDLE_VALUE;
    return open_hwb0();
}

// One request as the program makes it; the driver's last error on failure.
struct Outcome {
    bool ok;
    DWORD error;
};

Outcome io_control(HANDLE device, DWORD code, const void* in, DWORD in_size, void* out, DWORD out_size)
{
    DWORD returned = 0;
    SetLastError(ERROR_SUCCESS);
    // The input stays const for callers, and the cast only meets the parameter type of
    // DeviceIoControl.
    bool ok =
        DeviceIoControl(device, code, const_cast<void*>(in), in_size, out, out_size, &returned, nullptr) != 0;
    // The last error counts only after a failure, so a success reports ERROR_SUCCESS whatever the
    // call left behind.
    return {ok, ok ? ERROR_SUCCESS : GetLastError()};
}

// Asks for one byte. The output takes four, the register's byte first and zeros above it, so a
// caller must supply all four.
Outcome bridge_read(HANDLE device, uint32_t address, uint8_t out[4])
{
    BridgeRequest request = {address, 1, 0};
    return io_control(device, IOCTL_BRIDGE_READ, &request, sizeof request, out, 4);
}

// Passes the whole 32-bit value on; the driver uses only its low byte. A write returns no data,
// hence the null output of size 0.
Outcome bridge_write(HANDLE device, uint32_t address, uint32_t value)
{
    BridgeRequest request = {address, 1, value};
    return io_control(device, IOCTL_BRIDGE_WRITE, &request, sizeof request, nullptr, 0);
}

// Both blocks, byte by byte.
std::string block_snapshot()
{
    // Read with peek rather than through the driver, so a comparison before and after a request
    // does not depend on the code under test.
    std::string bytes;
    for (uint32_t base : {CLOCK_BLOCK_BASE, POWER_BLOCK_BASE}) {
        for (uint32_t i = 0; i < REGISTER_BLOCK_SIZE; ++i)
            bytes += static_cast<char>(peek(base + i));
    }
    return bytes;
}

// Gives each test a fresh chip with the driver registered on it and one read-write handle open.
// The registration is not undone at the end, since it belongs to the chip and no other test sees
// that chip.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chip_.attached());
        registration_ = RegisterDevice(L"HWB", 0, bridge_dll().c_str(), 0);
        ASSERT_NE(registration_, nullptr) << GetLastError();
        device_ = open_hwb0();
        ASSERT_NE(device_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override
    {
        // Googletest runs TearDown even after a fatal failure in SetUp, so the handle may never
        // have been opened.
        if (device_ != INVALID_HANDLE_VALUE)
            CloseHandle(device_);
    }

    // Outlives the TearDown body, so the device handle is closed before the chip object goes away.
    FreshChip chip_;
    HANDLE registration_ = nullptr;
    HANDLE device_ = INVALID_HANDLE_VALUE;
};

// --- Reads and writes ------------------------------------------------------------------------

TEST_F(Bridge, ReadsEachFieldByteWithZerosAbove)
{
    const struct {
        uint32_t address;
        uint8_t power_on;
    } fields[] = {{CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC},
                  {DIV_CPU_ADDRESS, SOC_POWER_ON_DIV_CPU},
                  {DIV_CPU_FRAC_EN_ADDRESS, SOC_POWER_ON_DIV_CPU_FRAC_EN},
                  {VDDD_TRG_ADDRESS, SOC_POWER_ON_VDDD_TRG}};
    for (const auto& f : fields) {
        // Filled with a pattern, so the zeros expected in the upper three bytes must have been
        // written by the driver and cannot be left over.
        uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_TRUE(bridge_read(device_, f.address, out).ok) << std::hex << f.address;
        EXPECT_EQ(out[0], f.power_on) << std::hex << f.address;
        EXPECT_EQ(out[1] | out[2] | out[3], 0) << std::hex << f.address;
    }
}

TEST_F(Bridge, WritesReachTheChipAndReadBack)
{
    // The first and last byte of each block, the odd-addressed field and a field byte.
    const uint32_t addresses[] = {
        CLOCK_BLOCK_BASE, CLOCK_BLOCK_BASE + REGISTER_BLOCK_SIZE - 1, DIV_CPU_FRAC_EN_ADDRESS,
        POWER_BLOCK_BASE, POWER_BLOCK_BASE + REGISTER_BLOCK_SIZE - 1, VDDD_TRG_ADDRESS};
    uint8_t value = 0x5A;
    for (uint32_t address : addresses) {
        // Each address gets a value of its own, 0x6B for the first, then 0x7C and so on up to
        // 0xC0, so a write that lands on another listed address does not go unnoticed.
        value = static_cast<uint8_t>(value + 0x11);
        ASSERT_TRUE(bridge_write(device_, address, value).ok) << std::hex << address;
        EXPECT_EQ(peek(address), value) << std::hex << address;
        uint8_t out[4] = {};
        ASSERT_TRUE(bridge_read(device_, address, out).ok);
        EXPECT_EQ(out[0], value) << std::hex << address;
    }
}

TEST_F(Bridge, WriteTakesTheLowByteOfTheValue)
{
    // The request carries 0xFFFFFF9C; the set upper bits must be neither refused nor written, and
    // the register ends up as 0x9C.
    ASSERT_TRUE(bridge_write(device_, CPUFRAC_ADDRESS, 0xFFFFFF00u | 0x9Cu).ok);
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x9C);
}

TEST_F(Bridge, ReadAcceptsALargerOutputBuffer)
{
    // The last four bytes hold a marker: a larger buffer is accepted, but the driver reports four
    // bytes and must leave the marker alone.
    uint8_t out[8] = {0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    BridgeRequest request = {VDDD_TRG_ADDRESS, 1, 0};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(device_, IOCTL_BRIDGE_READ, &request, sizeof request, out, sizeof out,
                                &returned, nullptr));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(out[0], SOC_POWER_ON_VDDD_TRG);
    EXPECT_EQ(out[4], 0xEE);
}

// --- What the hardened driver refuses --------------------------------------------------------

struct Refusal {
    const char* what;
    DWORD code;
    BridgeRequest request;
    DWORD in_size;   // 0xFFFFFFFF: null input of 12 bytes
    DWORD out_size;  // 0xFFFFFFFF: null output of 4 bytes
    DWORD error;
};

// Stands in for a size in the table and means a null pointer with the normal size, so that the
// pointer alone is at fault.
const DWORD NULL_BUFFER = 0xFFFFFFFF;
const uint32_t VALID = CPUFRAC_ADDRESS;

// Each row breaks one rule and keeps the rest of the request in order, so the error can be tied to
// that rule. The range rows sit one byte outside either end of a block, apart from the one far
// away. An address outside the blocks gives ERROR_ACCESS_DENIED, while a bad count, buffer or code
// gives ERROR_INVALID_PARAMETER. An input of 12 bytes is one whole BridgeRequest, so 11 is one
// byte short.
const Refusal refusals[] = {
    {"read below the clock block",
     IOCTL_BRIDGE_READ,
     {CLOCK_BLOCK_BASE - 1, 1, 0},
     12,
     4,
     ERROR_ACCESS_DENIED},
    {"read above the clock block",
     IOCTL_BRIDGE_READ,
     {CLOCK_BLOCK_BASE + REGISTER_BLOCK_SIZE, 1, 0},
     12,
     4,
     ERROR_ACCESS_DENIED},
    {"read below the power block",
     IOCTL_BRIDGE_READ,
     {POWER_BLOCK_BASE - 1, 1, 0},
     12,
     4,
     ERROR_ACCESS_DENIED},
    {"read above the power block",
     IOCTL_BRIDGE_READ,
     {POWER_BLOCK_BASE + REGISTER_BLOCK_SIZE, 1, 0},
     12,
     4,
     ERROR_ACCESS_DENIED},
    {"write below the clock block",
     IOCTL_BRIDGE_WRITE,
     {CLOCK_BLOCK_BASE - 1, 1, 0x55},
     12,
     0,
     ERROR_ACCESS_DENIED},
    {"write above the clock block",
     IOCTL_BRIDGE_WRITE,
     {CLOCK_BLOCK_BASE + REGISTER_BLOCK_SIZE, 1, 0x55},
     12,
     0,
     ERROR_ACCESS_DENIED},
    {"write below the power block",
     IOCTL_BRIDGE_WRITE,
     {POWER_BLOCK_BASE - 1, 1, 0x55},
     12,
     0,
     ERROR_ACCESS_DENIED},
    {"write above the power block",
     IOCTL_BRIDGE_WRITE,
     {POWER_BLOCK_BASE + REGISTER_BLOCK_SIZE, 1, 0x55},
     12,
     0,
     ERROR_ACCESS_DENIED},
    {"write far outside", IOCTL_BRIDGE_WRITE, {0x00000000, 1, 0x55}, 12, 0, ERROR_ACCESS_DENIED},
    {"read count 0", IOCTL_BRIDGE_READ, {VALID, 0, 0}, 12, 4, ERROR_INVALID_PARAMETER},
    {"read count 2", IOCTL_BRIDGE_READ, {VALID, 2, 0}, 12, 4, ERROR_INVALID_PARAMETER},
    {"write count 0", IOCTL_BRIDGE_WRITE, {VALID, 0, 0x55}, 12, 0, ERROR_INVALID_PARAMETER},
    {"write count 2", IOCTL_BRIDGE_WRITE, {VALID, 2, 0x55}, 12, 0, ERROR_INVALID_PARAMETER},
    {"read with null input", IOCTL_BRIDGE_READ, {VALID, 1, 0}, NULL_BUFFER, 4, ERROR_INVALID_PARAMETER},
    {"write with null input", IOCTL_BRIDGE_WRITE, {VALID, 1, 0x55}, NULL_BUFFER, 0, ERROR_INVALID_PARAMETER},
    {"read with 11-byte input", IOCTL_BRIDGE_READ, {VALID, 1, 0}, 11, 4, ERROR_INVALID_PARAMETER},
    {"write with 11-byte input", IOCTL_BRIDGE_WRITE, {VALID, 1, 0x55}, 11, 0, ERROR_INVALID_PARAMETER},
    {"read with 3-byte output", IOCTL_BRIDGE_READ, {VALID, 1, 0}, 12, 3, ERROR_INVALID_PARAMETER},
    {"read with null output", IOCTL_BRIDGE_READ, {VALID, 1, 0}, 12, NULL_BUFFER, ERROR_INVALID_PARAMETER},
    {"unknown code", 0x222408, {VALID, 1, 0x55}, 12, 4, ERROR_INVALID_PARAMETER},
    {"write code of another device type",
     0x00222404 | 0x10000,
     {VALID, 1, 0x55},
     12,
     0,
     ERROR_INVALID_PARAMETER},
};

TEST_F(Bridge, RefusesEverythingButSingleBytesInTheBlocks)
{
    for (const Refusal& r : refusals) {
        std::string before = block_snapshot();
        // The count is taken after the first snapshot, but the second snapshot runs before the
        // final comparison, so this check also relies on peek adding nothing to the log.
        uint32_t logged = soc_log_count();
        uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        const void* in = r.in_size == NULL_BUFFER ? nullptr : &r.request;
        DWORD in_size = r.in_size == NULL_BUFFER ? sizeof(BridgeRequest) : r.in_size;
        // A size of 0 also means no buffer, as in a normal write; the two cases differ in the size
        // passed on, 0 here and 4 for the null buffer marker.
        void* out_buffer = r.out_size == NULL_BUFFER || r.out_size == 0 ? nullptr : out;
        DWORD out_size = r.out_size == NULL_BUFFER ? 4 : r.out_size;
        Outcome outcome = io_control(device_, r.code, in, in_size, out_buffer, out_size);
        EXPECT_FALSE(outcome.ok) << r.what;
        EXPECT_EQ(outcome.error, r.error) << r.what;
        // A refused request must not touch the output either, so the pattern has to survive.
        EXPECT_EQ(out[0], 0xAA) << r.what;
        EXPECT_TRUE(block_snapshot() == before) << r.what << ": a register changed";
        EXPECT_EQ(soc_log_count(), logged) << r.what;
    }
}

TEST_F(Bridge, HandleOpenedForReadingCannotWrite)
{
    // The access asked for at the open sticks to the handle: this one reads, but its write is
    // refused and the register keeps its power-on value, although the fixture's own handle may
    // write.
    HANDLE reader = open_hwb0(GENERIC_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    uint8_t out[4] = {};
    EXPECT_TRUE(bridge_read(reader, CPUFRAC_ADDRESS, out).ok);
    Outcome outcome = bridge_write(reader, CPUFRAC_ADDRESS, 0x11);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), SOC_POWER_ON_CPUFRAC);
    EXPECT_TRUE(CloseHandle(reader));
}

// --- Faults of the chip's bus reach the caller ------------------------------------------------

struct FaultCase {
    // What soc_fail is told: the kind of access, whether it fails once or from then on, and how
    // many accesses pass first.
    SocAccess access;
    bool once;
    uint32_t after_n;
    const char* outcomes;  // of five accesses in a row: 'p' passes, 'f' fails
};

// after_n accesses pass before the fault strikes. With 2 and a lasting fault the row reads ppfff;
// with 3 and a single one it reads pppfp, the access after the fault passing again.
const FaultCase fault_cases[] = {
    {SocAccess::read, false, 0, "fffff"},  {SocAccess::read, true, 0, "fpppp"},
    {SocAccess::read, false, 2, "ppfff"},  {SocAccess::read, true, 3, "pppfp"},
    {SocAccess::write, false, 0, "fffff"}, {SocAccess::write, true, 0, "fpppp"},
    {SocAccess::write, false, 1, "pffff"}, {SocAccess::write, true, 2, "ppfpp"},
};

TEST_F(Bridge, InjectedFaultsFailTheRequest)
{
    const uint32_t address = VDDD_TRG_ADDRESS;
    for (const FaultCase& c : fault_cases) {
        // A lasting fault from the previous row would otherwise still be active and spoil this
        // row's pattern.
        ASSERT_TRUE(soc_faults_clear());
        ASSERT_TRUE(soc_fail(c.access, address, c.once, c.after_n));
        for (int i = 0; c.outcomes[i] != 0; ++i) {
            bool passes = c.outcomes[i] == 'p';
            // Taken straight from the chip before every access, so peek must neither fail under a
            // read fault nor use up its count.
            uint8_t before = peek(address);
            uint8_t value = static_cast<uint8_t>(0x40 + i);
            Outcome outcome;
            uint8_t out[4] = {};
            // Each turn also makes an access of the other kind, which must succeed and must not
            // count towards the fault. In the row ppfff the writes in between do not bring the
            // third read's failure forward.
            if (c.access == SocAccess::read) {
                outcome = bridge_read(device_, address, out);
                // A read fault leaves writes alone.
                EXPECT_TRUE(bridge_write(device_, address, value).ok);
            } else {
                outcome = bridge_write(device_, address, value);
                EXPECT_TRUE(bridge_read(device_, address, out).ok);
                // Reading back shows the effect of the write: the new value after a success, the
                // earlier one after a failure.
                EXPECT_EQ(out[0], passes ? value : before) << "a failed write must change nothing";
            }
            EXPECT_EQ(outcome.ok, passes) << c.outcomes << " access " << i;
            if (!passes) {
                // A bus fault has an error of its own, distinct from the refusals of a malformed
                // or forbidden request.
                EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_IO_DEVICE));
            }
        }
    }
}

TEST_F(Bridge, FaultOnOneAddressLeavesTheOthersAlone)
{
    // Only the address given to soc_fail is affected; the read of the neighbouring divider field
    // goes through while this one fails.
    ASSERT_TRUE(soc_fail(SocAccess::read, DIV_CPU_ADDRESS, false, 0));
    uint8_t out[4] = {};
    EXPECT_TRUE(bridge_read(device_, DIV_CPU_FRAC_EN_ADDRESS, out).ok);
    EXPECT_FALSE(bridge_read(device_, DIV_CPU_ADDRESS, out).ok);
}

// --- The device manager -----------------------------------------------------------------------

TEST_F(Bridge, ClosedDeviceHandleIsInvalid)
{
    HANDLE second = open_hwb0();
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, device_);
    EXPECT_TRUE(CloseHandle(second));
    uint8_t out[4] = {};
    // The closed handle must be refused with ERROR_INVALID_HANDLE both for a request and for a
    // second close, without disturbing the fixture's handle to the same device.
    Outcome outcome = bridge_read(second, CPUFRAC_ADDRESS, out);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(second));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The first handle is untouched.
    EXPECT_TRUE(bridge_read(device_, CPUFRAC_ADDRESS, out).ok);
}

TEST_F(Bridge, SecondRegistrationOfTheNameFails)
{
    // The fixture has already registered this name on the chip, so a second registration must
    // return null with ERROR_DEVICE_IN_USE rather than replace the first.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(RegisterDevice(L"HWB", 0, bridge_dll().c_str(), 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_IN_USE));
}

TEST_F(Bridge, DeregisteredDeviceNoLongerOpens)
{
    ASSERT_TRUE(DeregisterDevice(registration_));
    // Deregistering takes away the name only, so a new open finds nothing.
    EXPECT_EQ(open_error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A handle opened before goes on working until it is closed.
    uint8_t out[4] = {};
    EXPECT_TRUE(bridge_read(device_, CPUFRAC_ADDRESS, out).ok);
    // The registration handle is spent after the first call, so using it again must fail.
    EXPECT_FALSE(DeregisterDevice(registration_));
    // The name is free again.
    EXPECT_NE(RegisterDevice(L"HWB", 0, bridge_dll().c_str(), 0), nullptr);
}

TEST_F(Bridge, ChipResetDropsTheRegistration)
{
    // The reset removes the registration from the chip, so the name must be registered again
    // before it opens; the fixture's old handle is simply closed in TearDown.
    ASSERT_TRUE(soc_reset());
    EXPECT_EQ(open_error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE again = register_and_open();
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(bridge_write(again, CPUFRAC_ADDRESS, 0x21).ok);
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x21);
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(Bridge, DriverFollowsTheProcessToAnotherChip)
{
    // Creating a second chip attaches the process to it, and the driver registered on the first
    // chip is not known there.
    FreshChip other;
    ASSERT_TRUE(other.attached());
    EXPECT_EQ(open_error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "registered on the other chip only";
    HANDLE device = register_and_open();
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(bridge_write(device, VDDD_TRG_ADDRESS, 0x05).ok);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0x05);
    EXPECT_TRUE(CloseHandle(device));
    // Back on the first chip the voltage register must still hold its power-on value: the write of
    // 0x05 went to the chip that was attached at the time.
    ASSERT_TRUE(soc_attach_path(chip_.path().c_str()));
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), SOC_POWER_ON_VDDD_TRG);
}

TEST_F(Bridge, RegistrationOutlivesTheProcessThatMadeIt)
{
    std::string output;
    DWORD exit_code = 1;
    // Starts this same program with the switch. The child registers nothing itself, so its open
    // succeeds only if the fixture's registration is visible to another process.
    ASSERT_TRUE(
        run_program(L"\"" + binary_folder() + L"\\driver_test.exe\" " + CHILD_SWITCH_W, &output, &exit_code));
    EXPECT_EQ(exit_code, 0u) << output;
    // The parent sees the child's byte on the chip after the child has ended, so both processes
    // worked on the same chip.
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), CHILD_WRITES);
}

// The second process of RegistrationOutlivesTheProcessThatMadeIt: opens the device that the
// first one registered, reads and writes through it.
int child_opens_and_writes()
{
    // The exit code tells the parent which step went wrong: 10 for the open, 11 for the read, 12
    // for a register not at its power-on value, 13 for the write, and 0 when all of them worked.
    HANDLE device = open_hwb0();
    if (device == INVALID_HANDLE_VALUE)
        return 10;
    uint8_t out[4] = {};
    int result = 0;
    if (!bridge_read(device, CPUFRAC_ADDRESS, out).ok) {
        result = 11;
    } else if (out[0] != SOC_POWER_ON_CPUFRAC) {
        result = 12;
    } else if (!bridge_write(device, CPUFRAC_ADDRESS, CHILD_WRITES).ok) {
        result = 13;
    }
    CloseHandle(device);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // Checked before googletest starts, so the child does only its own part and does not run the
    // tests, which would start further children.
    if (argc == 2 && strcmp(argv[1], CHILD_SWITCH) == 0)
        return child_opens_and_writes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
