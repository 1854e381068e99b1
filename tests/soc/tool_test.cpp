// halyx-soc.exe of this build, run as its own process on a chip of the test's own.
#include "ce_api.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include "soc/soc.h"
#include "soc/soc_state.h"
#include "soc_test_support.h"

namespace {

struct ToolRun {
    DWORD exit_code;
    std::string output;
    std::string errors;
};

ToolRun halyx_soc(const std::wstring& arguments)
{
    // 0xFFFFFFFF stays in place when the tool cannot be started, so such a run cannot pass for one
    // that ended with 0, 1 or 2.
    ToolRun run = {0xFFFFFFFF, "", ""};
    std::wstring line = L"\"" + binary_folder() + L"\\halyx-soc.exe\" " + arguments;
    bool started = run_program(line, &run.output, &run.exit_code, nullptr, &run.errors);
    EXPECT_TRUE(started) << "cannot start halyx-soc.exe: error " << GetLastError();
    return run;
}

// Turns each wide character into one char, which keeps the text only while it is ASCII, as the
// arguments in the table of bad ones are.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The framework builds a new fixture for each test, so each one begins on a chip that has just
// powered on and has no curve. The assertion in SetUp keeps the test body from running when
// attaching failed.
class Tool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(chip_.attached()); }
    FreshChip chip_;
};

TEST_F(Tool, StatusShowsTheFieldsAsTheProgramDoes)
{
    ToolRun run = halyx_soc(L"status");
    EXPECT_EQ(run.exit_code, 0u);
    // The last column is the field without the other bits of its byte: 0x93 is 0x80 plus 19, 0xDE
    // is 0xC0 plus 30. The clocks expected in these tests fit 8640 MHz / CPUFRAC, so 19 gives
    // 454.7 MHz, and the voltages fit 0.800 V plus 25 mV a step, so 30 gives 1.550 V.
    const char* lines[] = {"CPUFRAC          0x800401B0 = 0x93   19\n",
                           "DIV_CPU          0x80040050 = 0x41   1\n",
                           "DIV_CPU_FRAC_EN  0x80040051 = 0xA1   0\n",
                           "VDDD_TRG         0x80044040 = 0xDE   30\n",
                           "CPU clock        454.7 MHz (CPUFRAC 19, DIV_CPU 1 (int))\n",
                           "VDDD             1.550 V\n",
                           "damage           none\n",
                           "HWB0:            not registered\n",
                           "faults           none\n",
                           "log              empty\n",
                           "silicon          ideal: no stability limit\n",
                           "zone             stable (an ideal chip has no limit)\n",
                           "last hang        none since the last reset\n"};
    for (const char* line : lines)
        EXPECT_TRUE(contains(run.output, line)) << line << "in:\n" << run.output;
}

// The registration is made in this process and looked up by the tool in another, so it has to
// travel through the shared state. The checks leave out the folder between the bracket and the
// file name, which depends on where the build lies.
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
    // Each fault is set to strike once, so a single ordinary read by the tool would use it up and
    // lower the count of 4 checked at the end.
    for (uint32_t address : fields)
        ASSERT_TRUE(soc_fail(SocAccess::read, address, true, 0));
    // Moves the field away from its power-on value, so the tool must show what the register holds
    // now: 0x80 | 35 is 0xA3, and 8640 / 35 is 246.9 MHz.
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
    // The bits outside each field must survive. DIV_CPU shows it best: the power-on byte 0x41
    // keeps its 0x40 and takes 0x30, which is 48, to become 0x70. That argument also shows that
    // values may be given in hex.
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x80 | 35);
    EXPECT_EQ(peek(DIV_CPU_FRAC_EN_ADDRESS), 0xA1 | 0x04);
    EXPECT_EQ(peek(DIV_CPU_ADDRESS), 0x40 | 48);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0xC0 | 20);
    ASSERT_EQ(soc_log_count(), 4u);
    SocLogEntry last;
    // Entries count from 0 here, so 3 is the fourth write, the last argument of the command. It
    // records the state with all four writes in force.
    ASSERT_TRUE(soc_log_entry(3, &last));
    EXPECT_EQ(last.address, VDDD_TRG_ADDRESS);
    // With the fractional divider on, DIV_CPU counts in 64ths: 246857 * 48 / 64 = 185142 kHz,
    // rounded down. Multiplying before dividing keeps the precision, and the product still fits in
    // 32 bits.
    EXPECT_EQ(last.clock_khz, 246857u * 48u / 64u);
    EXPECT_EQ(last.vddd_mv, 1300u);
}

TEST_F(Tool, SetGoesPastWriteFaults)
{
    // This fault is not a one-time one, so trying again would not help: the tool must reach the
    // register by a way that bus write faults do not touch. Field value 0 then leaves just the
    // 0xC0 of the other bits.
    ASSERT_TRUE(soc_fail(SocAccess::write, VDDD_TRG_ADDRESS, false, 0));
    EXPECT_EQ(halyx_soc(L"set VDDD_TRG=0").exit_code, 0u);
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), 0xC0);
}

TEST_F(Tool, FailInjectsWhatItSays)
{
    EXPECT_EQ(halyx_soc(L"fail read 0x800401B0 once after 1").exit_code, 0u);
    EXPECT_EQ(halyx_soc(L"fail write 80044040").exit_code, 0u);
    uint8_t byte = 0;
    // "after 1" lets one read pass, the next one fails, and "once" has then used the fault up, so
    // the third passes. The order of these calls is the test. The write fault was given without
    // "once" and fails both times; its address shows that the 0x may be left out.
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

// Each bus write, also one that a register under an ignore fault swallowed, marked as such.
TEST_F(Tool, LogListsEachWrite)
{
    // Swallows the first write only. That write still returns true and is logged with its byte
    // 0x95, but the clock beside it stays at 454.7 MHz, because CPUFRAC is still 19. The second
    // write, 0x94, takes effect and gives 8640 / 20 = 432.0 MHz.
    ASSERT_TRUE(soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, true, 0));
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x80 | 21));
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x80 | 20));
    ASSERT_TRUE(soc_write(VDDD_TRG_ADDRESS, 0xC0 | 31));
    ToolRun run = halyx_soc(L"log");
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_TRUE(contains(run.output, "     1  ")) << run.output;
    EXPECT_TRUE(contains(run.output, "0x800401B0 <- 0x95  454.7 MHz  1.550 V  ignored\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "0x800401B0 <- 0x94  432.0 MHz  1.550 V\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "0x80044040 <- 0xDF  432.0 MHz  1.575 V\n")) << run.output;
}

TEST_F(Tool, ResetRebootsTheChip)
{
    std::wstring dll = binary_folder() + L"\\Hwbridge.dll";
    ASSERT_NE(RegisterDevice(L"HWB", 0, dll.c_str(), 0), nullptr);
    // Together with the registration above and the fault below, this leaves a trace in each thing
    // in_power_on_state looks at: a register, the log, the fault table and the devices. A reset
    // that forgot one of them would fail the last check.
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x01));
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    EXPECT_EQ(halyx_soc(L"reset").exit_code, 0u);
    EXPECT_TRUE(in_power_on_state());
}

TEST_F(Tool, SiliconIsGivenShownAndTakenAway)
{
    // The excess is the clock measured against the limit: 454.7 / 545.0 is 0.834, so the chip runs
    // 16.6 % below the curve and the figure is negative.
    ToolRun typical = halyx_soc(L"silicon typical");
    EXPECT_EQ(typical.exit_code, 0u) << typical.errors;
    for (const char* line :
         {"silicon          typical: 200@0.900 350@1.100 470@1.300 545@1.550, margin 5.0 %, seed 1\n",
          "limit            545.0 MHz at 1.550 V\n", "excess           -16.6 %\n",
          "zone             stable\n"}) {
        EXPECT_TRUE(contains(typical.output, line)) << line << "in:\n" << typical.output;
    }
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    // Compares the whole structure, so the full constant must have reached the state, not just the
    // figures the tool prints.
    EXPECT_EQ(memcmp(&s, &SOC_TYPICAL_SILICON, sizeof s), 0);

    EXPECT_EQ(halyx_soc(L"silicon 430@1.200 520@1.450 560.5@1.550 margin 3% seed 9").exit_code, 0u);
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(s.points, 3u);
    // The state holds whole numbers: 560.5 MHz becomes 560500 kHz, 1.550 V becomes 1550 mV and 3 %
    // becomes 30000 ppm. Index 2 is the third and last point.
    EXPECT_EQ(s.curve[2].khz, 560500u);
    EXPECT_EQ(s.curve[2].mv, 1550u);
    EXPECT_EQ(s.margin_ppm, 30000u);
    EXPECT_EQ(s.seed, 9u);
    // 540.0 MHz at 1.475 V: 1.9 % over the 530.1 MHz the curve allows there, past half the margin.
    EXPECT_EQ(halyx_soc(L"set CPUFRAC=16 VDDD_TRG=27").exit_code, 0u);
    // 1.475 V lies between two points, and the limit is taken from the straight line between them:
    // a quarter of the way from 1.450 V to 1.550 V gives 520 + 40.5 / 4 = 530.1 MHz. The clock is
    // 8640 / 16 = 540.0 MHz.
    ToolRun status = halyx_soc(L"status");
    for (const char* line : {"silicon          430@1.200 520@1.450 560.5@1.550, margin 3.0 %, seed 9\n",
                             "limit            530.1 MHz at 1.475 V\n", "excess           1.9 %\n",
                             "zone             marginal: every computation gets digits wrong\n"}) {
        EXPECT_TRUE(contains(status.output, line)) << line << "in:\n" << status.output;
    }
    // Needed before the next curve is given: 540 MHz would lie far past the margin of a curve that
    // ends at 452 MHz, and the tool refuses a curve in that case.
    EXPECT_EQ(halyx_soc(L"set CPUFRAC=19 VDDD_TRG=30").exit_code, 0u);
    // 454.7 MHz at 1.550 V, 0.6 % over a curve at 452 MHz: an eighth of the margin.
    ToolRun eighth = halyx_soc(L"silicon 400@1.500 452@1.550");
    // The command names no margin, and an eighth fits only the usual 5 %. Had the 3 % of the curve
    // before been carried over, 0.6 % would be about a fifth of it and the rate would differ.
    EXPECT_TRUE(contains(eighth.output,
                         "zone             marginal: about 1.62 wrong digits per second of computation\n"))
        << eighth.output;

    ToolRun ideal = halyx_soc(L"silicon ideal");
    EXPECT_EQ(ideal.exit_code, 0u);
    EXPECT_TRUE(contains(ideal.output, "silicon          ideal: no stability limit\n")) << ideal.output;
    // A chip without a curve is stored as one with 0 points; the other tests rely on this to see
    // that no curve was set.
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(s.points, 0u);
}

// The tool is a program of the device: the write that hangs the chip ends it as it ends every
// other, without a word; what happened is in the state file for status, log and hang.
TEST_F(Tool, SetPastTheMarginHangsTheChipAndEndsTheTool)
{
    ASSERT_TRUE(soc_set_silicon(SOC_TYPICAL_SILICON));
    // CPUFRAC is written first, while the voltage is still 1.550 V: 8640 / 15 = 576.0 MHz is 5.7 %
    // over the 545 MHz of the curve and past its 5 % margin. The hang ends the tool there, so the
    // VDDD_TRG argument is never carried out. This test process lives on because it attached from
    // outside.
    ToolRun hung = halyx_soc(L"set CPUFRAC=15 VDDD_TRG=29");
    EXPECT_EQ(hung.exit_code, SOC_FROZEN_EXIT_CODE);
    EXPECT_EQ(hung.output, "");
    EXPECT_EQ(hung.errors, "");
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), SOC_POWER_ON_CPUFRAC) << "power-cycled";
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), SOC_POWER_ON_VDDD_TRG) << "the write after the hang never came";

    ToolRun hang = halyx_soc(L"hang");
    EXPECT_EQ(hang.exit_code, 0u);
    // Found at position 0, so the output must begin with this text. It stops after the first
    // digits of the year, as the rest of the time changes from run to run.
    EXPECT_EQ(hang.output.rfind("hung at 576.0 MHz, 1.550 V, 5.7 % over the curve, on 20", 0), 0u)
        << hang.output;
    EXPECT_TRUE(
        contains(hang.output, ", at the write 0x800401B0 <- 0x8F (log 1); the chip was power-cycled\n"))
        << hang.output;
    EXPECT_TRUE(contains(halyx_soc(L"status").output, "last hang        hung at 576.0 MHz, 1.550 V"));
    EXPECT_TRUE(contains(halyx_soc(L"log").output,
                         "0x800401B0 <- 0x8F  576.0 MHz  1.550 V  hung: the chip was power-cycled\n"));

    // A reset drops the record of the hang but keeps the curve, which belongs to the chip and not
    // to its running state.
    EXPECT_EQ(halyx_soc(L"reset").exit_code, 0u);
    EXPECT_EQ(halyx_soc(L"hang").output, "none since the last reset\n");
    EXPECT_TRUE(contains(halyx_soc(L"status").output, "silicon          typical: ")) << "the silicon stays";
}

TEST_F(Tool, SiliconIsRefusedWhereTheChipWouldHaveHung)
{
    // Possible only because the chip has no curve yet: with the typical one in place this write
    // would hang it, at 576.0 MHz against a limit of 545 MHz.
    ASSERT_TRUE(soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, 15));
    ToolRun refused = halyx_soc(L"silicon typical");
    // Exit code 1 means the arguments were fine but the chip's state forbids the command; wrong
    // arguments end with 2. The 0 points below show that the refused curve was not stored.
    EXPECT_EQ(refused.exit_code, 1u);
    EXPECT_TRUE(contains(refused.errors, "halyx-soc: the chip runs at 576.0 MHz, 1.550 V, past the margin of "
                                         "that curve; set a slower point or reset it first\n"))
        << refused.errors;
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(s.points, 0u);
}

TEST_F(Tool, HelpShowsTheUsage)
{
    for (const wchar_t* arguments : {L"help", L""}) {
        ToolRun run = halyx_soc(arguments);
        EXPECT_TRUE(contains(run.output, "Usage: halyx-soc COMMAND")) << run.output;
        // Both calls print the usage to standard output, but leaving out the command counts as a
        // mistake and ends with 2, while asking for help ends with 0.
        EXPECT_EQ(run.exit_code, arguments[0] == 0 ? 2u : 0u);
    }
}

TEST_F(Tool, BadArgumentsExitWithTwoSayWhatIsWrongAndChangeNothing)
{
    // Each row pairs a command line with a part of the complaint it must bring. Rows that hold a
    // good argument before the bad one show that everything is checked before anything is written.
    // A new row needs no other change, as the count is taken from the table.
    const struct {
        const wchar_t* arguments;
        const char* says;
    } bad[] = {
        {L"bogus", "unknown command \"bogus\""},
        {L"status now", "unexpected \"now\""},
        {L"set", "set needs FIELD=VALUE"},
        {L"set CPUFRAC", "\"CPUFRAC\" is not FIELD=VALUE"},
        {L"set CPUFRAC=", "no value after the \"=\" in \"CPUFRAC=\""},
        {L"set =5", "no field before the \"=\" in \"=5\""},
        {L"set CPUFRAC=64", "the value in \"CPUFRAC=64\" lies outside the field's range"},
        {L"set DIV_CPU_FRAC_EN=2", "lies outside the field's range"},
        {L"set VDDD_TRG=-1", "the value in \"VDDD_TRG=-1\" is not a number"},
        {L"set CPUFRAC=twenty", "the value in \"CPUFRAC=twenty\" is not a number"},
        {L"set CPUFRAC=0x", "is not a number"},
        {L"set CPUFRAC=20 VDDD_TRG=32",
         "\"VDDD_TRG=32\" lies outside"},  // the good first one is not made either
        {L"set CPUFRAC=20 cpufrac=21", "a second value for the field in \"cpufrac=21\""},
        {L"set SPEED=1", "unknown field in \"SPEED=1\""},
        {L"fail", "fail needs read|write|ignore and an ADDRESS"},
        {L"fail read", "fail needs read|write|ignore and an ADDRESS"},
        {L"fail peek 0x800401B0", "\"peek\" is not read, write or ignore"},
        {L"fail read 0x80045000",
         "0x80045000 lies outside the clock block 0x80040000-0x80040FFF and the power "
         "block 0x80044000-0x80044FFF"},
        {L"fail read 0x8004ZZ", "\"0x8004ZZ\" is not a hex address"},
        {L"fail read 0x800401B0 twice", "unexpected \"twice\""},
        {L"fail read 0x800401B0 once once", "\"once\" given twice"},
        {L"fail read 0x800401B0 after", "\"after\" needs a count N"},
        {L"fail read 0x800401B0 after x", "\"x\" is not a count"},
        {L"fail read 0x800401B0 after 1 after 2", "\"after\" given twice"},
        {L"faults wipe", "faults takes only \"clear\", not \"wipe\""},
        {L"faults clear extra", "unexpected \"extra\" after \"faults clear\""},
        {L"log all", "unexpected \"all\""},
        {L"silicon bogus", "\"bogus\" is neither ideal, typical nor a point MHz@V"},
        {L"silicon 430@1.200", "a curve needs at least 2 points, \"430@1.200\" is one"},
        {L"silicon 430@1.200 margin 5%", "a curve needs at least 2 points"},
        {L"silicon 430@1.2000 520@1.450", "\"430@1.2000\" is not a point MHz@V (as 540@1.550)"},
        {L"silicon 430@x 520@1.450", "\"430@x\" is not a point MHz@V"},
        {L"silicon -430@1.200 520@1.450", "\"-430@1.200\" is not a point MHz@V"},
        {L"silicon 430@0 520@1.450", "\"430@0\" is not a point MHz@V"},
        {L"silicon 520@1.450 430@1.200", "the points must rise in voltage, \"430@1.200\" does not"},
        {L"silicon 1@1 2@2 3@3 4@4 5@5 6@6 7@7 8@8 9@9",
         "a curve holds at most 8 points, \"9@9\" is one more"},
        {L"silicon typical margin", "\"margin\" needs a percentage, as 5%"},
        {L"silicon typical margin five", "\"five\" is not a percentage (margin M%)"},
        {L"silicon typical margin 101%", "\"101%\" is not a percentage"},
        {L"silicon typical margin 0%", "the margin \"0%\" must lie above 0 %"},
        {L"silicon typical seed", "\"seed\" needs a number N"},
        {L"silicon typical seed -1", "\"-1\" is not a seed (a number, seed N)"},
        {L"silicon typical seed 1 seed 2", "\"seed\" given twice"},
        {L"silicon typical fast", "unexpected \"fast\" (margin M%, seed N)"},
        {L"silicon ideal seed 3", "unexpected \"seed\" after \"ideal\""},
        {L"hang now", "unexpected \"now\""},
    };
    // Side by side: each one is a process start under the emulator.
    const size_t count = sizeof bad / sizeof bad[0];
    // One slot for each row, fixed in size before the threads start. Each thread writes only its
    // own slot, so no lock is needed, and the results are read after all threads have been joined.
    ToolRun runs[count];
    std::vector<std::thread> runners;
    for (size_t i = 0; i < count; ++i)
        runners.emplace_back([&runs, &bad, i] { runs[i] = halyx_soc(bad[i].arguments); });
    for (std::thread& runner : runners)
        runner.join();
    for (size_t i = 0; i < count; ++i) {
        std::string line = "halyx-soc " + narrow(bad[i].arguments);
        EXPECT_EQ(runs[i].exit_code, 2u) << line;
        EXPECT_EQ(runs[i].output, "") << line << ": the complaint goes to standard error";
        EXPECT_TRUE(contains(runs[i].errors, bad[i].says)) << line << " says:\n" << runs[i].errors;
        EXPECT_TRUE(contains(runs[i].errors, "Run \"halyx-soc help\" for the commands.")) << line;
    }
    // One look serves for all rows, since they ran on the same chip: a write by any of them would
    // have left a log entry. The curve is asked for separately because in_power_on_state does not
    // look at it.
    EXPECT_TRUE(in_power_on_state());
    SocSilicon s;
    ASSERT_TRUE(soc_silicon(&s));
    EXPECT_EQ(s.points, 0u) << "no curve was given";
}

TEST_F(Tool, UsageNamesEveryCommand)
{
    ToolRun run = halyx_soc(L"help");
    // The leading spaces tie each text to the indented list of commands, so a command named only
    // in running text would not be enough.
    for (const char* command : {"  status ", "  reset ", "  set FIELD=VALUE",
                                "  fail read|write|ignore ADDRESS", "  faults [clear]", "  log ",
                                "  silicon ", "  silicon typical", "  silicon MHz@V", "  hang ", "  help"}) {
        EXPECT_TRUE(contains(run.output, command)) << command << " in:\n" << run.output;
    }
}

// --- A damaged state file ----------------------------------------------------------------------

std::vector<uint8_t> state_bytes()
{
    // Copies the live state, so that the cases below can damage the copy while the attached chip
    // stays as it is. This process must be attached when it is called.
    const uint8_t* state = reinterpret_cast<const uint8_t*>(soc_state());
    return std::vector<uint8_t>(state, state + sizeof(SocState));
}

SocState* as_state(std::vector<uint8_t>& bytes)
{
    // A view into the vector's own storage, not a copy: changes go straight into the bytes, and
    // the pointer must not be kept across a resize that may move them.
    return reinterpret_cast<SocState*>(bytes.data());
}

// Makes the checksum match, so that what lies behind it is judged.
void seal(std::vector<uint8_t>& bytes)
{
    // Must come after the damage is done, and needs a buffer that still holds a whole state. The
    // cases marked SEALED change fields but never the length.
    as_state(bytes)->checksum = soc_state_checksum(as_state(bytes));
}

bool write_file(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    // Opened without sharing, so the handle has to be closed before the tool can open the file.
    // CREATE_ALWAYS replaces what an earlier run may have left, and a short write counts as a
    // failure.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Every way a state file can be damaged, as found: the tool that finds it says so on standard
// error and in its status, the chip powers on afresh, and it keeps telling until a reset.
TEST_F(Tool, DamagedStateFilePowersOnAfreshAndSaysSo)
{
    // Makes the sound state differ from a fresh one in a register and the log. Without it, a chip
    // that wrongly kept the old contents could not be told from one that powered on afresh.
    ASSERT_TRUE(soc_write(CPUFRAC_ADDRESS, 0x80 | 25));
    const std::vector<uint8_t> sound = state_bytes();
    const size_t whole = sound.size();
    // Sealed: the checksum is made to match the damage, so that the checks behind it judge it.
    const bool SEALED = true;
    const bool AS_DAMAGED = false;
    // The damage works on a copy of the sound state, and says is the beginning of the reason the
    // tool must give. Setting log_next to 0 while the first entry is 1 makes next minus first wrap
    // around to 4294967295, hence the name of that case.
    const struct {
        const char* name;
        void (*damage)(std::vector<uint8_t>& bytes);
        const char* says;
        bool sealed;
    } cases[] = {
        {"cut right after the header", [](std::vector<uint8_t>& b) { b.resize(offsetof(SocState, boot_id)); },
         "is cut short (24 of ", AS_DAMAGED},
        {"cut in the log", [](std::vector<uint8_t>& b) { b.resize(offsetof(SocState, log) + 1000); },
         "is cut short (", AS_DAMAGED},
        {"longer than the state", [](std::vector<uint8_t>& b) { b.resize(b.size() + 16, 0x5A); },
         "is too long (", AS_DAMAGED},
        {"zeros behind a valid header",
         [](std::vector<uint8_t>& b) {
             // The header stays valid and the length right, so only the checksum can give the
             // damage away: a stored sum of 0 over a body of zeros must not pass.
             std::fill(b.begin() + offsetof(SocState, checksum), b.end(), uint8_t(0));
         },
         "does not match its checksum", AS_DAMAGED},
        {"a register changed behind the checksum",
         [](std::vector<uint8_t>& b) { as_state(b)->clock_block[CPUFRAC_ADDRESS - CLOCK_BLOCK_BASE] ^= 1; },
         "does not match its checksum", AS_DAMAGED},
        {"of the older layout",
         [](std::vector<uint8_t>& b) {
             // At 80 bytes the file is also shorter than a state, yet the report must speak of the
             // version. So the version has to be judged before the length.
             as_state(b)->version = 1;
             b.resize(80);
         },
         "has an older layout (version 1, not 3)", AS_DAMAGED},
        {"a log of 4294967295 entries", [](std::vector<uint8_t>& b) { as_state(b)->log_next = 0; },
         "holds log counters out of order (first 1, next 0)", SEALED},
        {"a next device id of 0", [](std::vector<uint8_t>& b) { as_state(b)->device_next_id = 0; },
         "holds a next device id of 0", SEALED},
        {"a fault count beyond the table", [](std::vector<uint8_t>& b) { as_state(b)->fault_count = 1000; },
         "counts 1000 faults where its table holds 0", SEALED},
        {"a device name without an end",
         [](std::vector<uint8_t>& b) {
             SocDevice& d = as_state(b)->devices[0];
             // The slot gets a valid id and the next id lies above it, so that the missing end of
             // the name is the only thing wrong.
             d.id = 1;
             as_state(b)->device_next_id = 2;
             std::fill(std::begin(d.prefix), std::end(d.prefix), L'H');
         },
         "holds the name of device 1 without an end", SEALED},
        {"a curve that falls in voltage",
         [](std::vector<uint8_t>& b) {
             SocSilicon& s = as_state(b)->silicon;
             s = SOC_TYPICAL_SILICON;
             // The last two points now share one voltage, 1.300 V. Equal is already wrong, as the
             // points must rise.
             s.curve[3].mv = s.curve[2].mv;
         },
         "holds a stability curve that no chip has (4 points, margin 50000 ppm)", SEALED},
        {"a hang record of no kind", [](std::vector<uint8_t>& b) { as_state(b)->hung = 2; },
         "holds a hang or run record of no known kind", SEALED},
        {"an attached process without its word",
         [](std::vector<uint8_t>& b) {
             // Uses the last slot, so a check that stops early in the table would miss it.
             SocProcessSlot& p = as_state(b)->processes[SOC_PROCESS_CAPACITY - 1];
             p.word = 0;
             p.attachments = 3;
         },
         "holds an attached process of no known kind (3 attachments)", SEALED},
    };
    const std::wstring folder = chip_.path().substr(0, chip_.path().find_last_of(L'\\'));
    int n = 0;
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = sound;
        c.damage(bytes);
        if (c.sealed)
            seal(bytes);
        std::wstring path = folder + L"\\damaged-" + std::to_wstring(++n) + L".state";
        // This process lets go before the file appears, so that the tool is the first to open it.
        // The first to attach is the one that reports the damage and puts a sound state in its
        // place.
        soc_detach();
        ASSERT_TRUE(write_file(path, bytes)) << c.name;
        // The tool inherits this variable, which leads it to the damaged file instead of the
        // fixture's chip.
        ASSERT_TRUE(SetEnvironmentVariableW(SOC_ENVIRONMENT_VARIABLE, path.c_str()));

        ToolRun found = halyx_soc(L"status");
        EXPECT_EQ(found.exit_code, 0u) << c.name;
        std::string report = "Simulated chip: the state file " + narrow(path) + " " + c.says;
        EXPECT_TRUE(contains(found.errors, report.c_str())) << c.name << ":\n" << found.errors;
        EXPECT_TRUE(contains(found.errors, "; the chip has powered on afresh.\n")) << c.name << found.errors;
        std::string line = std::string("damage           the file ") + c.says;
        EXPECT_TRUE(contains(found.output, line.c_str())) << c.name << ":\n" << found.output;
        EXPECT_TRUE(contains(found.output, "CPU clock        454.7 MHz")) << c.name << ": powered on";

        // The first run has left a sound file, so nothing goes to standard error any more. The
        // damage line comes from a record kept in the new state, which lasts until the reset
        // below.
        ToolRun again = halyx_soc(L"status");
        EXPECT_EQ(again.errors, "") << c.name << ": a sound file is not reported";
        EXPECT_TRUE(contains(again.output, line.c_str())) << c.name << ": status keeps telling";

        ASSERT_TRUE(soc_attach()) << c.name;
        // Neither the CPUFRAC of 25 nor its log entry may have come through, nor the faults and
        // devices that some cases planted.
        EXPECT_TRUE(in_power_on_state()) << c.name;
        soc_detach();
        EXPECT_EQ(halyx_soc(L"reset").exit_code, 0u);
        EXPECT_TRUE(contains(halyx_soc(L"status").output, "damage           none\n")) << c.name;
        // Left behind, it would keep the fixture from removing the folder, which works only when
        // that is empty.
        DeleteFileW(path.c_str());
    }
    EXPECT_EQ(whole, sizeof(SocState));
    // The loop ends detached. Going back to the fixture's own chip lets its destructor detach and
    // delete the file as after any other test.
    ASSERT_TRUE(soc_attach_path(chip_.path().c_str()));
}

}  // namespace
