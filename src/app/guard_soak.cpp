// The wait of a guarded apply's soak.
#include <windows.h>
#include "app/headless.h"
#include "records/guard.h"

void wait_guard_soak()
{
    Sleep(GUARD_SOAK_MS);
}
