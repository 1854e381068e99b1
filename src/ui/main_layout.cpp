/*
 * Divides the main window into a fixed-width column on the right, for the header and buttons, and
 * a flexible area on the left, for the profile row, the status panel and the slider rows.
 * compute_main_layout is arithmetic alone and touches no window; layout_main_window feeds it the
 * current client size and moves the children to the result. main_window_placement separately
 * decides the window's own style and rectangle from the screen and its work area.
 */
#include "ui/main_layout.h"
#include "base/integers.h"

namespace {

const int32_t LARGE_FRAME = 4;  // the double 3-D frame of the popup
const int32_t SMALL_BOTTOM_MARGIN = 10;
const int32_t MARGIN = 6;          // around and between the children
const int32_t COLUMN_WIDTH = 124;  // header and buttons
const int32_t HEADER_HEIGHT = 40;
const int32_t BUTTON_GAP = 5;
const int32_t BUTTON_HEIGHT_MIN = 24;
const int32_t BUTTON_HEIGHT_MAX = 42;
const int32_t CLOSE_GAP = 6;    // sets Close apart from the others
const int32_t ROW_HEIGHT = 24;  // the PROFILE label and the combo box's selection row
const int32_t LABEL_WIDTH = 78;
const int32_t COMBO_OFFSET = 82;
const int32_t COMBO_LIST_HEIGHT = 160;
const int32_t STATUS_HEIGHT = 92;
const int32_t SLIDER_ROW_GAP = 3;
const int32_t SLIDER_ROW_MIN = 38;
const int32_t SLIDER_ROW_MAX = 56;
const int32_t SLIDER_HEIGHT = 38;
const int32_t CARD_WIDTH = 156;
const int32_t SLIDER_OFFSET = 164;

const int32_t LARGE_SCREEN_WIDTH = 800;
const int32_t LARGE_SCREEN_HEIGHT = 480;
const int32_t POPUP_WIDTH = 640;
const int32_t POPUP_HEIGHT = 320;

Placement place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Placement p = {x, y, width, height};
    return p;
}

// A child that does not exist yet is skipped, so the layout can run before all of them are made.
void move_child(HWND child, const Placement& p)
{
    if (child != nullptr)
        MoveWindow(child, p.x, p.y, p.width, p.height, TRUE);
}

}  // namespace

// Works inward from the edges: a large 640 x 320 client has its contents between 10 and 630 across
// and 10 and 310 down, which puts the right column at x 506.
MainLayout compute_main_layout(int32_t width, int32_t height, bool large)
{
    MainLayout layout;
    int32_t frame = large ? LARGE_FRAME : 0;
    int32_t extra_bottom = large ? 0 : SMALL_BOTTOM_MARGIN;
    int32_t left = frame + MARGIN;
    int32_t top = frame + MARGIN;
    int32_t right = width - frame - MARGIN;
    int32_t bottom = height - frame - MARGIN - extra_bottom;

    int32_t column_x = right - COLUMN_WIDTH;
    layout.header = place(column_x, top, COLUMN_WIDTH, HEADER_HEIGHT);
    int32_t y = top + HEADER_HEIGHT + MARGIN;
    // The gaps are taken off first and the rest is shared equally, rounded down. The minimum wins
    // over fitting, so in a very low client the column can reach below bottom.
    int32_t button_height =
        clamp_int((bottom - y - (BUTTON_COUNT - 1) * BUTTON_GAP - CLOSE_GAP) / BUTTON_COUNT,
                  BUTTON_HEIGHT_MIN, BUTTON_HEIGHT_MAX);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (i == CLOSE_BUTTON)
            y += CLOSE_GAP;
        layout.buttons[i] = place(column_x, y, COLUMN_WIDTH, button_height);
        y += button_height + BUTTON_GAP;
    }

    // What the column leaves over: 506 - 6 - 10 = 490 in the 640-pixel popup.
    int32_t content_width = column_x - MARGIN - left;
    layout.profile_label = place(left, top, LABEL_WIDTH, ROW_HEIGHT);
    // A combo box's window height includes its dropped list, so the list's height is added to the
    // visible row.
    layout.profile_combo =
        place(left + COMBO_OFFSET, top, content_width - COMBO_OFFSET, ROW_HEIGHT + COMBO_LIST_HEIGHT);
    int32_t status_y = top + ROW_HEIGHT + MARGIN;
    layout.status = place(left, status_y, content_width, STATUS_HEIGHT);

    y = status_y + STATUS_HEIGHT + MARGIN;
    // The rows share the height below the status panel in the same way as the buttons.
    int32_t row_height = clamp_int((bottom - y - (SLIDER_COUNT - 1) * SLIDER_ROW_GAP) / SLIDER_COUNT,
                                   SLIDER_ROW_MIN, SLIDER_ROW_MAX);
    int32_t slider_height = min_int(row_height, SLIDER_HEIGHT);
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        layout.cards[i] = place(left, y, CARD_WIDTH, row_height);
        // Centres the slider beside its card: a row of 56 with a slider of 38 moves it down by 9.
        layout.sliders[i] = place(left + SLIDER_OFFSET, y + (row_height - slider_height) / 2,
                                  content_width - SLIDER_OFFSET, slider_height);
        y += row_height + SLIDER_ROW_GAP;
    }
    return layout;
}

void layout_main_window()
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(main_window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    MainLayout layout = compute_main_layout(client.right, client.bottom, large_screen);
    move_child(header_panel, layout.header);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        move_child(buttons[i], layout.buttons[i]);
    move_child(profile_label, layout.profile_label);
    move_child(profile_combo, layout.profile_combo);
    // The selection field's height (index -1), so that it fills the 24-pixel row.
    SendMessageW(profile_combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), COMBO_ITEM_HEIGHT);
    move_child(status_panel, layout.status);
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        move_child(cards[i], layout.cards[i]);
        move_child(sliders[i], layout.sliders[i]);
    }
}

WindowPlacement main_window_placement(int32_t screen_width, int32_t screen_height, const RECT* work_area)
{
    RECT area = {0, 0, screen_width, screen_height};
    if (work_area != nullptr)
        area = *work_area;
    int32_t area_width = area.right - area.left;
    int32_t area_height = area.bottom - area.top;
    WindowPlacement p;
    // The whole screen decides the size class, not the work area, so a taskbar cannot turn a large
    // screen into a small one.
    p.large = screen_width >= LARGE_SCREEN_WIDTH && screen_height >= LARGE_SCREEN_HEIGHT;
    if (p.large) {
        p.ex_style = WS_EX_TOPMOST;
        p.style = WS_POPUP | WS_VISIBLE;
        // Adding the area's origin keeps the popup centred when the work area does not start at
        // (0, 0). A work area of 1024 x 740 at the origin gives the position (192, 210).
        p.window = place(area.left + (area_width - POPUP_WIDTH) / 2,
                         area.top + (area_height - POPUP_HEIGHT) / 2, POPUP_WIDTH, POPUP_HEIGHT);
    } else {
        // No caption and no border: the handheld's whole work area.
        p.ex_style = 0;
        p.style = WS_VISIBLE;
        p.window = place(area.left, area.top, area_width, area_height);
    }
    return p;
}
