// halyx-soc.exe of this build, run as its own process on a chip of the test's own.
#include "ce_api.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "soc/soc.h"
#include "soc_test_support.h"

namespace {

struct ToolRun {
    DWORD exit_code;
    std::string output;
};

ToolRun halyx_soc(const std::wstring& arguments)
{
    ToolRun run = {0xFFFFFFFF, ""};
    std::wstring line = L"\"" + binary_folder() + L"\\halyx-soc.exe\" " + arguments;
    EXPECT_TRUE(run_program(line, &run.output, &run.exit_code)) << "cannot start halyx-soc.exe";
    return run;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

class Tool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(chip_.attached()); }
    FreshChip chip_;
};

TEST_F(Tool, StatusShowsTheFieldsAsTheProgramDoes)
{
    ToolRun run = halyx_soc(L"status");
    EXPECT_EQ(run.exit_code, 0u);
    const char* lines[] = {"CPUFRAC          0x800401B0 = 0x93   19\n",
                           "DIV_CPU          0x80040050 = 0x41   1\n",
                           "DIV_CPU_FRAC_EN  0x80040051 = 0xA1   0\n",
                           "VDDD_TRG         0x80044040 = 0xDE   30\n",
                           "CPU clock        454.7 MHz (CPUFRAC 19, DIV_CPU 1 (int))\n",
                           "VDDD             1.550 V\n",
                           "HWB0:            not registered\n",
                           "faults           none\n",
                           "log              empty\n"};
    for (const char* line : lines)
        EXPECT_TRUE(contains(run.output, line)) << line << "in:\n" << run.output;
}

TEST_F(Tool, StatusSeesTheRegistrationOfAnotherProcess)
{
    std::wstring dll = binary_folder() + L"\\Hwbridge.dll";
    ASSERT_NE(RegisterDevice(L"HWB", 0, dll.c_str(), 0), nullptr) << GetLastError();
    ToolRun run = halyx_soc(L"status");
    EXPECT_TRUE(contains(run.output, "HWB0:            registered (")) << run.output;
    EXPECT_TRUE(contains(run.output, "Hwbridge.dll)")) << run.output;
}

TEST_F(Tool, StatusReadsPastReadFaults)
{
    const uint32_t fields[] = {CPUFRAC_ADDRESS, DIV_CPU_ADDRESS, DIV_CPU_FRAC_EN_ADDRESS, VDDD_TRG_ADDRESS};
    for (uint32_t address : fields)
        ASSERT_TRUE(soc_fail(SocAccess::read, address, true, 0));
    ASSERT_TRUE(soc_poke(CPUFRAC_ADDRESS, 0x80 | 35));
    ToolRun run = halyx_soc(L"status");
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_TRUE(contains(run.output, "0x800401B0 = 0xA3   35")) << run.output;
    EXPECT_TRUE(contains(run.output, "246.9 MHz")) << run.output;
    EXPECT_TRUE(contains(run.output, "reads of 0x800401B0 fail once")) << run.output;
    EXPECT_EQ(soc_fault_count(), 4u) << "status must not use up a fault";
}

TEST_F(Tool, SetChangesOnlyTheFieldsAndLogsEachOne)
{
    ToolRun run = halyx_soc(L"set CPUFRAC=35 DIV_CPU_FRAC_EN=1 DIV_CPU=0x30 VDDD_TRG=20");
    EXPECT_EQ(run.exit_code, 0u) << run.output;
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x80 | 35);
    EXPECT_EQ(peek(DIV_CPU_FRAC_EN_ADDRESS), 0xA1 | 0x04);
    EXPECT_EQ(peek(DIV_CPU_ADDRESS), 0x40 | 48);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0xC0 | 20);
    ASSERT_EQ(soc_log_count(), 4u);
    SocLogEntry last;
    ASSERT_TRUE(soc_log_entry(3, &last));
    EXPECT_EQ(last.address, VDDD_TRG_ADDRESS);
    EXPECT_EQ(last.clock_khz, 246857u * 48u / 64u);
    EXPECT_EQ(last.vddd_mv, 1300u);
}

TEST_F(Tool, SetGoesPastWriteFaults)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, VDDD_TRG_ADDRESS, false, 0));
    EXPECT_EQ(halyx_soc(L"set VDDD_TRG=0").exit_code, 0u);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0xC0);
}

TEST_F(Tool, FailInjectsWhatItSays)
{
    EXPECT_EQ(halyx_soc(L"fail read 0x800401B0 once after 1").exit_code, 0u);
    EXPECT_EQ(halyx_soc(L"fail write 80044040").exit_code, 0u);
    uint8_t byte = 0;
    EXPECT_TRUE(soc_read(CPUFRAC_ADDRESS, &byte));
    EXPECT_FALSE(soc_read(CPUFRAC_ADDRESS, &byte));
    EXPECT_TRUE(soc_read(CPUFRAC_ADDRESS, &byte));
    EXPECT_FALSE(soc_write(VDDD_TRG_ADDRESS, 0));
    EXPECT_FALSE(soc_write(VDDD_TRG_ADDRESS, 0));
    ToolRun run = halyx_soc(L"faults clear");
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(soc_fault_count(), 0u);
    EXPECT_TRUE(soc_write(VDDD_TRG_ADDRESS, 0));
}

TEST_F(Tool, LogListsEachWrite)
{
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x80 | 20));
    ASSERT_TRUE(soc_write(VDDD_TRG_ADDRESS, 0xC0 | 31));
    ToolRun run = halyx_soc(L"log");
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_TRUE(contains(run.output, "     1  ")) << run.output;
    EXPECT_TRUE(contains(run.output, "0x800401B0 <- 0x94  432.0 MHz  1.550 V\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "0x80044040 <- 0xDF  432.0 MHz  1.575 V\n")) << run.output;
}

TEST_F(Tool, ResetRebootsTheChip)
{
    std::wstring dll = binary_folder() + L"\\Hwbridge.dll";
    ASSERT_NE(RegisterDevice(L"HWB", 0, dll.c_str(), 0), nullptr);
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x01));
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    EXPECT_EQ(halyx_soc(L"reset").exit_code, 0u);
    EXPECT_TRUE(in_power_on_state());
}

TEST_F(Tool, HelpShowsTheUsage)
{
    for (const wchar_t* arguments : {L"help", L""}) {
        ToolRun run = halyx_soc(arguments);
        EXPECT_TRUE(contains(run.output, "Usage: halyx-soc COMMAND")) << run.output;
        EXPECT_EQ(run.exit_code, arguments[0] == 0 ? 2u : 0u);
    }
}

TEST_F(Tool, BadArgumentsExitWithTwoAndChangeNothing)
{
    const wchar_t* bad[] = {
        L"bogus",
        L"status now",
        L"set",
        L"set CPUFRAC",
        L"set CPUFRAC=64",
        L"set DIV_CPU_FRAC_EN=2",
        L"set VDDD_TRG=-1",
        L"set CPUFRAC=",
        L"set CPUFRAC=twenty",
        L"set CPUFRAC=20 VDDD_TRG=32",  // the good first one is not made either
        L"set SPEED=1",
        L"fail",
        L"fail read",
        L"fail peek 0x800401B0",
        L"fail read 0x80045000",
        L"fail read 0x8004ZZ",
        L"fail read 0x800401B0 twice",
        L"fail read 0x800401B0 after",
        L"fail read 0x800401B0 after x",
        L"faults wipe",
        L"log all",
    };
    // Side by side: each one is a process start under the emulator.
    const size_t count = sizeof bad / sizeof bad[0];
    ToolRun runs[count];
    std::vector<std::thread> runners;
    for (size_t i = 0; i < count; ++i)
        runners.emplace_back([&runs, &bad, i] { runs[i] = halyx_soc(bad[i]); });
    for (std::thread& runner : runners)
        runner.join();
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i].exit_code, 2u) << "halyx-soc " << std::string(bad[i], bad[i] + wcslen(bad[i]));
        EXPECT_EQ(runs[i].output, "") << "the complaint goes to standard error";
    }
    EXPECT_TRUE(in_power_on_state());
}

}  // namespace
