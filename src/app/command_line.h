// The program's command line: "[profile] [/gui]" and the help switches.
#pragma once
#include "profiles/profile_name.h"
#include "text16.h"

const int TOKEN_CAPACITY = 260;  // one token: at most 259 units are kept

struct CommandLine {
    text16 profile[PROFILE_NAME_UNITS];  // without a trailing ".ini"; empty when none was given
    bool gui;
    bool help;
    bool bad_arg;  // unknown switch, a second profile name, or a name over 40 units
};

void parse_command_line(const text16* text, CommandLine* out);
