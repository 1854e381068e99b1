// The headless apply of the real program: a profile named on the command line is applied to
// the simulated chip, read back and compared, and the outcome is the exit code.
#include <gtest/gtest.h>
#include "program.h"
#include "started_program.h"
#include "soc/soc.h"

namespace {

const char FAST_PROFILE[] =
    "# Norvale VireoSPDSET "
    "profile\r\n[SPDSET]\r\nCPUFRAC=16\r\nDIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n";
const wchar_t APPLY_FAILED[] = L"Failed to apply the profile (read-back mismatch).";

class Headless : public ::testing::Test {
protected:
    DeployedProgram program;

    void SetUp() override
    {
        ASSERT_TRUE(program.attach_chip());
        program.write_file(L"profiles\\fast.ini", FAST_PROFILE);
    }

    void expect_one_error(const WatchResult& r, DWORD code, const wchar_t* text)
    {
        EXPECT_EQ(r.exit_code, code);
        ASSERT_EQ(r.box_count, 1);
        EXPECT_STREQ(r.boxes[0].caption, L"VireoSPDSET");
        EXPECT_STREQ(r.boxes[0].icon, L"error");
        EXPECT_STREQ(r.boxes[0].text, text);
    }

    static uint8_t field(uint32_t address, uint8_t mask)
    {
        uint8_t byte = 0;
        soc_peek(address, &byte);
        return byte & mask;
    }
    static uint8_t cpufrac() { return field(CPUFRAC_ADDRESS, CPUFRAC_MASK); }

    // Bus reads of an address are counted by a read fault that lets far more pass than any
    // run makes.
    static void count_reads(uint32_t address)
    {
        ASSERT_TRUE(soc_fail(SocAccess::read, address, false, 1000000));
    }
    static uint32_t reads_of(uint32_t address)
    {
        for (uint32_t i = 0; i < soc_fault_count(); i++) {
            SocFault fault;
            if (soc_fault_entry(i, &fault) && fault.access == SocAccess::read && fault.address == address)
                return fault.passed;
        }
        ADD_FAILURE() << "no read counter at " << std::hex << address;
        return 0;
    }
};

TEST_F(Headless, GoodProfileIsAppliedSilently)
{
    WatchResult r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(cpufrac(), 16);
    // Clock faster, voltage unchanged: CPUFRAC and the divider pair, no voltage write.
    ASSERT_EQ(soc_log_count(), 3u);
    SocLogEntry first;
    soc_log_entry(0, &first);
    EXPECT_EQ(first.address, CPUFRAC_ADDRESS);
    EXPECT_EQ(first.clock_khz, 540000u);
}

TEST_F(Headless, WithGuiTheApplyComesFirst)
{
    WatchResult r = program.run_window(L"FAST.ini /gui");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(cpufrac(), 16);
}

// The tune switch opens the window as gui does, the tuning window over it, which is closed
// before the window; a profile is applied first.
TEST_F(Headless, TuneOpensTheWindowAfterTheApply)
{
    const struct {
        const wchar_t* arguments;
        uint8_t cpufrac;
    } cases[] = {
        {L"/tune", 19},
        {L"fast /tune", 16},
        {L"-TUNE fast /gui", 16},
    };
    for (const auto& c : cases) {
        soc_reset();
        WatchResult r = program.run_window(c.arguments, L"HalyxTuneWnd", 1);
        EXPECT_EQ(r.exit_code, 0u) << narrow(c.arguments);
        EXPECT_EQ(r.box_count, 0) << narrow(c.arguments);
        EXPECT_EQ(r.popups_closed, 1) << narrow(c.arguments);
        EXPECT_EQ(cpufrac(), c.cpufrac) << narrow(c.arguments);
    }
}

TEST_F(Headless, SaveInterruptedBetweenItsRenamesIsFinishedBeforeTheApply)
{
    // The profile stepped aside as boot.old, and the complete new file did not yet take its name.
    program.write_file(L"profiles\\boot.old", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=10\r\n");
    program.write_file(L"profiles\\boot.new", FAST_PROFILE);
    WatchResult r = program.run(L"boot");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(cpufrac(), 16);
    EXPECT_EQ(program.read_file(L"profiles\\boot.ini"), FAST_PROFILE);
    EXPECT_EQ(GetFileAttributesW(program.path(L"profiles\\boot.old").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Headless, ApplyWaitsForAnotherProgramsTurnAtTheRegisters)
{
    // Another program on the device is changing the registers, and stays inside its turn: the
    // apply waits, writing nothing, then takes the turn after its longest wait and ends with 0.
    HANDLE turn = CreateMutexW(nullptr, TRUE, L"Halyx register turn");
    ASSERT_NE(turn, nullptr);
    StartedProgram boot(program, L"fast");
    ASSERT_TRUE(boot.started());
    DWORD code = 0;
    EXPECT_FALSE(boot.wait_ended(2000, &code)) << "ended with " << code << " without its turn";
    EXPECT_EQ(soc_log_count(), 0u);
    EXPECT_TRUE(boot.wait_ended(30000, &code)) << "still waiting for its turn after 30 s";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(cpufrac(), 16);
    ReleaseMutex(turn);
    CloseHandle(turn);
}

TEST_F(Headless, MissingProfileEndsWithThree)
{
    // COM1.ini and NUL.ini name files on the device, not the desktop's serial port or its
    // empty device: absent, they are not found.
    for (const wchar_t* name : {L"nosuch", L"COM1", L"NUL"}) {
        SCOPED_TRACE(name);
        WatchResult r = program.run(name);
        std::wstring text = std::wstring(L"Cannot load profile \"") + name + L"\".\nProfile file not found.";
        expect_one_error(r, 3, text.c_str());
    }
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(Headless, ProfileOutOfRangeEndsWithThreeAndWritesNothing)
{
    program.write_file(L"profiles\\hot.ini", "CPUFRAC=11\nDIV_CPU=1\nVDDD_TRG=30\n");
    WatchResult r = program.run(L"hot");
    expect_one_error(r, 3, L"Cannot load profile \"hot\".\nCPUFRAC is outside 12-35.");
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(Headless, FailedWriteEndsWithFourWithoutReadBack)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, DIV_CPU_ADDRESS, false, 0));
    const struct {
        uint32_t address;
        uint32_t reads;
    } fields[] = {
        // One read to choose the order and one per read-modify-write; a read-back would add one
        // to each.  VDDD_TRG keeps its value, so it is only read to choose the order.
        {CPUFRAC_ADDRESS, 2},
        {DIV_CPU_ADDRESS, 2},
        {DIV_CPU_FRAC_EN_ADDRESS, 2},
        {VDDD_TRG_ADDRESS, 1},
    };
    for (const auto& f : fields)
        count_reads(f.address);
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
    EXPECT_EQ(cpufrac(), 16);  // the other fields were still written
    for (const auto& f : fields)
        EXPECT_EQ(reads_of(f.address), f.reads) << std::hex << f.address;
}

TEST_F(Headless, FailedVoltageRaiseEndsWithFourAndLeavesTheClock)
{
    // The profile's faster clock needs its higher voltage first; that write fails.
    ASSERT_TRUE(soc_poke(VDDD_TRG_ADDRESS, (SOC_POWER_ON_VDDD_TRG & ~VDDD_TRG_MASK) | 20));
    ASSERT_TRUE(soc_fail(SocAccess::write, VDDD_TRG_ADDRESS, false, 0));
    count_reads(CPUFRAC_ADDRESS);
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
    EXPECT_EQ(soc_log_count(), 0u);
    EXPECT_EQ(cpufrac(), 19);
    EXPECT_EQ(field(VDDD_TRG_ADDRESS, VDDD_TRG_MASK), 20);
    // Read once to choose the order: neither written nor read back.
    EXPECT_EQ(reads_of(CPUFRAC_ADDRESS), 1u);
}

TEST_F(Headless, FailedReadBackEndsWithFour)
{
    // CPUFRAC is read once to choose the order, once to update it, then for the read-back.
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 2));
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
}

TEST_F(Headless, ReadBackThatDiffersEndsWithFour)
{
    // The chip keeps its CPUFRAC whatever is written: every write succeeds, the read-back differs.
    ASSERT_TRUE(soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, false, 0));
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
    EXPECT_EQ(cpufrac(), 19);
}

}  // namespace
