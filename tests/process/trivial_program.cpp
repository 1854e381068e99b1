// The anchor of startup_bench: a program that imports the window library and ends at once.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // One call, so that user32 stays in the import table.
    return IsWindow(nullptr) ? 1 : 0;
}
