// The device's entry point for a windowed program: the command line holds the arguments only.
#include <windows.h>
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    return app_main(instance, command_line);
}
