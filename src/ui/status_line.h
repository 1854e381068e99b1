// The status line of the main window: a message shown for STATUS_TIMEOUT_MS, a notice that stays
// until the owner's next action, and a note that waits until the line is free.
#pragma once
#include <windows.h>
#include "ui/palette.h"

const UINT_PTR STATUS_TIMER = 1;
const UINT STATUS_TIMEOUT_MS = 4000;

// How long a message stays: STATUS_TIMEOUT_MS.  It has a file of its own, so that a test can link
// a stand-in that shortens it.
UINT status_timeout_ms();

// Shows the message (at most STATUS_TEXT_UNITS - 1 characters) in the status panel for
// status_timeout_ms() from now.
void show_status(const wchar_t* text, COLORREF colour);
// The same, but the message stays until the owner's next action (a button or a profile chosen).
void show_lasting_status(const wchar_t* text, COLORREF colour);
// A note for the status line (in blue-grey) that must not hide an action's own message: it is
// shown once, at the end of the action when that left the line empty, else when the message's
// time is over.  A later note replaces a waiting one; null drops it.
void queue_status_note(const wchar_t* text);

// For the main window: an action begins (a lasting notice goes), an action has ended (a waiting
// note may take the free line), timer 1 has run out (the message goes, and a waiting note may
// take its place).
void end_lasting_status();
void show_waiting_note();
void status_time_over();
