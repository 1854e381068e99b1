// Hwbridge.dll: the stream driver "HWB" that gives programs single-byte access to the chip's
// clock-control and power-control blocks.  It serves nothing else: a bridge to every physical
// address for every caller would hand any program the whole machine.
#include <cstring>
#include <type_traits>
#include "driver/bridge_request.h"
#include "driver/hw_backend.h"
#include "driver/hwbridge_ioctl.h"
#include "driver/stream_interface.h"

#define HWB_EXPORT extern "C" __declspec(dllexport)

namespace {

const uint32_t DEVICE_SLOTS = 4;  // initialisations alive at once in one process
const uint32_t OPEN_SLOTS = 16;   // open handles alive at once in one process
const uint32_t BYTE_MASK = 0xFF;

LONG device_in_use[DEVICE_SLOTS];
LONG open_in_use[OPEN_SLOTS];
DWORD open_access[OPEN_SLOTS];

BOOL refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Contexts are slot numbers counted from 1, so that 0 stays the interface's failure value.
template <size_t N>
DWORD claim(LONG (&in_use)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (InterlockedCompareExchange(&in_use[i], 1, 0) == 0)
            return static_cast<DWORD>(i + 1);
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return 0;
}

template <size_t N>
bool claimed(const LONG (&in_use)[N], DWORD context)
{
    return context != 0 && context <= N && in_use[context - 1] != 0;
}

template <size_t N>
void release(LONG (&in_use)[N], DWORD context)
{
    InterlockedExchange(&in_use[context - 1], 0);
}

bool any_device()
{
    for (LONG d : device_in_use) {
        if (d != 0)
            return true;
    }
    return false;
}

}  // namespace

HWB_EXPORT DWORD HWB_Init(DWORD context)
{
    (void)context;
    DWORD device_context = claim(device_in_use);
    if (device_context == 0)
        return 0;
    if (!hw_open()) {
        DWORD error = GetLastError();
        release(device_in_use, device_context);
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_NOT_READY);
        return 0;
    }
    return device_context;
}

HWB_EXPORT BOOL HWB_Deinit(DWORD device_context)
{
    if (!claimed(device_in_use, device_context))
        return refuse(ERROR_INVALID_HANDLE);
    release(device_in_use, device_context);
    if (!any_device())
        hw_close();
    return TRUE;
}

HWB_EXPORT DWORD HWB_Open(DWORD device_context, DWORD access, DWORD share)
{
    (void)share;
    if (!claimed(device_in_use, device_context)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    DWORD open_context = claim(open_in_use);
    if (open_context != 0)
        open_access[open_context - 1] = access;
    return open_context;
}

HWB_EXPORT BOOL HWB_Close(DWORD open_context)
{
    if (!claimed(open_in_use, open_context))
        return refuse(ERROR_INVALID_HANDLE);
    release(open_in_use, open_context);
    return TRUE;
}

// Malformed requests are refused with ERROR_INVALID_PARAMETER, addresses outside the two blocks
// and accesses the handle was not opened for with ERROR_ACCESS_DENIED; a refused request never
// reaches the hardware.  A failing bus access is ERROR_IO_DEVICE.
HWB_EXPORT BOOL HWB_IOControl(DWORD open_context, DWORD code, PBYTE in, DWORD in_size, PBYTE out,
                              DWORD out_size, PDWORD returned)
{
    if (!claimed(open_in_use, open_context))
        return refuse(ERROR_INVALID_HANDLE);
    DWORD granted = open_access[open_context - 1];
    BridgeAccess access = {(granted & GENERIC_READ) != 0, (granted & GENERIC_WRITE) != 0};
    BridgeRequest request;
    switch (bridge_check_request(code, in, in_size, out, out_size, access, &request)) {
    case BridgeVerdict::accepted: break;
    case BridgeVerdict::malformed: return refuse(ERROR_INVALID_PARAMETER);
    case BridgeVerdict::denied: return refuse(ERROR_ACCESS_DENIED);
    }
    bool reading = code == IOCTL_BRIDGE_READ;

    if (reading) {
        uint8_t byte = 0;
        if (!hw_read_byte(request.address, &byte))
            return refuse(ERROR_IO_DEVICE);
        out[0] = byte;
        memset(out + 1, 0, BRIDGE_READ_OUTPUT_SIZE - 1);
        if (returned != nullptr)
            *returned = BRIDGE_READ_OUTPUT_SIZE;
    } else {
        if (!hw_write_byte(request.address, static_cast<uint8_t>(request.value & BYTE_MASK))) {
            return refuse(ERROR_IO_DEVICE);
        }
        if (returned != nullptr)
            *returned = 0;
    }
    return TRUE;
}

// The bridge has no byte stream: everything goes through IOControl.
HWB_EXPORT DWORD HWB_Read(DWORD open_context, LPVOID buffer, DWORD count)
{
    (void)open_context, (void)buffer, (void)count;
    SetLastError(ERROR_NOT_SUPPORTED);
    return STREAM_FAILED;
}

HWB_EXPORT DWORD HWB_Write(DWORD open_context, LPCVOID buffer, DWORD count)
{
    (void)open_context, (void)buffer, (void)count;
    SetLastError(ERROR_NOT_SUPPORTED);
    return STREAM_FAILED;
}

HWB_EXPORT DWORD HWB_Seek(DWORD open_context, LONG amount, WORD type)
{
    (void)open_context, (void)amount, (void)type;
    SetLastError(ERROR_NOT_SUPPORTED);
    return STREAM_FAILED;
}

// The blocks keep their contents through a suspend; there is nothing to save or restore.
HWB_EXPORT void HWB_PowerUp(DWORD device_context)
{
    (void)device_context;
}

HWB_EXPORT void HWB_PowerDown(DWORD device_context)
{
    (void)device_context;
}

// The device manager calls the exports through the interface's types.
static_assert(std::is_same<decltype(&HWB_Init), StreamInit>::value, "HWB_Init");
static_assert(std::is_same<decltype(&HWB_Deinit), StreamDeinit>::value, "HWB_Deinit");
static_assert(std::is_same<decltype(&HWB_Open), StreamOpen>::value, "HWB_Open");
static_assert(std::is_same<decltype(&HWB_Close), StreamClose>::value, "HWB_Close");
static_assert(std::is_same<decltype(&HWB_IOControl), StreamIOControl>::value, "HWB_IOControl");
static_assert(std::is_same<decltype(&HWB_Read), StreamRead>::value, "HWB_Read");
static_assert(std::is_same<decltype(&HWB_Write), StreamWrite>::value, "HWB_Write");
static_assert(std::is_same<decltype(&HWB_Seek), StreamSeek>::value, "HWB_Seek");
static_assert(std::is_same<decltype(&HWB_PowerUp), StreamPowerUp>::value, "HWB_PowerUp");
static_assert(std::is_same<decltype(&HWB_PowerDown), StreamPowerDown>::value, "HWB_PowerDown");
