#include "soc_host.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace {

DWORD last_error = ERROR_SUCCESS;
std::vector<uint8_t> file_bytes;
// The handles of the file and of its mapping.
int mapping_token;
int file_token;

}  // namespace

std::vector<uint8_t>& soc_host_file()
{
    return file_bytes;
}

void SetLastError(DWORD error)
{
    last_error = error;
}

DWORD GetLastError()
{
    return last_error;
}

DWORD GetCurrentProcessId()
{
    return 4242;
}

namespace {

// One thread: an interlocked operation is a plain one.
template <typename Word>
Word compare_exchange(volatile Word* target, Word exchange, Word comparand)
{
    Word old = *target;
    if (old == comparand)
        *target = exchange;
    return old;
}

template <typename Word>
Word exchange_word(volatile Word* target, Word value)
{
    Word old = *target;
    *target = value;
    return old;
}

}  // namespace

LONG64 InterlockedCompareExchange64(volatile LONG64* target, LONG64 exchange, LONG64 comparand)
{
    return compare_exchange(target, exchange, comparand);
}

LONG64 InterlockedExchange64(volatile LONG64* target, LONG64 value)
{
    return exchange_word(target, value);
}

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    return compare_exchange(target, exchange, comparand);
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return exchange_word(target, value);
}

namespace {
int process_token;
}

HANDLE GetCurrentProcess()
{
    return &process_token;
}

// The one process started at a fixed time; no other can be asked.
BOOL GetProcessTimes(HANDLE process, FILETIME* created, FILETIME* exited, FILETIME* kernel, FILETIME* user)
{
    if (process != &process_token)
        return FALSE;
    *created = {0x89ABCDEF, 0x01D9A5B3};
    *exited = {0, 0};
    *kernel = {0, 0};
    *user = {0, 0};
    return TRUE;
}

// No other process exists: whoever the lock word names is gone.
HANDLE OpenProcess(DWORD, BOOL, DWORD)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

DWORD WaitForSingleObject(HANDLE, DWORD)
{
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE)
{
    return TRUE;
}

void YieldProcessor() { }

// A clock of its own that moves a millisecond at every look: a waiter for a held lock looks at
// its holder after twenty spins instead of twenty real milliseconds, so an input stays cheap.
DWORD GetTickCount()
{
    static DWORD ticks = 0;
    return ++ticks;
}

BOOL SwitchToThread()
{
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    counter->QuadPart = 123456789;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 10000000;
    return TRUE;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        wint_t x = towlower(static_cast<wint_t>(*a));
        wint_t y = towlower(static_cast<wint_t>(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// The target names its state file by a full Windows path in HALYX_SOC; nothing else is set.
namespace {
wchar_t soc_variable[260];
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    if (wcscmp(name, L"HALYX_SOC") != 0 || soc_variable[0] == 0)
        return 0;
    DWORD n = static_cast<DWORD>(wcslen(soc_variable));
    if (n >= size)
        return n + 1;
    wcscpy(buffer, soc_variable);
    return n;
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value)
{
    if (wcscmp(name, L"HALYX_SOC") != 0 || wcslen(value) >= 260)
        return FALSE;
    wcscpy(soc_variable, value);
    return TRUE;
}

DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR*)
{
    DWORD n = static_cast<DWORD>(wcslen(path));
    if (n >= size)
        return n + 1;
    wcscpy(buffer, path);
    return n;
}

BOOL CreateDirectoryW(LPCWSTR, LPSECURITY_ATTRIBUTES)
{
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
}

HANDLE CreateFileW(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    return &file_token;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD, DWORD size_high, DWORD size_low, LPCWSTR)
{
    if (file != &file_token || size_high != 0)
        return nullptr;
    if (file_bytes.size() < size_low)
        file_bytes.resize(size_low, 0);
    return &mapping_token;
}

// A view of exactly the mapped size, so that the address sanitizer sees any access beyond it;
// kept from one mapping to the next of the same size, which saves the pages a new one costs.
namespace {
void* view_memory = nullptr;
size_t view_size = 0;
}  // namespace

void* MapViewOfFile(HANDLE mapping, DWORD, DWORD offset_high, DWORD offset_low, size_t size)
{
    if (mapping != &mapping_token || offset_high != 0 || offset_low != 0 || size > file_bytes.size())
        return nullptr;
    if (view_size != size) {
        std::free(view_memory);
        view_memory = std::malloc(size);
        view_size = view_memory != nullptr ? size : 0;
    }
    if (view_memory != nullptr)
        std::memcpy(view_memory, file_bytes.data(), size);
    return view_memory;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    if (file != &file_token)
        return FALSE;
    size->QuadPart = static_cast<int64_t>(file_bytes.size());
    return TRUE;
}

namespace {
uint64_t file_position = 0;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method)
{
    if (file != &file_token || method != FILE_BEGIN || distance.QuadPart < 0)
        return FALSE;
    file_position = static_cast<uint64_t>(distance.QuadPart);
    if (position != nullptr)
        *position = distance;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    if (file != &file_token)
        return FALSE;
    file_bytes.resize(file_position, 0);
    return TRUE;
}

namespace {
uint32_t damage_reports = 0;
}

uint32_t soc_host_damage_reports()
{
    return damage_reports;
}

// Stands in for soc_report.cpp: the reports are counted, not printed.
void soc_report_damage(const wchar_t*, const char*)
{
    ++damage_reports;
}

BOOL UnmapViewOfFile(const void* view)
{
    return view == view_memory;
}

// The file's times never change: the path always names the file that is mapped.
BOOL GetFileAttributesExW(LPCWSTR, GET_FILEEX_INFO_LEVELS, void* data)
{
    *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(data) = WIN32_FILE_ATTRIBUTE_DATA();
    return TRUE;
}

BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS, void* data, DWORD)
{
    if (file != &file_token)
        return FALSE;
    *static_cast<FILE_BASIC_INFO*>(data) = FILE_BASIC_INFO();
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    *time = {0x89ABCDEF, 0x01D9A5B3};
}

namespace {
uint32_t freezes = 0;
}

uint32_t soc_host_freezes()
{
    return freezes;
}

// A process cannot end itself here: the end is counted and the simulation goes on.
BOOL TerminateProcess(HANDLE process, UINT)
{
    if (process == &process_token)
        ++freezes;
    return FALSE;
}

// No other process exists, so none is told to end, and none listens.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCWSTR)
{
    return nullptr;
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR)
{
    return nullptr;
}

BOOL SetEvent(HANDLE)
{
    return FALSE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*)
{
    return nullptr;
}

BOOL GetModuleHandleExW(DWORD, LPCWSTR, HMODULE*)
{
    return FALSE;
}

HMODULE GetModuleHandleW(LPCWSTR)
{
    return nullptr;
}

void Sleep(DWORD) { }
