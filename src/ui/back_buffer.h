// The one back buffer through which the main window's panels paint: a memory device context with
// a bitmap compatible with the screen, at least the size of the main window's client area, kept
// from one paint to the next, so that a paint allocates nothing.  Making and selecting such a
// bitmap costs more than most panels' whole drawing.  It is made at the first paint, made again
// at the next paint after the main window's size or the screen's colour depth changed (the main
// window drops it then, drop_back_buffer) or when a paint needs more room, and freed when the
// window closes.  A paint does not ask the screen for its depth: under Wine that question alone
// costs a fifth of a panel's paint.  Only the UI thread paints, one window at a time, so one
// buffer serves every panel.
#pragma once
#include <windows.h>

// Begins a paint of `area` (client coordinates of the window that paints on `dc`): the memory
// context to draw the whole window on in its client coordinates, of which only `area` is kept;
// null when no buffer can be made, and the caller then draws on `dc` itself.
HDC begin_back_buffer(HDC dc, const RECT& area);
// Copies `area` from the buffer to `dc` in one step.
void end_back_buffer(HDC dc, const RECT& area);
// Frees the buffer (the main window's size changed, or it closes); the next paint makes it anew.
void drop_back_buffer();
// The buffer's bitmap while there is one, else null.
HBITMAP back_buffer_bitmap();
