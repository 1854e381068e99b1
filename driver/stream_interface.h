// The stream-driver interface of Windows CE: the entry points that a driver DLL exports as
// PREFIX_Name, with their DWORD contexts.  Init's result is the device context given to Deinit,
// Open, PowerUp and PowerDown; Open's result is the open context of the other calls; 0 from
// either means failure.
#pragma once
#include <windows.h>

typedef DWORD (*StreamInit)(DWORD context);
typedef BOOL (*StreamDeinit)(DWORD device_context);
typedef DWORD (*StreamOpen)(DWORD device_context, DWORD access, DWORD share);
typedef BOOL (*StreamClose)(DWORD open_context);
typedef BOOL (*StreamIOControl)(DWORD open_context, DWORD code, PBYTE in, DWORD in_size, PBYTE out,
                                DWORD out_size, PDWORD returned);
typedef DWORD (*StreamRead)(DWORD open_context, LPVOID buffer, DWORD count);
typedef DWORD (*StreamWrite)(DWORD open_context, LPCVOID buffer, DWORD count);
typedef DWORD (*StreamSeek)(DWORD open_context, LONG amount, WORD type);
typedef void (*StreamPowerUp)(DWORD device_context);
typedef void (*StreamPowerDown)(DWORD device_context);

// Read, Write and Seek report failure with this value.
const DWORD STREAM_FAILED = static_cast<DWORD>(-1);
