/*
 * Drains the thread's message queue through one replaceable dispatch function, and waits for a
 * condition by draining in turns with short sleeps.
 */
#include "pump.h"

namespace {

void plain_dispatch(const MSG& message)
{
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

MessageDispatch message_dispatch = plain_dispatch;

}  // namespace

void set_message_dispatch(MessageDispatch dispatch)
{
    message_dispatch = dispatch;
}

void pump_messages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            continue;
        message_dispatch(message);
    }
}

bool pump_until(const std::function<bool()>& done, DWORD deadline_ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        if (GetTickCount() - start >= deadline_ms)
            return false;
        // The 10 ms limit matters because the condition can come true without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pump_messages();
    }
    return true;
}
