#include "ui/main_window.h"
#include "hw/bridge.h"

int run_main_window()
{
    // The window is not built yet: the window path releases the driver and ends normally.
    bridge_close();
    return 0;
}
