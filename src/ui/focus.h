// The keyboard focus in the program's windows.  Tab and Shift+Tab move it through a window's
// controls that have WS_TABSTOP, are visible and enabled, in the order they were created, which
// is the order in which they are seen; Enter presses the focused button, as Space does; and a
// window that comes back to the front gets the focus where it had it.  Every message loop of
// the program hands its messages to dispatch_message, so a window that a later feature adds
// gets all this by giving its controls WS_TABSTOP.
#pragma once
#include <windows.h>

// Takes Tab, Shift+Tab and Enter on a button; translates and dispatches every other message;
// then notes where the focus is.
void dispatch_message(const MSG& message);
// The keys that dispatch_message takes: true when the message was one and was acted on.
bool focus_key(const MSG& message);

// The control that Tab (or, backwards, Shift+Tab) moves the focus to from `from`, a control of
// `window` or the window itself (then the first or last); null when no control takes the focus.
HWND next_tab_stop(HWND window, HWND from, bool backwards);
// Before the control is disabled: when it has the focus, the next control takes it, so that the
// keys still have a place to go.
void pass_focus_on(HWND control);
// The focus back where it last was in the window, or on the window itself when that control is
// gone, hidden or disabled.
void restore_focus(HWND window);
