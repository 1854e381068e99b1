// A program module that calls what the desktop has and Windows CE does not: the check of the
// program's imports must name each of these, and let the platform layer's CreateFileW pass.
#include <windows.h>

void desktop_calls()
{
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    TextOutW(nullptr, 0, 0, folder, 1);
    MoveFileExW(folder, folder, MOVEFILE_REPLACE_EXISTING);
    HANDLE file = CreateFileW(folder, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CloseHandle(file);
}
