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
    bool timed_out;
    int box_count;  // boxes seen; only the first WATCH_BOXES_MAX are kept
    MessageBoxSeen boxes[WATCH_BOXES_MAX];
};

typedef void (*BoxReporter)(const MessageBoxSeen& box);

// Starts command_line in working_directory (null: the current one) and watches it until it ends,
// or until timeout_ms have passed (INFINITE: no limit), after which it is terminated.
// False when the program could not be started.
bool watch_run(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
               BoxReporter reporter, WatchResult* result);
