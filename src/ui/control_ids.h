// The control ids of every window of the program, named once.  The look of each button follows
// from its id (buttons.h).
#pragma once
#include <windows.h>
#include <cstdint>

// The main window.
const int IDC_CPUFRAC = 101;
const int IDC_DIV_CPU = 102;
const int IDC_VDDD = 103;
const int IDC_REFRESH = 121;
const int IDC_DEFAULT = 122;
const int IDC_APPLY = 123;
const int IDC_SAVE = 124;
const int IDC_BENCHMARK = 125;
const int IDC_CLOSE = 126;
const int IDC_PROFILE = 201;

// The save-profile dialog.
const int IDC_NAME_EDIT = 301;
const int IDC_SAVE_OK = 302;
const int IDC_SAVE_CANCEL = 303;

// The benchmark popup.
const int IDC_BENCH_OK = 311;
const int IDC_BENCH_TUNE = 312;

// The tuning window.
const int IDC_TUNE_STRESS = 321;
const int IDC_TUNE_FASTEST = 322;
const int IDC_TUNE_LOWEST = 323;
const int IDC_TUNE_CANCEL = 324;
const int IDC_TUNE_APPLY = 325;
const int IDC_TUNE_SAVE = 326;
const int IDC_TUNE_CLOSE = 327;
const int IDC_TUNE_STRESS_LENGTH = 331;
const int IDC_TUNE_STEP_LENGTH = 332;
const int IDC_TUNE_VOLTAGE = 333;  // the voltage the fastest clock is searched at
const int IDC_TUNE_STEPS = 341;    // the list of the search's steps

// A child window's id as CreateWindowExW takes it, in the place of a menu.
inline HMENU control_id(int id)
{
    return reinterpret_cast<HMENU>(static_cast<intptr_t>(id));
}
