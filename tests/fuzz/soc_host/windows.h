// Stands in for <windows.h> where the SoC simulation is compiled into the host's fuzz target:
// the types, constants and calls that soc/ uses, for one process with one thread, and the state
// file as bytes in memory (soc_host.cpp).  Nothing else includes it.
#pragma once
#include <cstdint>
#include <cwchar>

// Fixed-width types keep the Windows sizes: LONG has 32 bits there, while a 64-bit Linux host's
// own long has 64, which would change the layout of structures built from it.
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int64_t LONG64;
typedef uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;
// Wide characters are the host's: four bytes each on Linux against two on Windows, so buffer sizes
// must be counted with sizeof and not with a fixed 2.
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef void* LPSECURITY_ATTRIBUTES;
typedef void* HMODULE;
#define WINAPI
// With WINAPI defined as nothing, a thread function declared DWORD WINAPI f(void*) has exactly
// this type.
typedef DWORD (*LPTHREAD_START_ROUTINE)(void* parameter);
// Only QuadPart exists here; code that uses the LowPart and HighPart of the Windows union does not
// compile against this header.
union LARGE_INTEGER {
    int64_t QuadPart;
};
// A 64-bit count of 100 ns units in two halves, joined as high << 32 | low: high 1 and low 0 make
// 4294967296 units, about 429.5 seconds. The halves need only 4-byte alignment, so join them by
// value instead of casting the pointer to a 64-bit one.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
struct FILE_BASIC_INFO {
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    DWORD FileAttributes;
};
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };
enum FILE_INFO_BY_HANDLE_CLASS { FileBasicInfo };

#define FALSE 0
#define TRUE 1
// All bits set, not null. By the Windows convention CreateFileW fails with this value, but
// CreateFileMappingW, OpenProcess and CreateEventW fail with null, so each result needs its own
// test.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

const DWORD ERROR_SUCCESS = 0;
const DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
const DWORD ERROR_NOT_READY = 21;
const DWORD ERROR_TOO_MANY_NAMES = 68;
const DWORD ERROR_INVALID_PARAMETER = 87;
const DWORD ERROR_FILENAME_EXCED_RANGE = 206;
const DWORD ERROR_ALREADY_EXISTS = 183;
const DWORD ERROR_DEVICE_IN_USE = 2404;
const DWORD GENERIC_READ = 0x80000000;
const DWORD GENERIC_WRITE = 0x40000000;
const DWORD FILE_SHARE_READ = 1;
const DWORD FILE_SHARE_WRITE = 2;
const DWORD FILE_SHARE_DELETE = 4;
const DWORD OPEN_ALWAYS = 4;
const DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
const DWORD PAGE_READWRITE = 4;
const DWORD FILE_MAP_ALL_ACCESS = 0xF001F;
const DWORD SYNCHRONIZE = 0x00100000;
const DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
const DWORD FILE_BEGIN = 0;
// Zero means success for a wait, the reverse of the BOOL calls, so a wait's result must be
// compared and not used as a truth value.
const DWORD WAIT_OBJECT_0 = 0;
const DWORD INFINITE = 0xFFFFFFFF;
const DWORD PROCESS_TERMINATE = 0x0001;
const DWORD EVENT_MODIFY_STATE = 0x0002;
const DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
const DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

void SetLastError(DWORD error);
DWORD GetLastError();
DWORD GetCurrentProcessId();
// The new value comes before the expected one, and the old value is returned whether or not the
// swap took place. With 5 in target, exchange 7 and comparand 5, it returns 5 and leaves 7; with 6
// in target, it returns 6 and changes nothing.
LONG64 InterlockedCompareExchange64(volatile LONG64* target, LONG64 exchange, LONG64 comparand);
LONG64 InterlockedExchange64(volatile LONG64* target, LONG64 value);
HANDLE GetCurrentProcess();
BOOL GetProcessTimes(HANDLE process, FILETIME* created, FILETIME* exited, FILETIME* kernel, FILETIME* user);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
void YieldProcessor();
DWORD GetTickCount();
BOOL SwitchToThread();
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
int _wcsicmp(const wchar_t* a, const wchar_t* b);

// On Windows the result counts the terminator only when the buffer is too small: a value of five
// characters gives 5 for a size of 6, but 6 for a size of 5. A result not below size therefore
// means that nothing usable was copied.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* file_part);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flags, HANDLE template_file);
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD size_high,
                          DWORD size_low, LPCWSTR name);
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, size_t size);
BOOL UnmapViewOfFile(const void* view);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// SetEndOfFile takes no length: it ends the file at the current position, so this call has to come
// first to choose where.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* data);
BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* data, DWORD size);
void GetSystemTimeAsFileTime(FILETIME* time);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
LONG InterlockedExchange(volatile LONG* target, LONG value);
BOOL TerminateProcess(HANDLE process, UINT exit_code);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL SetEvent(HANDLE event);
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stack, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* thread_id);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);
HMODULE GetModuleHandleW(LPCWSTR name);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
