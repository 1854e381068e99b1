// How the program reads its command line: switches, quotes, ".ini" and the length limits.
#include <gtest/gtest.h>
#include <string>
#include "app/command_line.h"

namespace {

struct Case {
    const wchar_t* text;
    const wchar_t* profile;
    bool gui, help, bad_arg;
    bool guard = false;
};

const std::wstring name40(40, L'n');
const std::wstring name41(41, L'n');

class CommandLineCases : public ::testing::TestWithParam<Case> { };

TEST_P(CommandLineCases, ParsesAsTheUserMeantIt)
{
    const Case& c = GetParam();
    CommandLine out;
    // Fill the record with junk first: the parser must clear every field itself.
    memset(&out, 0x5A, sizeof out);
    parse_command_line(c.text, &out);
    EXPECT_STREQ(out.profile, c.profile) << "command line: " << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(out.gui, c.gui);
    EXPECT_EQ(out.help, c.help);
    EXPECT_EQ(out.bad_arg, c.bad_arg);
    EXPECT_EQ(out.guard, c.guard);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(Case {L"", L"", false, false, false}, Case {L"   \t  ", L"", false, false, false},
                      Case {L"/gui", L"", true, false, false}, Case {L"-gui", L"", true, false, false},
                      Case {L"--gui", L"", true, false, false}, Case {L"/-gui", L"", true, false, false},
                      Case {L"/GUI", L"", true, false, false}, Case {L"-G", L"", true, false, false},
                      Case {L"/?", L"", false, true, false}, Case {L"-h", L"", false, true, false},
                      Case {L"--HELP", L"", false, true, false}, Case {L"/? /bogus", L"", false, true, true},
                      Case {L"/", L"", false, false, true}, Case {L"--", L"", false, false, true},
                      Case {L"-", L"", false, false, true}, Case {L"/guix", L"", false, false, true},
                      Case {L"//gui", L"", false, false, true}, Case {L"/gUi", L"", true, false, false}));

INSTANTIATE_TEST_SUITE_P(
    ProfileNames, CommandLineCases,
    ::testing::Values(
        Case {L"fast", L"fast", false, false, false}, Case {L"fast /gui", L"fast", true, false, false},
        Case {L"/gui\tfast", L"fast", true, false, false}, Case {L"fast.ini", L"fast", false, false, false},
        Case {L"fast.INI", L"fast", false, false, false},
        Case {L"fast.Ini.ini", L"fast.Ini", false, false, false},
        Case {L".ini", L".ini", false, false, false}, Case {L"a.ini", L"a", false, false, false},
        Case {L"\"my fast\"", L"my fast", false, false, false},
        Case {L"my\" fa\"st", L"my fast", false, false, false},
        Case {L"\"\" fast", L"fast", false, false, false}, Case {L"\"\"", L"", false, false, false},
        Case {L"\"unclosed \t quote", L"unclosed \t quote", false, false, false},
        Case {L"one two", L"one", false, false, true}, Case {L"one /gui two", L"one", true, false, true}));

// The guard is spelt like gui, needs a profile name and excludes gui; a misuse is a bad argument,
// which wins over help as an unknown switch does.
INSTANTIATE_TEST_SUITE_P(Guard, CommandLineCases,
                         ::testing::Values(Case {L"fast /guard", L"fast", false, false, false, true},
                                           Case {L"-GUARD fast.ini", L"fast", false, false, false, true},
                                           Case {L"--Guard \"my fast\"", L"my fast", false, false, false,
                                                 true},
                                           Case {L"/-guard fast", L"fast", false, false, false, true},
                                           Case {L"fast /guard /guard", L"fast", false, false, false, true},
                                           Case {L"fast /guard /?", L"fast", false, true, false, true},
                                           Case {L"/guard", L"", false, false, true, true},
                                           Case {L"/guard /?", L"", false, true, true, true},
                                           Case {L"fast /guard /gui", L"fast", true, false, true, true},
                                           Case {L"/g fast -guard", L"fast", true, false, true, true},
                                           Case {L"fast other /guard", L"fast", false, false, true, true},
                                           Case {L"fast /guar", L"fast", false, false, true},
                                           Case {L"fast /guards", L"fast", false, false, true}));

TEST(CommandLine, NameLengthIsCountedWithoutIni)
{
    CommandLine out;
    parse_command_line(name40.c_str(), &out);
    EXPECT_EQ(std::wstring(out.profile), name40);
    EXPECT_FALSE(out.bad_arg);

    parse_command_line((name40 + L".ini").c_str(), &out);
    EXPECT_EQ(std::wstring(out.profile), name40);
    EXPECT_FALSE(out.bad_arg);

    parse_command_line(name41.c_str(), &out);
    EXPECT_EQ(std::wstring(out.profile), name41.substr(0, 40));
    EXPECT_TRUE(out.bad_arg);

    parse_command_line((name41 + L".ini").c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
}

TEST(CommandLine, OverlongTokenKeepsItsFirst259Units)
{
    // A switch longer than the token buffer: still one switch, still unknown, nothing overrun.
    std::wstring long_switch = L"/" + std::wstring(400, L'g');
    CommandLine out;
    parse_command_line(long_switch.c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
    EXPECT_FALSE(out.gui);

    // "/gui" padded far beyond the buffer: the tail past 259 units is dropped, not a new token.
    std::wstring padded = L"\"" + std::wstring(300, L'x') + L"\" /gui";
    parse_command_line(padded.c_str(), &out);
    EXPECT_TRUE(out.gui);
    EXPECT_TRUE(out.bad_arg);  // the 259-unit name is over-long
    EXPECT_EQ(std::wstring(out.profile), std::wstring(40, L'x'));

    // The cut falls before ".ini", so the ending is not seen and the name stays over-long.
    std::wstring with_ini = std::wstring(300, L'y') + L".ini";
    parse_command_line(with_ini.c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
}

}  // namespace
