// The headless apply of the real program: a profile named on the command line is applied to
// the simulated chip, read back and compared, and the outcome is the exit code.
#include <gtest/gtest.h>
#include "program.h"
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

    static uint8_t cpufrac()
    {
        uint8_t byte = 0;
        soc_peek(SOC_CPUFRAC_ADDRESS, &byte);
        return byte & SOC_CPUFRAC_MASK;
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
    EXPECT_EQ(first.address, SOC_CPUFRAC_ADDRESS);
    EXPECT_EQ(first.clock_khz, 540000u);
}

TEST_F(Headless, WithGuiTheApplyComesFirst)
{
    WatchResult r = program.run_window(L"FAST.ini /gui");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.box_count, 0);
    EXPECT_EQ(cpufrac(), 16);
}

TEST_F(Headless, MissingProfileEndsWithThree)
{
    WatchResult r = program.run(L"nosuch");
    expect_one_error(r, 3, L"Cannot load profile \"nosuch\".\nProfile file not found.");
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
    ASSERT_TRUE(soc_fail(SocAccess::write, SOC_DIV_CPU_ADDRESS, false, 0));
    // A read fault after the apply's reads would show a read-back; there must be none.
    ASSERT_TRUE(soc_fail(SocAccess::read, SOC_VDDD_TRG_ADDRESS, false, 1));
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
    EXPECT_EQ(cpufrac(), 16);  // the other fields were still written
}

TEST_F(Headless, FailedReadBackEndsWithFour)
{
    // CPUFRAC is read once to choose the order, once to update it, then for the read-back.
    ASSERT_TRUE(soc_fail(SocAccess::read, SOC_CPUFRAC_ADDRESS, false, 2));
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
}

TEST_F(Headless, ReadBackThatDiffersEndsWithFour)
{
    // The chip keeps its CPUFRAC whatever is written: every write succeeds, the read-back differs.
    ASSERT_TRUE(soc_fail(SocAccess::ignore, SOC_CPUFRAC_ADDRESS, false, 0));
    WatchResult r = program.run(L"fast");
    expect_one_error(r, 4, APPLY_FAILED);
    EXPECT_EQ(cpufrac(), 19);
}

}  // namespace
