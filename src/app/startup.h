// Program entry: the instance, the profile a headless apply leaves to the window, the exit codes.
#pragma once
#include <windows.h>
#include "app/command_line.h"

extern HINSTANCE app_instance;
extern wchar_t startup_profile[PROFILE_NAME_UNITS];

extern const wchar_t PROGRAM_CAPTION[];

const int EXIT_USAGE_BAD_ARGUMENT = 1;
const int EXIT_DRIVER_NOT_OPEN = 2;

int app_main(HINSTANCE instance, const wchar_t* text);
