// A stand-in for the soak's wait, linked into a build of the program in place of the real one: the
// soak lasts until the test sets SOAK_OVER_EVENT, so the test can look at the device while it
// soaks and then end it at once.
#include "soak_signal.h"
#include "app/headless.h"

void wait_guard_soak()
{
    HANDLE over = CreateEventW(nullptr, TRUE, FALSE, SOAK_OVER_EVENT);
    if (over == nullptr)
        return;
    WaitForSingleObject(over, SOAK_ON_CUE_MAX_MS);
    CloseHandle(over);
}
