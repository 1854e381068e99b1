// A turn that processes of the program take one at a time: a named mutex of the system.
#pragma once
#include <windows.h>

// Creates or opens the named mutex and waits at most wait_ms for it.  True when this thread holds
// it now, also when a process that ended while holding it left it behind; *mutex is then to be
// handed to release_named_mutex.  False when the wait ran out or the mutex could not be had;
// *mutex is then null.
bool take_named_mutex(const wchar_t* name, DWORD wait_ms, HANDLE* mutex);
// Gives the turn back and closes the handle; nothing for a null one.
void release_named_mutex(HANDLE mutex);
