#include "ui/tune_layout.h"
#include "base/integers.h"
#include "clock/clock_model.h"
#include "ui/control_ids.h"
#include "ui/modal.h"

const int TUNE_CONTROL_IDS[TUNE_CONTROL_COUNT] = {
    IDC_TUNE_STRESS_LENGTH, IDC_TUNE_STRESS, IDC_TUNE_STEP_LENGTH, IDC_TUNE_VOLTAGE, IDC_TUNE_FASTEST,
    IDC_TUNE_LOWEST,        IDC_TUNE_CANCEL, IDC_TUNE_APPLY,       IDC_TUNE_SAVE,    IDC_TUNE_CLOSE,
};

namespace {

const int32_t MARGIN = 8;
const int32_t TOP = 34;  // below the title strip
const int32_t GAP = 4;
// The column is wider where there is room, so that the chart keeps most of a small screen.
const int32_t COLUMN_WIDTH = 150;
const int32_t WIDE_COLUMN_WIDTH = 164;
const int32_t WIDE_FROM = 600;
const int32_t ROWS = 8;
const int32_t ROW_HEIGHT_MIN = 22;
const int32_t ROW_HEIGHT_MAX = 30;
const int32_t COMBO_PERCENT = 44;  // of the column, for the lengths beside Stress and the voltage
const int32_t CHART_PERCENT = 45;  // of the height below the title strip
const int32_t PROGRESS_HEIGHT = 46;

RECT rect_at(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return {x, y, x + width, y + height};
}

}  // namespace

SIZE tune_popup_size(int32_t main_width, int32_t main_height)
{
    SIZE size;
    size.cx = min_int(TUNE_WIDTH_MAX, main_width - POPUP_SPARE_WIDTH);
    size.cy = min_int(TUNE_HEIGHT_MAX, main_height - POPUP_SPARE_HEIGHT);
    return size;
}

TuneLayout compute_tune_layout(int32_t width, int32_t height)
{
    TuneLayout l;
    int32_t bottom = height - MARGIN;
    int32_t column_width = width >= WIDE_FROM ? WIDE_COLUMN_WIDTH : COLUMN_WIDTH;
    int32_t column_x = width - MARGIN - column_width;
    int32_t left_right = column_x - MARGIN;

    int32_t chart_bottom = TOP + ((bottom - TOP) * CHART_PERCENT) / 100;
    l.chart = {MARGIN, TOP, left_right, chart_bottom};
    l.progress = rect_at(MARGIN, chart_bottom + GAP, left_right - MARGIN, PROGRESS_HEIGHT);
    l.list = {MARGIN, l.progress.bottom + GAP, left_right, bottom};

    int32_t row = clamp_int((bottom - TOP - (ROWS - 1) * GAP) / ROWS, ROW_HEIGHT_MIN, ROW_HEIGHT_MAX);
    int32_t combo = (column_width * COMBO_PERCENT) / 100;
    int32_t beside = column_width - combo - GAP;
    // The first two rows are each a combo box and what it belongs to; every other row is a button.
    l.controls[TUNE_STRESS_LENGTH] = rect_at(column_x, TOP, combo, row);
    l.controls[TUNE_STRESS] = rect_at(column_x + combo + GAP, TOP, beside, row);
    int32_t y = TOP + row + GAP;
    l.controls[TUNE_STEP_LENGTH] = rect_at(column_x, y, combo, row);
    l.controls[TUNE_VOLTAGE] = rect_at(column_x + combo + GAP, y, beside, row);
    for (int32_t c = TUNE_FASTEST; c < TUNE_CONTROL_COUNT; ++c) {
        y += row + GAP;
        l.controls[c] = rect_at(column_x, y, column_width, row);
    }
    return l;
}
