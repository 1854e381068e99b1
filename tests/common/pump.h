// The test thread's messages: dispatched now, or until something holds.
#pragma once
#include <windows.h>
#include <functional>

// How the pump hands a message on: TranslateMessage and DispatchMessageW unless a test sets the
// program's own dispatch, as the window tests do, so that keys reach the windows as they do in
// the program's loops.
typedef void (*MessageDispatch)(const MSG& message);
void set_message_dispatch(MessageDispatch dispatch);

// Dispatches every message waiting for this thread; a quit message is dropped.
void pump_messages();
// Pumps until `done` holds or `deadline_ms` pass; false on the deadline.
bool pump_until(const std::function<bool()>& done, DWORD deadline_ms);
