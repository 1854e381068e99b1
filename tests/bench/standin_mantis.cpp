// Stand-ins for Mantis.dll, one behaviour per build (STANDIN_BLOCKING, STANDIN_FAILING,
// STANDIN_WRONG_DIGITS, STANDIN_NO_EXPORT), deployed by the tests in the program's folder.
#include <windows.h>
#include <string>
#include "standin.h"

#if defined(STANDIN_NO_EXPORT)

// A library of that name that lacks the function the program looks up.
extern "C" __declspec(dllexport) int Mantis_Version()
{
    return 1;
}

#else

static bool called_as_the_program_calls(int digits, const char* buffer, int capacity)
{
    return digits == 10000 && buffer != nullptr && capacity == 10001;
}

#if defined(STANDIN_BLOCKING)
static HANDLE open_event(const std::wstring& name)
{
    return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str());
}

// Returns 0: what the program shows afterwards is the failure box.
static int compute(int, char*, int)
{
    wchar_t name[MAX_PATH];
    if (GetEnvironmentVariableW(STANDIN_EVENTS_VARIABLE, name, MAX_PATH) == 0) {
        Sleep(STANDIN_SLOW_MS);
        return 0;
    }
    HANDLE entered = open_event(std::wstring(name) + L".entered");
    HANDLE release = open_event(std::wstring(name) + L".release");
    if (entered != nullptr)
        SetEvent(entered);
    if (release != nullptr)
        WaitForSingleObject(release, STANDIN_BLOCK_MAX_MS);
    CloseHandle(entered);
    CloseHandle(release);
    return 0;
}
#elif defined(STANDIN_FAILING)
// Only the low 16 bits count: this is a failure.
static int compute(int, char* buffer, int)
{
    buffer[0] = '3';
    return 65536;
}
#elif defined(STANDIN_WRONG_DIGITS)
static int compute(int digits, char* buffer, int)
{
    for (int i = 0; i < digits; ++i)
        buffer[i] = standin_wrong_digit(i);
    buffer[digits] = 0;
    return 1;
}
#endif

extern "C" __declspec(dllexport) int Mantis_Compute(int digits, char* buffer, int capacity)
{
    if (!called_as_the_program_calls(digits, buffer, capacity))
        return 0;
    return compute(digits, buffer, capacity);
}

#endif
