// Installing, registering and opening the bridge driver, and single-byte register access through it.
#include "hw/bridge.h"

HANDLE bridge_handle = NULL;

static const wchar_t DEVICE_NAME[] = L"HWB0:";
static const wchar_t DEVICE_PREFIX[] = L"HWB";
static const DWORD DEVICE_INDEX = 0;
static const wchar_t DRIVER_FILE[] = L"\\Hwbridge.dll";
static const wchar_t INSTALLED_DRIVER[] = L"\\Windows\\Hwbridge.dll";
static const wchar_t DRIVER_LIBRARY[] = L"Hwbridge.dll";

void exe_directory(wchar_t* buffer)
{
    DWORD length = GetModuleFileNameW(NULL, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        // A truncated module path cannot name the folder; an empty one makes every path
        // built on it fail to fit or fail to open, which the callers report.
        buffer[0] = 0;
        return;
    }
    int last = -1;
    for (DWORD i = 0; i < length; i++)
        if (buffer[i] == L'\\')
            last = (int)i;
    if (last >= 0)
        buffer[last] = 0;
}

static HANDLE open_device()
{
    HANDLE h = CreateFileW(DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : h;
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
    return device != NULL && device != INVALID_HANDLE_VALUE;
}

// Appends text to a MAX_PATH buffer; false, and the buffer unchanged, when it would not fit.
static bool append_path(wchar_t* path, const wchar_t* text)
{
    int used = lstrlenW(path);
    int extra = lstrlenW(text);
    if (used + extra >= MAX_PATH)
        return false;
    lstrcpyW(path + used, text);
    return true;
}

void bridge_install()
{
    if (bridge_probe())
        return;

    wchar_t source[MAX_PATH];
    exe_directory(source);
    bool copied = append_path(source, DRIVER_FILE) && CopyFileW(source, INSTALLED_DRIVER, FALSE);
    if (!copied && GetFileAttributesW(INSTALLED_DRIVER) == INVALID_FILE_ATTRIBUTES) {
        MessageBoxW(NULL, L"Failed to copy Hwbridge.dll to \\Windows.", L"Error", MB_OK | MB_ICONERROR);
        return;
    }

    if (register_driver(INSTALLED_DRIVER) || register_driver(DRIVER_LIBRARY))
        return;
    MessageBoxW(NULL, L"Failed to register Hwbridge driver.", L"Error", MB_OK | MB_ICONERROR);
}

bool bridge_open()
{
    if (!bridge_handle)
        bridge_handle = open_device();
    return bridge_handle != NULL;
}

bool bridge_start()
{
    bridge_install();
    return bridge_open();
}

void bridge_close()
{
    if (!bridge_handle)
        return;
    CloseHandle(bridge_handle);
    bridge_handle = NULL;
}

bool reg_read_byte(uint32_t address, uint32_t count, uint8_t out[4])
{
    BridgeRequest request = {address, count, 0};
    DWORD returned = 0;
    return DeviceIoControl(bridge_handle, IOCTL_BRIDGE_READ, &request, sizeof request, out, 4, &returned, NULL) != FALSE;
}

bool reg_write_byte(uint32_t address, uint32_t count, uint32_t value)
{
    BridgeRequest request = {address, count, value};
    DWORD returned = 0;
    return DeviceIoControl(bridge_handle, IOCTL_BRIDGE_WRITE, &request, sizeof request, NULL, 0, &returned, NULL) != FALSE;
}

bool reg_update_byte(uint32_t address, uint8_t mask, uint8_t value)
{
    uint8_t current[4] = {0, 0, 0, 0};
    if (!reg_read_byte(address, 1, current))
        return false;
    uint8_t updated = (uint8_t)((current[0] & (uint8_t)~mask) | (value & mask));
    return reg_write_byte(address, 1, updated);
}
