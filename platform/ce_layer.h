// The Windows CE calls that the platform layer serves on the desktop: the device manager, the
// stream-driver side of CreateFileW/DeviceIoControl/CloseHandle, the device's file-system root,
// and the program's entry point.  Program sources do not include this file; they reach it
// through ce_api.h.  The layer itself and its tests call these functions by their ce_ names.
#pragma once
#include <windows.h>
#include "ce_window.h"

// --- The device manager ---------------------------------------------------------------------
// Loads the stream driver `dll`, resolves PREFIX_Init, _Deinit, _Open, _Close and _IOControl,
// calls PREFIX_Init(context) and, when that succeeds, records the active device "PREFIXn:" in
// the simulated device's state, where it stays until DeregisterDevice or a reset of the device.
// The prefix is three letters, the index 0 to 9.  Returns a non-zero handle, or 0 with the last
// error set (ERROR_INVALID_PARAMETER, ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND,
// ERROR_DEVICE_IN_USE when the name is taken, or the driver's own error from Init).
HANDLE WINAPI RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR dll, DWORD context);
// Drops the registration that RegisterDevice returned; the driver is deinitialised in this
// process once its last handle here is closed.
BOOL WINAPI DeregisterDevice(HANDLE device);

// --- Calls that behave as on Windows CE ------------------------------------------------------
// A device name ("HWB0:": three letters, a digit, a colon) opens the registered driver, loading
// and initialising it in this process when needed; any other name is a file path.
HANDLE WINAPI ce_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flags, HANDLE template_file);
// On a device handle: the driver's IOControl.  Any other handle goes to the desktop call.
BOOL WINAPI ce_DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                               DWORD out_size, LPDWORD returned, LPOVERLAPPED overlapped);
// On a device handle: the driver's Close.  Any other handle goes to the desktop call.
BOOL WINAPI ce_CloseHandle(HANDLE handle);

// Windows CE has one file-system root: "\Windows\Hwbridge.dll" names the same file from any
// folder.  These calls map such a path (one leading backslash) to the simulated device's root,
// CE_DEVICE_ROOT; drive paths, UNC paths and relative paths pass unchanged, except that a drive
// path to a file that the desktop would take for one of its devices (COM1.ini, NUL.ini, ...; see
// ce_files.cpp) gets the "\\?\" prefix, so that it opens the file of that name, as on the device.
BOOL WINAPI ce_CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists);
BOOL WINAPI ce_MoveFileW(LPCWSTR existing, LPCWSTR target);
BOOL WINAPI ce_DeleteFileW(LPCWSTR path);
DWORD WINAPI ce_GetFileAttributesW(LPCWSTR path);
BOOL WINAPI ce_CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
HANDLE WINAPI ce_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);

// The drive that stands for the device's root folder: the Wine prefix's C: drive.
const wchar_t CE_DEVICE_ROOT[] = L"C:";
// Writes the desktop form of a device path into `out` (capacity in units, MAX_PATH for the
// program's buffers).  False with ERROR_FILENAME_EXCED_RANGE when it does not fit, or
// ERROR_INVALID_PARAMETER for a null path.
bool ce_desktop_path(LPCWSTR path, wchar_t* out, DWORD capacity);

// --- Libraries ------------------------------------------------------------------------------
// Windows CE's lookup of an export by its wide name (or an ordinal); the desktop has only the
// narrow GetProcAddress.  A name that is not ASCII finds nothing (ERROR_PROC_NOT_FOUND).
FARPROC WINAPI GetProcAddressW(HMODULE module, LPCWSTR name);
// The export as the program gets it: a digit computation (Mantis_Compute) wrapped so that its
// digits carry the errors of the simulated chip's operating point; anything else unchanged.
FARPROC ce_judged_export(const char* name, FARPROC entry);
// Loads a library by Windows CE's name for it: the common controls, CE's "commctrl.dll", are the
// desktop's comctl32.dll.  Every other name, a path among them, passes unchanged.
HMODULE WINAPI ce_LoadLibraryW(LPCWSTR name);

// --- The entry point -------------------------------------------------------------------------
// Windows CE's wide WinMain, defined by the program.  The layer's own entry point calls it with
// the module handle, a null previous instance, the command line without the program name, and
// the show command of the start-up information.
int WINAPI ce_WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);
