// The test thread's messages: dispatched now, or until something holds.
#pragma once
#include <windows.h>
#include <functional>

// Dispatches every message waiting for this thread; a quit message is dropped.
void pump_messages();
// Pumps until `done` holds or `deadline_ms` pass; false on the deadline.
bool pump_until(const std::function<bool()>& done, DWORD deadline_ms);
