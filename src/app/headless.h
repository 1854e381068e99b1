// Applying the profile named on the command line before, or instead of, opening a window.
#pragma once

// What the headless apply leaves start-up to do: end with an exit code, or go on to the window.
struct HeadlessOutcome {
    bool exit_now;
    int exit_code;
};

HeadlessOutcome headless_apply(const wchar_t* profile, bool gui);
