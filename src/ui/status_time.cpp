// How long a status message stays.
#include "ui/status_line.h"

UINT status_timeout_ms()
{
    return STATUS_TIMEOUT_MS;
}
