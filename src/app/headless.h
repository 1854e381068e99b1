// Applying the profile named on the command line before, or instead of, opening a window, and
// the guarded form of that apply for the start-up at every boot.  Both run with the driver open
// and leave it open: start-up closes it.
#pragma once

// What the headless apply leaves start-up to do: end with an exit code, or go on to the window.
struct HeadlessOutcome {
    bool exit_now;
    int exit_code;
};

// With gui a verified apply goes on to the window (exit_now false), where start-up has the
// profile chosen; every other outcome ends the program.
HeadlessOutcome headless_apply(const wchar_t* profile, bool gui);

// Before the driver is touched: true when an unfinished guarded apply left its marker, so this
// guarded start-up apply is skipped; the warning has then been shown and logged.
bool guard_skips_apply(const wchar_t* profile);

// The apply of headless_apply without the window, under the guard: marker written, profile
// applied and verified.  Goes on (exit_now false) only when the soak is to follow.
HeadlessOutcome guarded_apply(const wchar_t* profile);
// The soak after a verified guarded apply, which removes the marker once the device has run
// through it; the program's exit code.
int soak_guarded_apply(const wchar_t* profile);

// Waits GUARD_SOAK_MS.  It has a file of its own, so that a test can link a stand-in that waits
// less.
void wait_guard_soak();
