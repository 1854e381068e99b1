// The wait after a voltage raise.
#include <windows.h>
#include "hw/clock_regs.h"

void settle_vddd()
{
    Sleep(VDDD_SETTLE_MS);
}
