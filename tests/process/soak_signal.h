// The event by which guard_soak_test ends the soak of HalyxSoakOnCue.exe, a build of the program
// whose soak waits for it (soak_on_cue.cpp) instead of the real time.
#pragma once
#include <windows.h>

const wchar_t SOAK_OVER_EVENT[] = L"Halyx guard soak over";
// How long the stand-in's soak waits for the event at the most: a test that never sets it fails
// by its deadline instead of hanging.
const DWORD SOAK_ON_CUE_MAX_MS = 60000;
