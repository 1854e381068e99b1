// Installing, registering and opening the bridge driver, and single-byte register access through it.
#include "hw/bridge.h"
#include "base/program_folder.h"

HANDLE bridge_handle = nullptr;

const wchar_t DEVICE_NAME[] = L"HWB0:";
const wchar_t DEVICE_PREFIX[] = L"HWB";
const DWORD DEVICE_INDEX = 0;
const wchar_t DRIVER_FILE[] = L"\\Hwbridge.dll";
const wchar_t INSTALLED_DRIVER[] = L"\\Windows\\Hwbridge.dll";
const wchar_t DRIVER_LIBRARY[] = L"Hwbridge.dll";

static HANDLE open_device()
{
    HANDLE h = CreateFileW(DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool bridge_probe()
{
    HANDLE h = open_device();
    if (!h)
        return false;
    CloseHandle(h);
    return true;
}

static bool register_driver(const wchar_t* library)
{
    HANDLE device = RegisterDevice(DEVICE_PREFIX, DEVICE_INDEX, library, 0);
    return device != nullptr && device != INVALID_HANDLE_VALUE;
}

BridgeInstall bridge_install()
{
    if (bridge_probe())
        return BridgeInstall::registered;

    wchar_t source[MAX_PATH];
    exe_directory(source);
    bool copied = append_path(source, DRIVER_FILE) && CopyFileW(source, INSTALLED_DRIVER, FALSE);
    if (!copied && GetFileAttributesW(INSTALLED_DRIVER) == INVALID_FILE_ATTRIBUTES)
        return BridgeInstall::copy_failed;

    if (register_driver(INSTALLED_DRIVER) || register_driver(DRIVER_LIBRARY))
        return BridgeInstall::registered;
    // A second Halyx started at the same moment (at boot) may have registered the driver since
    // the probe above; the name is then taken, and the device is there to open.
    return bridge_probe() ? BridgeInstall::registered : BridgeInstall::register_failed;
}

bool bridge_open()
{
    if (!bridge_handle)
        bridge_handle = open_device();
    return bridge_handle != nullptr;
}

bool bridge_start(BridgeInstall* install)
{
    // The open is tried even after a failed install: a device that another start registered
    // meanwhile still opens.
    *install = bridge_install();
    return bridge_open();
}

void bridge_close()
{
    if (!bridge_handle)
        return;
    CloseHandle(bridge_handle);
    bridge_handle = nullptr;
}

bool reg_read_byte(uint32_t address, uint32_t count, uint8_t out[4])
{
    BridgeRequest request = {address, count, 0};
    DWORD returned = 0;
    return DeviceIoControl(bridge_handle, IOCTL_BRIDGE_READ, &request, sizeof request, out, 4, &returned,
                           nullptr) != FALSE;
}

bool reg_write_byte(uint32_t address, uint32_t count, uint32_t value)
{
    BridgeRequest request = {address, count, value};
    DWORD returned = 0;
    return DeviceIoControl(bridge_handle, IOCTL_BRIDGE_WRITE, &request, sizeof request, nullptr, 0, &returned,
                           nullptr) != FALSE;
}

bool reg_update_byte(uint32_t address, uint8_t mask, uint8_t value)
{
    uint8_t current[4] = {0, 0, 0, 0};
    if (!reg_read_byte(address, 1, current))
        return false;
    uint8_t updated = (uint8_t)((current[0] & (uint8_t)~mask) | (value & mask));
    return reg_write_byte(address, 1, updated);
}
