// Where the tuning window's parts go, computed from its client size alone: on the left the chart,
// the progress lines below it and the list of steps at the bottom; on the right a column of the
// controls from the top, in the order in which Tab reaches them.
#pragma once
#include <windows.h>
#include <cstdint>

// The controls of the column, in their order.
enum TuneControl : int32_t {
    TUNE_STRESS_LENGTH,  // beside Stress
    TUNE_STRESS,
    TUNE_STEP_LENGTH,  // beside the voltage, for the searches
    TUNE_VOLTAGE,
    TUNE_FASTEST,
    TUNE_LOWEST,
    TUNE_CANCEL,
    TUNE_APPLY,
    TUNE_SAVE,
    TUNE_CLOSE,
    TUNE_CONTROL_COUNT
};

// The control ids, by TuneControl.
extern const int TUNE_CONTROL_IDS[TUNE_CONTROL_COUNT];

struct TuneLayout {
    RECT chart;
    RECT progress;  // the three progress lines
    RECT list;      // the list of steps
    // The place of each control; a combo box's is its selection field, its list drops below.
    RECT controls[TUNE_CONTROL_COUNT];
};

// How far a combo box's list drops below its field.
const int32_t TUNE_COMBO_LIST_HEIGHT = 160;

// The tuning popup's size over a main window of this client size: the main window less the
// benchmark popup's spare, at most TUNE_WIDTH_MAX x TUNE_HEIGHT_MAX.
const int32_t TUNE_WIDTH_MAX = 640;
const int32_t TUNE_HEIGHT_MAX = 400;
SIZE tune_popup_size(int32_t main_width, int32_t main_height);

TuneLayout compute_tune_layout(int32_t width, int32_t height);
