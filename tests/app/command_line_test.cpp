// How the program reads its command line: switches, quotes, ".ini" and the length limits.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "app/command_line.h"
#include "base/text16.h"

namespace {

// As strings, two names compare by their units up to the terminating zero; as bare pointers,
// EXPECT_EQ would compare addresses.
typedef std::basic_string<text16> Text;

// One command line and the record it must give. The rows below fill the members by position, so
// their order here matters: a row that sets tune has to spell out guard before it, as {"/tune",
// "", false, false, false, false, true} does.
struct Case {
    const text16* text;
    const text16* profile;
    bool gui, help, bad_arg;
    // The last two members have defaults, so a row of five values is complete and expects neither
    // guard nor tune.
    bool guard = false;
    bool tune = false;
};

// The longest name that is kept whole, and below it the shortest that is not. Neither holds a dot,
// so an ending is present only where a test appends one.
const Text name40(40, T16('n'));
const Text name41(41, T16('n'));

// The fixture holds no state; it ties the four tables below to the one test body, which runs once
// for each row.
class CommandLineCases : public ::testing::TestWithParam<Case> { };

TEST_P(CommandLineCases, ParsesAsTheUserMeantIt)
{
    const Case& c = GetParam();
    CommandLine out;
    // Fill the record with junk first: the parser must clear every field itself.
    memset(&out, 0x5A, sizeof out);
    parse_command_line(c.text, &out);
    // The name is checked in rows with a bad argument too, because a misuse elsewhere on the line
    // must not lose it. The checks do not stop at the first mismatch, so a failing row shows every
    // field that differs.
    EXPECT_EQ(Text(out.profile), Text(c.profile)) << "command line: " << testing::PrintToString(Text(c.text));
    EXPECT_EQ(out.gui, c.gui);
    EXPECT_EQ(out.help, c.help);
    EXPECT_EQ(out.bad_arg, c.bad_arg);
    EXPECT_EQ(out.guard, c.guard);
    EXPECT_EQ(out.tune, c.tune);
}

// A switch starts with "/", "-", "--" or "/-", but not with "//", and letter case does not matter.
// The word must match whole: "g" and "gui" are known, "guix" is not, and a prefix with nothing
// after it is a bad argument. Help does not hide an unknown switch: "/? /bogus" sets both flags,
// and the code that uses the record has to choose between them.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(
        Case {T16(""), T16(""), false, false, false}, Case {T16("   \t  "), T16(""), false, false, false},
        Case {T16("/gui"), T16(""), true, false, false}, Case {T16("-gui"), T16(""), true, false, false},
        Case {T16("--gui"), T16(""), true, false, false}, Case {T16("/-gui"), T16(""), true, false, false},
        Case {T16("/GUI"), T16(""), true, false, false}, Case {T16("-G"), T16(""), true, false, false},
        Case {T16("/?"), T16(""), false, true, false}, Case {T16("-h"), T16(""), false, true, false},
        Case {T16("--HELP"), T16(""), false, true, false},
        Case {T16("/? /bogus"), T16(""), false, true, true}, Case {T16("/"), T16(""), false, false, true},
        Case {T16("--"), T16(""), false, false, true}, Case {T16("-"), T16(""), false, false, true},
        Case {T16("/guix"), T16(""), false, false, true}, Case {T16("//gui"), T16(""), false, false, true},
        Case {T16("/gUi"), T16(""), true, false, false}));

// The first word that is no switch is the profile, wherever it stands; a second one sets bad_arg
// and leaves the first in place. Just one ".ini" is taken off, in any letter case, so
// "fast.Ini.ini" gives "fast.Ini", while a bare ".ini" stays because nothing would be left. Quotes
// may open and close inside a word and are dropped: my" fa"st is one name. An empty pair names
// nothing, so the word after it can still be the profile, and an unclosed quote runs to the end of
// the line.
INSTANTIATE_TEST_SUITE_P(ProfileNames, CommandLineCases,
                         ::testing::Values(Case {T16("fast"), T16("fast"), false, false, false},
                                           Case {T16("fast /gui"), T16("fast"), true, false, false},
                                           Case {T16("/gui\tfast"), T16("fast"), true, false, false},
                                           Case {T16("fast.ini"), T16("fast"), false, false, false},
                                           Case {T16("fast.INI"), T16("fast"), false, false, false},
                                           Case {T16("fast.Ini.ini"), T16("fast.Ini"), false, false, false},
                                           Case {T16(".ini"), T16(".ini"), false, false, false},
                                           Case {T16("a.ini"), T16("a"), false, false, false},
                                           Case {T16("\"my fast\""), T16("my fast"), false, false, false},
                                           Case {T16("my\" fa\"st"), T16("my fast"), false, false, false},
                                           Case {T16("\"\" fast"), T16("fast"), false, false, false},
                                           Case {T16("\"\""), T16(""), false, false, false},
                                           Case {T16("\"unclosed \t quote"), T16("unclosed \t quote"), false,
                                                 false, false},
                                           Case {T16("one two"), T16("one"), false, false, true},
                                           Case {T16("one /gui two"), T16("one"), true, false, true}));

// The guard is spelt like gui, needs a profile name and excludes gui; a misuse is a bad argument,
// which wins over help as an unknown switch does.
INSTANTIATE_TEST_SUITE_P(
    Guard, CommandLineCases,
    ::testing::Values(Case {T16("fast /guard"), T16("fast"), false, false, false, true},
                      Case {T16("-GUARD fast.ini"), T16("fast"), false, false, false, true},
                      Case {T16("--Guard \"my fast\""), T16("my fast"), false, false, false, true},
                      Case {T16("/-guard fast"), T16("fast"), false, false, false, true},
                      Case {T16("fast /guard /guard"), T16("fast"), false, false, false, true},
                      Case {T16("fast /guard /?"), T16("fast"), false, true, false, true},
                      Case {T16("/guard"), T16(""), false, false, true, true},
                      Case {T16("/guard /?"), T16(""), false, true, true, true},
                      Case {T16("fast /guard /gui"), T16("fast"), true, false, true, true},
                      Case {T16("/g fast -guard"), T16("fast"), true, false, true, true},
                      Case {T16("fast other /guard"), T16("fast"), false, false, true, true},
                      Case {T16("fast /guar"), T16("fast"), false, false, true},
                      Case {T16("fast /guards"), T16("fast"), false, false, true}));

// The tune switch is spelt like gui and goes with a profile and gui; it opens the window, so the
// guard, which has none, cannot have it.
INSTANTIATE_TEST_SUITE_P(
    Tune, CommandLineCases,
    ::testing::Values(Case {T16("/tune"), T16(""), false, false, false, false, true},
                      Case {T16("-TUNE"), T16(""), false, false, false, false, true},
                      Case {T16("/-Tune"), T16(""), false, false, false, false, true},
                      Case {T16("--tune fast.ini"), T16("fast"), false, false, false, false, true},
                      Case {T16("fast /gui /tune"), T16("fast"), true, false, false, false, true},
                      Case {T16("/tune /?"), T16(""), false, true, false, false, true},
                      Case {T16("fast /guard /tune"), T16("fast"), false, false, true, true, true},
                      Case {T16("/tune -guard fast"), T16("fast"), false, false, true, true, true},
                      Case {T16("/tun"), T16(""), false, false, true},
                      Case {T16("/tuner"), T16(""), false, false, true},
                      Case {T16("/t"), T16(""), false, false, true}));

// The limit is 40 units, and the ending comes off before the count. One record serves all four
// parses, so each call has to replace what the call before it left.
TEST(CommandLine, NameLengthIsCountedWithoutIni)
{
    CommandLine out;
    parse_command_line(name40.c_str(), &out);
    EXPECT_EQ(Text(out.profile), name40);
    EXPECT_FALSE(out.bad_arg);

    // 44 units go in; without the four of ".ini" 40 are left, which just fits.
    parse_command_line((name40 + T16(".ini")).c_str(), &out);
    EXPECT_EQ(Text(out.profile), name40);
    EXPECT_FALSE(out.bad_arg);

    // One unit too many: the name is cut to its first 40 and the cut is reported through bad_arg,
    // not passed over in silence.
    parse_command_line(name41.c_str(), &out);
    EXPECT_EQ(Text(out.profile), name41.substr(0, 40));
    EXPECT_TRUE(out.bad_arg);

    // 45 units less the ending are 41, still one over the limit.
    parse_command_line((name41 + T16(".ini")).c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
}

// A token is held up to 259 units and the rest of it is skipped, up to its real end. The three
// parses show this for a switch, for a quoted name with a switch after it, and for a name whose
// ending lies past the cut.
TEST(CommandLine, OverlongTokenKeepsItsFirst259Units)
{
    // A switch longer than the token buffer: still one switch, still unknown, nothing overrun.
    Text long_switch = T16("/") + Text(400, T16('g'));
    CommandLine out;
    parse_command_line(long_switch.c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
    // A single "g" means gui, so this also shows that a run of them is not taken for the short
    // switch.
    EXPECT_FALSE(out.gui);

    // "/gui" padded far beyond the buffer: the tail past 259 units is dropped, not a new token.
    Text padded = T16("\"") + Text(300, T16('x')) + T16("\" /gui");
    // Of the 300 letters 259 are held and 41 skipped. The closing quote and the space then end the
    // token, so "/gui" is read as a switch of its own.
    parse_command_line(padded.c_str(), &out);
    EXPECT_TRUE(out.gui);
    EXPECT_TRUE(out.bad_arg);  // the 259-unit name is over-long
    // Two limits apply in turn: 259 units of the token are held, and 40 of those reach the
    // profile.
    EXPECT_EQ(Text(out.profile), Text(40, T16('x')));

    // The cut falls before ".ini", so the ending is not seen and the name stays over-long.
    Text with_ini = Text(300, T16('y')) + T16(".ini");
    // All 259 units held are "y", so no ending comes off and the count stays far above 40.
    parse_command_line(with_ini.c_str(), &out);
    EXPECT_TRUE(out.bad_arg);
}

}  // namespace
