#include "ui/status_line.h"
#include "base/text.h"
#include "ui/window_state.h"

namespace {

// A note that waits for the status line to be free (queue_status_note).
wchar_t status_note[STATUS_TEXT_UNITS] = L"";
// The message stays until the next action (show_lasting_status).
bool status_lasts = false;

void show_text(const wchar_t* text, COLORREF colour, bool lasting)
{
    copy_bounded(status_text, text, STATUS_TEXT_UNITS);
    status_colour = colour;
    status_lasts = lasting;
    if (status_panel != nullptr)
        InvalidateRect(status_panel, nullptr, FALSE);
}

void clear_text()
{
    status_text[0] = 0;
    status_lasts = false;
    if (status_panel != nullptr)
        InvalidateRect(status_panel, nullptr, FALSE);
}

}  // namespace

void show_status(const wchar_t* text, COLORREF colour)
{
    show_text(text, colour, false);
    // Setting the timer again restarts it: the message stays its whole time after the last call.
    if (main_window != nullptr)
        SetTimer(main_window, STATUS_TIMER, status_timeout_ms(), nullptr);
}

void show_lasting_status(const wchar_t* text, COLORREF colour)
{
    show_text(text, colour, true);
    if (main_window != nullptr)
        KillTimer(main_window, STATUS_TIMER);
}

void queue_status_note(const wchar_t* text)
{
    copy_bounded(status_note, text != nullptr ? text : L"", STATUS_TEXT_UNITS);
}

void end_lasting_status()
{
    if (status_lasts)
        clear_text();
}

void show_waiting_note()
{
    if (status_text[0] == 0 && status_note[0] != 0) {
        show_status(status_note, STATUS_BLUE_GREY);
        status_note[0] = 0;
    }
}

void status_time_over()
{
    KillTimer(main_window, STATUS_TIMER);
    // A timer message that was on its way when a lasting notice came ends nothing.
    if (status_lasts)
        return;
    clear_text();
    show_waiting_note();
}
