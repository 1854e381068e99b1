// The owner-drawn buttons in their states, painted into memory device contexts.
#include "ui_fixture.h"
#include "ui/buttons.h"
#include "ui/control_ids.h"
#include "ui/draw.h"

namespace {

const int32_t W = 124, H = 37;
const COLORREF GREEN = RGB(0x28, 0xA0, 0x3C);

// No window or real button is involved: each test fills in a DRAWITEMSTRUCT by hand, lets
// draw_owner_button paint it into a Canvas and reads the pixels back.
class Buttons : public testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body.
    void SetUp() override { ASSERT_TRUE(ensure_window_classes()); }
    // With a null override the caption comes from the control id; otherwise the given text takes
    // its place.
    void paint(Canvas* c, int id, UINT state, const wchar_t* override = nullptr)
    {
        DRAWITEMSTRUCT item;
        // Fields not set below stay zero, the window handle among them, so the painting has only
        // the id, state, device context and rectangle to go by.
        ZeroMemory(&item, sizeof item);
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(id);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hDC = c->dc();
        item.rcItem = {0, 0, W, H};
        draw_owner_button(item, override);
        // GDI may batch drawing calls, so they must be completed before pixels are read.
        GdiFlush();
    }
    // Leaves out the two-pixel edge on each side, whose highlight and shadow colours could
    // otherwise be counted as caption. What remains is 120 by 33 pixels.
    static RECT inner() { return {2, 2, W - 2, H - 2}; }
};

// Each button as it is painted, pixel for pixel: its face, its raised edge and its caption centred
// in its colour and font.
TEST_F(Buttons, EachIdHasItsLook)
{
    // The last row is an id with no look of its own, which falls back to the system button face
    // and an empty caption.
    const struct {
        int id;
        const wchar_t* caption;
        COLORREF face, text;
        HFONT font;
    } looks[] = {
        {IDC_REFRESH, L"Refresh", RGB(0xC8, 0xDE, 0xF8), BLACK, font_13b},
        {IDC_DEFAULT, L"Default", RGB(0xF8, 0xE2, 0xBC), BLACK, font_13b},
        {IDC_APPLY, L"Apply", GREEN, WHITE, font_16b},
        {IDC_SAVE, L"Save", RGB(0xD6, 0xEE, 0xC8), BLACK, font_13b},
        {IDC_BENCHMARK, L"Benchmark", RGB(0xE0, 0xCE, 0xF4), BLACK, font_13b},
        {IDC_CLOSE, L"Close", RGB(0xF6, 0xC8, 0xC8), BLACK, font_13b},
        {IDC_SAVE_OK, L"OK", GREEN, WHITE, font_13b},
        {IDC_SAVE_CANCEL, L"Cancel", RGB(0xF6, 0xC8, 0xC8), BLACK, font_13b},
        {IDC_BENCH_OK, L"OK", GREEN, WHITE, font_16b},
        {999, L"", GetSysColor(COLOR_BTNFACE), BLACK, font_13b},
    };
    const RECT all = {0, 0, W, H};
    for (const auto& look : looks) {
        Canvas painted(W, H), expected(W, H);
        paint(&painted, look.id, 0);
        // The expected picture is built with the drawing helpers, not loaded from a stored image,
        // so it follows the system colours and fonts of the machine running the test.
        fill_solid(expected.dc(), all, look.face);
        draw_raised(expected.dc(), all);
        draw_text_centred(expected.dc(), look.font, look.text, all, look.caption);
        GdiFlush();
        // Counting the differences gives one failure per button, where a check on each pixel could
        // give up to 4588.
        int32_t differ = 0;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                differ += painted.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differ, 0) << look.id;
    }
}

TEST_F(Buttons, NormalPressedDisabledFocused)
{
    Canvas normal(W, H), pressed(W, H), disabled(W, H), disabled_focused(W, H), focused(W, H),
        pressed_focused(W, H);
    paint(&normal, IDC_APPLY, 0);
    paint(&pressed, IDC_APPLY, ODS_SELECTED);
    paint(&disabled, IDC_APPLY, ODS_DISABLED);
    paint(&disabled_focused, IDC_APPLY, ODS_DISABLED | ODS_FOCUS);
    paint(&focused, IDC_APPLY, ODS_FOCUS);
    paint(&pressed_focused, IDC_APPLY, ODS_SELECTED | ODS_FOCUS);

    // Normal: the green face, a raised edge (light top-left, dark bottom-right), white caption.
    EXPECT_EQ(normal.pixel(6, 6), GREEN);
    EXPECT_NE(normal.pixel(0, 0), normal.pixel(W - 1, H - 1));
    EXPECT_EQ(normal.pixel(W - 1, H - 1), GetSysColor(COLOR_3DDKSHADOW));
    // The box around the white caption pixels is kept as the reference for the one-pixel shift of
    // the pressed caption.
    RECT caption = normal.bounds(WHITE, inner());
    EXPECT_GT(caption.right - caption.left, 20);
    EXPECT_EQ(normal.count(GetSysColor(COLOR_GRAYTEXT), inner()), 0);

    // Pressed: a sunken edge and the caption one pixel right and down.
    EXPECT_EQ(pressed.pixel(0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(pressed.pixel(W - 1, H - 1), GetSysColor(COLOR_3DHILIGHT));
    RECT moved = pressed.bounds(WHITE, inner());
    EXPECT_EQ(moved.left, caption.left + 1);
    EXPECT_EQ(moved.top, caption.top + 1);

    // Disabled: the face colour, an embossed grey caption with its highlight one pixel down-right.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(disabled.pixel(6, 6), face);
    EXPECT_EQ(disabled.count(GREEN), 0);
    Canvas embossed(W, H);
    RECT all = {0, 0, W, H}, shifted = {1, 1, W + 1, H + 1};
    fill_solid(embossed.dc(), all, face);
    draw_raised(embossed.dc(), all);
    // The highlight goes first, into the rectangle shifted by one, so that the grey text covers it
    // where they overlap. The other order would give different pixels.
    draw_text_centred(embossed.dc(), font_16b, GetSysColor(COLOR_BTNHIGHLIGHT), shifted, L"Apply");
    draw_text_centred(embossed.dc(), font_16b, GetSysColor(COLOR_GRAYTEXT), all, L"Apply");
    // Makes sure a grey caption is really there, since the comparison below would also pass if
    // both pictures lacked one.
    EXPECT_GT(disabled.count(GetSysColor(COLOR_GRAYTEXT), inner()), 10);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            ASSERT_EQ(disabled.pixel(x, y), embossed.pixel(x, y)) << x << ", " << y;
    // ...and no focus rectangle, even with the focus.
    EXPECT_EQ(disabled_focused.count(face), disabled.count(face));

    // Focused: the dotted rectangle 4 pixels inside; it does not move when pressed.
    int32_t changed = 0, changed_pressed = 0;
    // Scans row 4 from x 4 to 119, 116 pixels. A dotted line changes only part of them, so the
    // limit of 20 is a loose one.
    for (int32_t x = 4; x < W - 4; ++x) {
        changed += focused.pixel(x, 4) != normal.pixel(x, 4);
        // The pressed pictures are compared with each other, so the shifted caption and sunken
        // edge cancel out and only the focus rectangle is counted.
        changed_pressed += pressed_focused.pixel(x, 4) != pressed.pixel(x, 4);
    }
    EXPECT_GT(changed, 20);
    EXPECT_GT(changed_pressed, 20);
    // Row 3 is unchanged, so the rectangle starts no higher than row 4.
    EXPECT_EQ(focused.pixel(W / 2, 3), normal.pixel(W / 2, 3));
}

TEST_F(Buttons, CaptionsFontsAndOverride)
{
    Canvas unknown(W, H), dialog_ok(W, H), bench_ok(W, H), running(W, H);
    paint(&unknown, 999, 0);
    // Every one of the 120 x 33 = 3960 inner pixels has the face colour, so no caption was drawn.
    EXPECT_EQ(unknown.count(GetSysColor(COLOR_BTNFACE), inner()), (W - 4) * (H - 4)) << "an empty face";
    paint(&dialog_ok, IDC_SAVE_OK, 0);
    paint(&bench_ok, IDC_BENCH_OK, 0);
    // Both buttons say OK, so a difference in height can only come from the font.
    RECT small = dialog_ok.bounds(WHITE, inner());
    RECT large = bench_ok.bounds(WHITE, inner());
    EXPECT_LT(small.bottom - small.top, large.bottom - large.top) << "the dialog's OK is in font_13b";
    // The override changes the caption alone; the face and the larger font still follow the id.
    paint(&running, IDC_BENCH_OK, 0, L"Running...");
    EXPECT_EQ(running.pixel(6, 6), GREEN);
    RECT text = running.bounds(WHITE, inner());
    EXPECT_GT(text.right - text.left, large.right - large.left);
    Canvas expected(W, H);
    // No edge is drawn here, because only the caption's left end inside the inner area is
    // compared. It matches only if font and centring agree.
    fill_solid(expected.dc(), {0, 0, W, H}, GREEN);
    draw_text_centred(expected.dc(), font_16b, WHITE, {0, 0, W, H}, L"Running...");
    EXPECT_EQ(expected.bounds(WHITE, inner()).left, text.left);
}

}  // namespace
