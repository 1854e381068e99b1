// The program's command line: "[profile] [/gui]", the guard and tune switches and the help switches.
#pragma once
#include "profiles/profile_name.h"
#include "base/text16.h"

const int TOKEN_CAPACITY = 260;  // one token: at most 259 units are kept

struct CommandLine {
    text16 profile[PROFILE_NAME_UNITS];  // without a trailing ".ini"; empty when none was given
    bool gui;
    bool guard;  // apply under the boot-loop guard; needs a profile and excludes gui and tune
    bool tune;   // open the window with the tuning window over it (after the profile's apply)
    bool help;
    bool bad_arg;  // unknown switch, a second profile name, a name over PROFILE_NAME_MAX units, or guard
                   // misused
};

// Fills *out from the arguments alone; reads nothing but text.
void parse_command_line(const text16* text, CommandLine* out);
