// Waiting, with a deadline, for what another thread or process does.
#pragma once
#include <windows.h>

// Waits until done() holds, up to timeout_ms, looking again every few milliseconds; false when
// the deadline passed first.
template <typename Done>
bool wait_until(DWORD timeout_ms, Done done)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(10);
    }
    return true;
}
