// How the program's sources reach Windows CE on the desktop.
//
// Every module of Halyx.exe is compiled with this header forced in front of its first line
// (halyx_program_module in cmake/Halyx.cmake), so the sources are written for Windows CE and
// carry no host conditionals:
//   - the desktop <windows.h> comes first;
//   - the CE-only calls are declared: RegisterDevice and DeregisterDevice, served by the device
//     manager of halyx_platform, and GetProcAddressW, the lookup of an export by a wide name;
//   - the calls that the desktop answers differently are renamed to the layer's ce_ versions
//     (ce_layer.h says how each one differs): CreateFileW, DeviceIoControl, CloseHandle, and
//     the file calls that take device paths such as "\Windows\Hwbridge.dll", and LoadLibraryW,
//     which knows the common controls by their CE name;
//   - the program's `int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int)`, CE's wide entry
//     point, becomes ce_WinMain, which the layer's desktop entry point calls.  The program links
//     halyx_platform with -municode (and -mwindows for a window program).
// The layer's own sources include ce_layer.h instead and see the desktop names unchanged.
#pragma once
#include <windows.h>
#include "ce_layer.h"

#define CreateFileW ce_CreateFileW
#define DeviceIoControl ce_DeviceIoControl
#define CloseHandle ce_CloseHandle
#define CopyFileW ce_CopyFileW
#define GetFileAttributesW ce_GetFileAttributesW
#define CreateDirectoryW ce_CreateDirectoryW
#define FindFirstFileW ce_FindFirstFileW
#define MoveFileW ce_MoveFileW
#define DeleteFileW ce_DeleteFileW
#define LoadLibraryW ce_LoadLibraryW
#define WinMain ce_WinMain

#include "ce_window_api.h"  // the window calls and names, as Windows CE has them
