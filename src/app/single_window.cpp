/*
 * Decides by two signs whether a start may open the main window: a named mutex and a search for an
 * open window of its class. The search is repeated while the mutex is waited for, in turns of 50
 * ms, and a find ends the wait with false.
 */
#include "app/single_window.h"
#include "ui/main_window.h"

const wchar_t CLAIM_NAME[] = L"Halyx main window";
const DWORD CLAIM_POLL_MS = 50;

static HANDLE claim = nullptr;

static bool bring_open_window_forward()
{
    HWND open = FindWindowW(MAIN_WINDOW_CLASS, nullptr);
    if (!open)
        return false;
    SetForegroundWindow(open);
    return true;
}

bool claim_main_window()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, CLAIM_NAME);
    // Without the mutex the window search alone decides.
    if (!mutex)
        return !bring_open_window_forward();
    DWORD started = GetTickCount();
    for (;;) {
        DWORD waited = WaitForSingleObject(mutex, CLAIM_POLL_MS);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            // A window can be open without the claim: one that a start opened past a hung holder.
            if (bring_open_window_forward()) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
                return false;
            }
            claim = mutex;
            return true;
        }
        if (bring_open_window_forward()) {
            CloseHandle(mutex);
            return false;
        }
        // A failed wait ends the loop at once; the window then opens with claim still null, so
        // release_main_window does nothing.
        if (waited != WAIT_TIMEOUT || GetTickCount() - started >= WINDOW_CLAIM_WAIT_MS) {
            CloseHandle(mutex);
            return true;
        }
    }
}

void release_main_window()
{
    if (!claim)
        return;
    ReleaseMutex(claim);
    CloseHandle(claim);
    claim = nullptr;
}
