// A stand-in for how long a status message stays, linked into a test in place of the real one so
// that the test sees the timer run out in a fraction of the real time.
#include "short_status_time.h"
#include "ui/status_line.h"

UINT status_timeout_ms()
{
    return SHORT_STATUS_TIMEOUT_MS;
}
