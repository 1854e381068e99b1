// The bridge driver's hardware on the desktop: the simulated chip of this device, whose bus
// faults reach the driver's callers as failed I/O controls.
#include "driver/hw_backend.h"
#include "soc/soc.h"

bool hw_open()
{
    return soc_attach();
}

void hw_close()
{
    soc_detach();
}

bool hw_read_byte(uint32_t address, uint8_t* byte)
{
    return soc_read(address, byte);
}

bool hw_write_byte(uint32_t address, uint8_t byte)
{
    return soc_write(address, byte);
}
