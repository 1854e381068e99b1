// The activity log, halyx.log beside the executable: one line per event, with the local date
// and time, in UTF-8 with CR LF.  A message box at boot is easily missed and the device has no
// console; the log keeps what was applied, when, and how it ended.
//
// Writing the log never changes what the program does: every function reports whether its line
// was written, and the program goes on either way.  Processes of the device take turns at the
// file, so a window and a start-up apply may log at the same moment.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"

const wchar_t ACTIVITY_LOG_FILE[] = L"halyx.log";
const wchar_t ACTIVITY_LOG_OLD_SUFFIX[] = L".old";
// A line that would take the log past this size first moves it to halyx.log.old (replacing an
// older one) and starts a new one, so the two files never hold more than twice this.
const uint32_t ACTIVITY_LOG_LIMIT = 32768;
// The longest line, CR LF included; longer texts are cut.
const uint32_t ACTIVITY_LINE_MAX = 400;

// The log's path, set by init_activity_log; while it is empty nothing is logged.
extern wchar_t activity_log_path[MAX_PATH];

// Points the log at halyx.log beside the executable; false when that path does not fit.
bool init_activity_log();

// The exit code of a start-up apply that did not end the program: it went on to the window path
// (gui) or to the guard's soak (guarded).
const int APPLY_CONTINUES = -1;

// A start-up apply of profile, guarded or not, that ended with exit_code (or APPLY_CONTINUES).
// readback: what the registers held afterwards, null when nothing was read back.  message: the
// text the user was shown, null when there was none.
bool log_startup_apply(const wchar_t* profile, bool guarded, int exit_code, const ClockSettings* readback,
                       const wchar_t* message);
// The end of a guarded apply's soak: the program ends with 0, the marker gone or not.
bool log_guard_soak_over(const wchar_t* profile, bool marker_removed);
// The window found the marker of an unfinished guarded apply of profile and removed it.
bool log_guard_cleared(const wchar_t* profile);

enum class WindowAction { apply, defaults, apply_proposal };

// Apply, Default or the tuning window's Apply proposal: readback is what the registers held afterwards (null
// when they could not be read), outcome the status or message text the user was shown.
bool log_window_action(WindowAction action, const wchar_t* outcome, const ClockSettings* readback);
// A profile saved from the window, with the settings written.
bool log_profile_saved(const wchar_t* profile, const ClockSettings& settings);
// A benchmark run: computed is false when the pi library failed (no time, no digest then);
// clock_at_start is null when the registers could not be read at its start.
bool log_benchmark(bool computed, uint32_t elapsed_ms, bool digest_match,
                   const ClockSettings* clock_at_start);
// Any other event, its text composed by the part of the program that it concerns.
bool log_event(const wchar_t* text);
