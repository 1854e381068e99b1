// One main window at a time: two windows would write the same registers behind each other's
// backs, so a start that would open a second one brings the open one to the front instead.
#pragma once
#include <windows.h>

// How long a start waits for the window of another start that holds the claim to appear.
const DWORD WINDOW_CLAIM_WAIT_MS = 3000;

// True when this start may open the main window: it holds the claim until release_main_window
// (or its end), and any start meanwhile finds its window.  False when another start's main window
// is open; that window has been brought to the front.  Two starts at the same moment are told
// apart by a named mutex: only one holds it, the other waits for its window.  A holder that shows
// no window within WINDOW_CLAIM_WAIT_MS has hung, and the window opens anyway.
bool claim_main_window();
void release_main_window();
