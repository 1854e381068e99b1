/*
 * Runs a nested message loop for popups and works out a popup's position from the main window's
 * current rectangle.
 */
#include "ui/modal.h"
#include "base/integers.h"
#include "ui/focus.h"
#include "ui/window_state.h"

void run_modal_loop(const volatile uint8_t* done, MessageFilter filter)
{
    MSG message;
    while (*done == 0) {
        // This blocks while the queue is empty, so a flag set without a message following it goes
        // unnoticed until one arrives.
        if (GetMessageW(&message, nullptr, 0, 0) == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (filter != nullptr && filter(message))
            continue;
        dispatch_message(message);
    }
}

void center_over_main(int32_t width, int32_t height, int32_t* x, int32_t* y)
{
    // If the rectangle cannot be read, these zeros put the popup at 0, 0.
    RECT r = {0, 0, 0, 0};
    GetWindowRect(main_window, &r);
    *x = max_int(r.left + ((r.right - r.left) - width) / 2, 0);
    *y = max_int(r.top + ((r.bottom - r.top) - height) / 2, 0);
}
