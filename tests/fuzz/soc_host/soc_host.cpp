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

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    LONG old = *target;
    if (old == comparand)
        *target = exchange;
    return old;
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    LONG old = *target;
    *target = value;
    return old;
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

BOOL UnmapViewOfFile(const void* view)
{
    return view == view_memory;
}
