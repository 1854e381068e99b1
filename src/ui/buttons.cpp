/*
 * Gives the program's owner-drawn buttons their look. on_owner_draw takes the WM_DRAWITEM data to
 * draw_owner_button, which finds caption, colours and font by control id through button_style and
 * then draws face, edge, caption and focus frame in that order, each over the last. A window may
 * replace the caption for one drawing without touching the table.
 */
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/control_ids.h"

namespace {

const int FOCUS_INSET = 4;

struct ButtonRow {
    int id;
    const wchar_t* caption;
    COLORREF face;
    COLORREF text_colour;
    // The address of the font variable, not its handle: button_style reads the handle at each
    // drawing, so the table can be set up before the fonts are created.
    HFONT* font;
};

// Looked up from the top by id, so a second row with the same id would never be reached.
const ButtonRow BUTTON_ROWS[] = {
    {IDC_REFRESH, L"Refresh", REFRESH_BLUE, BLACK, &font_13b},
    {IDC_DEFAULT, L"Default", DEFAULT_SAND, BLACK, &font_13b},
    {IDC_APPLY, L"Apply", GO_GREEN, WHITE, &font_16b},
    {IDC_SAVE, L"Save", SAVE_GREEN, BLACK, &font_13b},
    {IDC_BENCHMARK, L"Benchmark", BENCHMARK_LILAC, BLACK, &font_13b},
    {IDC_CLOSE, L"Close", STOP_PINK, BLACK, &font_13b},
    {IDC_SAVE_OK, L"OK", GO_GREEN, WHITE, &font_13b},
    {IDC_SAVE_CANCEL, L"Cancel", STOP_PINK, BLACK, &font_13b},
    {IDC_BENCH_OK, L"OK", GO_GREEN, WHITE, &font_16b},
    // The tuning window's buttons take the faces of the program's others: the stress test the
    // benchmark's, the two searches each a face of its own, Cancel and Close the pink of the
    // dialogs, the proposal's Apply and Save those of Apply and Save.
    {IDC_BENCH_TUNE, L"Tune", BENCHMARK_LILAC, BLACK, &font_16b},
    {IDC_TUNE_STRESS, L"Stress", BENCHMARK_LILAC, BLACK, &font_13b},
    {IDC_TUNE_FASTEST, L"Find fastest", REFRESH_BLUE, BLACK, &font_13b},
    {IDC_TUNE_LOWEST, L"Lowest voltage", DEFAULT_SAND, BLACK, &font_13b},
    {IDC_TUNE_CANCEL, L"Cancel", STOP_PINK, BLACK, &font_13b},
    {IDC_TUNE_APPLY, L"Apply proposal", GO_GREEN, WHITE, &font_13b},
    {IDC_TUNE_SAVE, L"Save proposal", SAVE_GREEN, BLACK, &font_13b},
    {IDC_TUNE_CLOSE, L"Close", STOP_PINK, BLACK, &font_13b},
};

RECT offset_rect(const RECT& r, int32_t by)
{
    RECT moved = {r.left + by, r.top + by, r.right + by, r.bottom + by};
    return moved;
}

}  // namespace

ButtonStyle button_style(int id)
{
    for (const ButtonRow& row : BUTTON_ROWS) {
        if (row.id == id) {
            ButtonStyle style = {row.caption, row.face, row.text_colour, *row.font};
            return style;
        }
    }
    // An id without a row still gives a usable button: blank, in the system's face colour.
    ButtonStyle plain = {L"", GetSysColor(COLOR_BTNFACE), BLACK, font_13b};
    return plain;
}

void draw_owner_button(const DRAWITEMSTRUCT& item, const wchar_t* override)
{
    ButtonStyle style = button_style(static_cast<int>(item.CtlID));
    if (override != nullptr)
        style.caption = override;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    bool disabled = (item.itemState & ODS_DISABLED) != 0;
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    bool focused = (item.itemState & ODS_FOCUS) != 0;

    // A disabled button loses its own colour, whatever its row says.
    fill_solid(dc, r, disabled ? GetSysColor(COLOR_BTNFACE) : style.face);
    if (pressed)
        draw_sunken(dc, r);
    else
        draw_raised(dc, r);

    // The caption moves one pixel down and right with the press, while face and edge keep their
    // place.
    RECT box = pressed ? offset_rect(r, 1) : r;
    TextRun text(dc);
    if (disabled) {
        // Embossed: a highlight one pixel down and right, the grey caption over it.
        text.draw_centred(style.font, GetSysColor(COLOR_BTNHIGHLIGHT), offset_rect(box, 1), style.caption);
        // Must come second: drawn first, it would be partly covered by the highlight.
        text.draw_centred(style.font, GetSysColor(COLOR_GRAYTEXT), box, style.caption);
    } else {
        text.draw_centred(style.font, style.text_colour, box, style.caption);
    }
    if (focused && !disabled) {
        // Taken from r and not from box, so the frame stays put while the button is pressed.
        RECT focus = {r.left + FOCUS_INSET, r.top + FOCUS_INSET, r.right - FOCUS_INSET,
                      r.bottom - FOCUS_INSET};
        // DrawFocusRect inverts pixels, and a second call on the same place would erase the frame;
        // the face filled anew above makes it appear at each drawing.
        DrawFocusRect(dc, &focus);
    }
}

LRESULT on_owner_draw(LPARAM lparam, const wchar_t* override)
{
    draw_owner_button(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), override);
    // Tells Windows that WM_DRAWITEM was handled; window procedures return it as it is.
    return 1;
}
