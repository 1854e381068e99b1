// The CE entry point: a program's WinMain gets its own instance, no previous one, the default
// show command and only the arguments of its command line.
#include <gtest/gtest.h>
#include <string>
#include "soc_test_support.h"

namespace {

TEST(CeEntry, WinMainGetsTheArgumentsOnly)
{
    std::wstring probe = binary_folder() + L"\\ce_entry_probe.exe";
    const struct {
        std::wstring command_line;
        const char* arguments;
    } cases[] = {
        {L"\"" + probe + L"\"", ""},
        {L"\"" + probe + L"\" fast", "fast"},
        {L"\"" + probe + L"\"   \"my profile\" /gui", "\"my profile\" /gui"},
        {probe + L" \t-h", "-h"},
        {probe, ""},
    };
    for (const auto& c : cases) {
        std::string output;
        DWORD exit_code = 0;
        ASSERT_TRUE(run_program(c.command_line, &output, &exit_code));
        EXPECT_EQ(exit_code, 42u);
        EXPECT_EQ(output, std::string("self null 10|") + c.arguments);
    }
}

}  // namespace
