// The tuning window, class "HalyxTuneWnd": the owner's stress test and the searches of src/tune,
// modal over the main window like the benchmark popup.  The /tune switch opens it at start-up.
#pragma once

const wchar_t TUNE_WINDOW_CLASS[] = L"HalyxTuneWnd";

// Opens the tuning window over the main window and returns once it is closed.
void open_tuning_window();
