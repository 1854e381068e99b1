// Runs a program and stands in for its user at its message boxes: every box the program shows
// is read (caption, icon, text), reported, and answered with its default button.
#pragma once
#include <windows.h>

const int WATCH_TEXT_MAX = 1024;
const int WATCH_CAPTION_MAX = 128;
const int WATCH_BOXES_MAX = 16;
const DWORD WATCH_TIMED_OUT = 0xFFFFFF01;  // exit code reported when the program was ended by the watcher

struct MessageBoxSeen {
    wchar_t caption[WATCH_CAPTION_MAX];
    wchar_t text[WATCH_TEXT_MAX];
    const wchar_t* icon;  // "error", "warning", "question", "information" or "none"
};

struct WatchResult {
    DWORD exit_code;
    DWORD start_error;  // GetLastError() of a start that failed; 0 once the program has started
    bool timed_out;
    int box_count;       // boxes seen; only the first WATCH_BOXES_MAX are kept
    bool window_closed;  // the window of WatchOptions::close_window_class was closed
    int popups_closed;   // popups of WatchOptions::popup_class closed
    MessageBoxSeen boxes[WATCH_BOXES_MAX];
};

typedef void (*BoxReporter)(const MessageBoxSeen& box);

// What else the watcher does for the program's user: close (WM_CLOSE) the program's window of
// this class once it is on screen and takes input, as the user would when done with it.  Null
// closes nothing.  A popup of the class popup_class is closed too, each time one is open and
// takes input.  A window that shows boxes or popups as it opens is closed once the watcher has
// answered or closed answers_first of them, as its user would deal with them first.
struct WatchOptions {
    const wchar_t* close_window_class;
    const wchar_t* popup_class;
    int answers_first;
};

// Starts command_line in working_directory (null: the current one) and watches it until it ends,
// or until timeout_ms have passed (INFINITE: no limit), after which it is terminated.
// False when the program could not be started (result->start_error says why).
bool watch_run(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
               BoxReporter reporter, WatchResult* result);
bool watch_run_with(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
                    BoxReporter reporter, const WatchOptions& options, WatchResult* result);
