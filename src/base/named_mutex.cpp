/*
 * Takes and gives back a named mutex whose handle passes to the caller only once the wait has won
 * it.
 */
#include "base/named_mutex.h"

bool take_named_mutex(const wchar_t* name, DWORD wait_ms, HANDLE* mutex)
{
    *mutex = nullptr;
    HANDLE created = CreateMutexW(nullptr, FALSE, name);
    if (!created)
        return false;
    DWORD waited = WaitForSingleObject(created, wait_ms);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        // This thread does not own the mutex here, so the handle is closed without ReleaseMutex.
        CloseHandle(created);
        return false;
    }
    *mutex = created;
    return true;
}

void release_named_mutex(HANDLE mutex)
{
    if (!mutex)
        return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}
