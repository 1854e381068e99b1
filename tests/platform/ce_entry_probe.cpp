// A program written for Windows CE, built like Halyx.exe: its WinMain writes what it was started
// with to standard output, "instance previous show|command line", and ends with code 42.
#include <cstdio>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show)
{
    char text[1024];
    int n = snprintf(text, sizeof text, "%s %s %d|", instance == GetModuleHandleW(nullptr) ? "self" : "other",
                     previous == nullptr ? "null" : "set", show);
    n += WideCharToMultiByte(CP_UTF8, 0, command_line, -1, text + n, static_cast<int>(sizeof text) - n,
                             nullptr, nullptr) -
         1;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(n), &written, nullptr);
    return 42;
}
