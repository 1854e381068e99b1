// The panels' painters on memory device contexts, for the window states that change what they
// show: colours, badges in their order and places, texts, and what is left out.
#include "ui_fixture.h"
#include <vector>
#include "clock/clock_format.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

// Paints the panels into off-screen canvases and compares the pixels with text, badges and colours
// drawn or named by the tests. The painters take no settings as arguments: they read shared
// globals such as ui_settings, hw_settings, hw_valid and status_text, so a test sets these first
// and paints afterwards. The fixture puts the globals back to a factory state before a test runs.
// Places that depend on a font are worked out from its measured height and ascent, so the
// expectations follow the fonts of the machine.
const COLORREF DARK_FACE = RGB(0x08, 0x10, 0x1E);
const COLORREF RED = RGB(0xD7, 0x00, 0x00);
const COLORREF AMBER = RGB(0xE1, 0x87, 0x00);
const COLORREF CARD_BLUE = RGB(0x00, 0x28, 0x6E);
const COLORREF CARD_GREY = RGB(0x6E, 0x6E, 0x6E);

class Panels : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so the painters do not
        // run without the set-up this call makes.
        ASSERT_TRUE(ensure_window_classes());
        ui_settings = FACTORY_DEFAULTS;
        hw_settings = FACTORY_DEFAULTS;
        // With valid registers equal to the chosen settings nothing is pending, so a test starts
        // without badges and has to bring about the state it wants to see.
        hw_valid = true;
        status_text[0] = 0;
    }
    int32_t height(HFONT f)
    {
        // The canvas is there for its device context, which the font is measured in; its single
        // pixel is not drawn on. The metric that is not wanted is passed as nullptr.
        Canvas c(1, 1);
        int32_t h = 0;
        text_metrics(c.dc(), f, &h, nullptr);
        return h;
    }
    int32_t ascent(HFONT f)
    {
        Canvas c(1, 1);
        int32_t a = 0;
        text_metrics(c.dc(), f, nullptr, &a);
        return a;
    }
};

// One window state and what the status panel must show for it. The large figures and the badges
// follow ui, the read-back lines follow hw, so the two halves can disagree. Badges are listed from
// top to bottom, and a null fields means that the second read-back line must be blank.
struct StatusCase {
    const char* name;
    ClockSettings ui, hw;
    bool hw_valid;
    const wchar_t* mhz;
    COLORREF clock;
    const wchar_t* volts;
    COLORREF vddd;
    std::vector<std::pair<COLORREF, const wchar_t*>> badges;
    const wchar_t* now;  // the first read-back line
    const wchar_t* fields;
    COLORREF readback;
};

TEST_F(Panels, StatusPanelCases)
{
    const COLORREF GREEN = RGB(0x5A, 0xFF, 0x78), CYAN = RGB(0x6E, 0xE1, 0xFF), WARN = RGB(0xFF, 0x50, 0x50);
    const COLORREF BLUE_GREY = RGB(0x96, 0xAC, 0xCD), PINK = RGB(0xFF, 0x6E, 0x6E);
    const std::pair<COLORREF, const wchar_t*> OUT_OF_SPEC = {RED, L"OUT OF SPEC"},
                                              LOW = {AMBER, L"LOW CLOCK"}, PENDING = {AMBER, L"PENDING"};
    const ClockSettings F = FACTORY_DEFAULTS;
    // The figures can be checked against each other: 480.0 MHz at CPUFRAC 18 becomes 480 * 18 / 19
    // = 454.7 at 19, a divider of 6 gives 454.7 / 6 = 75.8, and 48/64 gives 341.1. One step of TRG
    // from 30 to 31 adds 0.025 V. In the pending row the clock takes the warning colour, not
    // amber, although it is low too, and the read-back stays blue-grey because the registers still
    // hold factory values. Unreadable registers count as pending even when both settings are
    // equal.
    const StatusCase cases[] = {
        {"factory",
         F,
         F,
         true,
         L"454.7",
         GREEN,
         L"1.550",
         CYAN,
         {},
         L"NOW  454.7 MHz  1.550 V",
         L"CPUFRAC 19   DIV_CPU 1 (int)   TRG 30",
         BLUE_GREY},
        {"cpufrac 18",
         {18, 1, 0, 30},
         {18, 1, 0, 30},
         true,
         L"480.0",
         WARN,
         L"1.550",
         CYAN,
         {OUT_OF_SPEC},
         L"NOW  480.0 MHz  1.550 V",
         L"CPUFRAC 18   DIV_CPU 1 (int)   TRG 30",
         PINK},
        {"divider 6",
         {19, 6, 0, 30},
         {19, 6, 0, 30},
         true,
         L"75.8",
         RGB(0xFF, 0xBE, 0x28),
         L"1.550",
         CYAN,
         {LOW},
         L"NOW  75.8 MHz  1.550 V",
         L"CPUFRAC 19   DIV_CPU 6 (int)   TRG 30",
         BLUE_GREY},
        {"fractional 48",
         {19, 48, 1, 30},
         {19, 48, 1, 30},
         true,
         L"341.1",
         GREEN,
         L"1.550",
         CYAN,
         {},
         L"NOW  341.1 MHz  1.550 V",
         L"CPUFRAC 19   DIV_CPU 48 (frac 48/64)   TRG 30",
         BLUE_GREY},
        {"vddd_trg 31",
         {19, 1, 0, 31},
         {19, 1, 0, 31},
         true,
         L"454.7",
         GREEN,
         L"1.575",
         WARN,
         {OUT_OF_SPEC},
         L"NOW  454.7 MHz  1.575 V",
         L"CPUFRAC 19   DIV_CPU 1 (int)   TRG 31",
         PINK},
        {"pending under the others",
         {18, 6, 0, 30},
         F,
         true,
         L"80.0",
         WARN,
         L"1.550",
         CYAN,
         {OUT_OF_SPEC, LOW, PENDING},
         L"NOW  454.7 MHz  1.550 V",
         L"CPUFRAC 19   DIV_CPU 1 (int)   TRG 30",
         BLUE_GREY},
        {"registers unreadable",
         F,
         F,
         false,
         L"454.7",
         GREEN,
         L"1.550",
         CYAN,
         {PENDING},
         L"NOW  no data - cannot read the registers",
         nullptr,
         PINK},
    };
    const int32_t w = 490, h = 92;
    // Integer division cuts the fraction off, and the places must be cut the same way: for a width
    // of 490, left_width is 343 and vddd_x is 343 * 52 / 100 = 178.
    const int32_t left_width = w * 70 / 100, vddd_x = left_width * 52 / 100;
    const int32_t y1 = 14 + height(font_27b) + 2, y2 = y1 + height(font_11);
    // Puts the small unit on the baseline of the large figure: the top of each text plus its own
    // ascent must come to the same y, so the difference of the ascents is added to the figure's
    // top of 14.
    const int32_t unit_y = 14 + ascent(font_27b) - ascent(font_16b);
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_settings = c.ui;
        hw_settings = c.hw;
        hw_valid = c.hw_valid;
        Canvas panel(w, h);
        paint_status(panel.dc(), panel.rect());
        EXPECT_EQ(panel.pixel(w / 2, h - 4), DARK_FACE);
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11b, RGB(0x78, 0xA0, 0xCD), 12, 4, L"CPU CLOCK"));
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_27b, c.clock, 12, 14, c.mhz));
        // The unit's place depends on how wide the figure came out: it starts 5 pixels after the
        // figure's end, which is 12 + 5 = 17 plus the width.
        int32_t mhz_width = text_width(panel.dc(), font_27b, c.mhz);
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_16b, c.clock, 17 + mhz_width, unit_y, L"MHz"));
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11b, RGB(0x78, 0xA0, 0xCD), vddd_x, 4, L"VDDD"));
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_27b, c.vddd, vddd_x, 14, c.volts));
        EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11b, c.readback, 12, y1, c.now));
        if (c.fields != nullptr) {
            EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11, c.readback, 12, y2, c.fields));
        } else {
            // Counting background pixels proves emptiness: the count equals the area, here 331
            // columns times the line height, if nothing at all was drawn there.
            EXPECT_EQ(panel.count(DARK_FACE, {12, y2, left_width, y2 + height(font_11)}),
                      (left_width - 12) * height(font_11))
                << "the second line stays empty";
        }
        // Badges stacked from y 5 in the right-hand column, 22 high, 3 apart, no gaps.
        const int32_t x = left_width + 6, bw = w - x - 8;
        // After the loop y is the top of the next free place, 5 with no badge and 80 after three.
        // The rest of the column must be plain background, which for three badges is 133 * (90 -
        // 80) = 1330 pixels; a badge too many would lower the count.
        int32_t y = 5;
        for (const auto& badge : c.badges) {
            EXPECT_TRUE(badge_drawn(panel, {x, y, x + bw, y + 22}, badge.first, badge.second));
            y += 25;
        }
        EXPECT_EQ(panel.count(DARK_FACE, {x, y, x + bw, h - 2}), bw * (h - 2 - y)) << "no further badge";
    }
}

TEST_F(Panels, StatusMessageAndBadgeSizes)
{
    Canvas panel(338, 92);
    lstrcpyW(status_text, L"Applied.");
    status_colour = RGB(0x6E, 0xF0, 0x82);
    // Out of specification, low and different from the factory registers set by the fixture, so
    // three badges are due at once.
    ui_settings = {18, 6, 0, 30};
    paint_status(panel.dc(), panel.rect());
    // The message goes below the two read-back lines, hence twice the height of the small font.
    const int32_t y3 = 14 + height(font_27b) + 2 + 2 * height(font_11);
    EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11b, status_colour, 12, y3, L"Applied."));
    // 338 wide: the VDDD column at x 122, badges from x 242 to 330, at y 5, 30 and 55.
    EXPECT_TRUE(text_drawn(panel, DARK_FACE, font_11b, RGB(0x78, 0xA0, 0xCD), 122, 4, L"VDDD"));
    EXPECT_TRUE(badge_drawn(panel, {242, 5, 330, 27}, RED, L"OUT OF SPEC"));
    EXPECT_TRUE(badge_drawn(panel, {242, 30, 330, 52}, AMBER, L"LOW CLOCK"));
    EXPECT_TRUE(badge_drawn(panel, {242, 55, 330, 77}, AMBER, L"PENDING"));

    // A 50-pixel panel has badges 12 pixels high.
    Canvas low(338, 50);
    // The gap of 3 stays while the badges shrink, so the second one starts at 5 + 12 + 3 = 20.
    paint_status(low.dc(), low.rect());
    EXPECT_TRUE(badge_drawn(low, {242, 5, 330, 17}, RED, L"OUT OF SPEC"));
    EXPECT_TRUE(badge_drawn(low, {242, 20, 330, 32}, AMBER, L"LOW CLOCK"));
}

// One card to paint: the settings, which card, and its three texts. The colour is that of the
// value; the title has the same colour in all rows.
struct CardCase {
    const char* name;
    ClockSettings ui;
    int32_t kind;
    const wchar_t* title;
    const wchar_t* value;
    COLORREF colour;
    const wchar_t* secondary;  // "OUT OF SPEC" is drawn in red and bold
};

TEST_F(Panels, Cards)
{
    const CardCase cases[] = {
        {"factory CPUFRAC", FACTORY_DEFAULTS, PANEL_CPUFRAC, L"CPUFRAC", L"19", CARD_BLUE, L"spec 19-35"},
        {"factory DIV_CPU", FACTORY_DEFAULTS, PANEL_DIVCPU, L"DIV_CPU", L"1", CARD_BLUE, L"int full"},
        {"factory VDDD", FACTORY_DEFAULTS, PANEL_VDDD, L"VDDD", L"1.550 V", CARD_BLUE, L"TRG 30"},
        {"cpufrac 18", {18, 1, 0, 30}, PANEL_CPUFRAC, L"CPUFRAC", L"18", RED, L"OUT OF SPEC"},
        {"divider 6", {19, 6, 0, 30}, PANEL_DIVCPU, L"DIV_CPU", L"6", AMBER, L"int ref/6"},
        {"fractional 48", {19, 48, 1, 30}, PANEL_DIVCPU, L"DIV_CPU", L"48", CARD_BLUE, L"frac 48/64"},
        {"vddd_trg 31", {19, 1, 0, 31}, PANEL_VDDD, L"VDDD", L"1.575 V", RED, L"OUT OF SPEC"},
        {"any other kind is VDDD", {19, 1, 0, 12}, 9, L"VDDD", L"1.100 V", CARD_BLUE, L"TRG 12"},
    };
    // The card's background is a system colour that can differ between machines, so it is asked
    // for and not written as a constant.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // The device's font is narrower than the desktop's: wide cards give every text room of its own.
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_settings = c.ui;
        const int32_t w = 260, h = 55;
        Canvas card(w, h);
        paint_card(card.dc(), card.rect(), c.kind);
        EXPECT_EQ(card.pixel(4, h / 2), window);
        EXPECT_NE(card.pixel(0, 0), window) << "a sunken edge";
        EXPECT_TRUE(text_drawn(card, window, font_13b, RGB(0x46, 0x46, 0x46), 8, 5, c.title));
        // The value hangs from the bottom edge, 4 pixels above it, while the title and the
        // secondary text are placed from the top.
        EXPECT_TRUE(text_drawn(card, window, font_21b, c.colour, 8, h - height(font_21b) - 4, c.value));
        if (lstrcmpW(c.secondary, L"OUT OF SPEC") == 0) {
            EXPECT_TRUE(text_drawn_right(card, window, font_11b, RED, w - 7, 7, c.secondary));
            EXPECT_EQ(card.count(CARD_GREY), 0) << "in place of the secondary text";
        } else {
            EXPECT_TRUE(text_drawn_right(card, window, font_11, CARD_GREY, w - 7, 7, c.secondary));
        }

        // Too narrow for the title, the secondary text and 24 pixels: no secondary text, but
        // "OUT OF SPEC" all the same.
        Canvas narrow(90, h);
        paint_card(narrow.dc(), narrow.rect(), c.kind);
        EXPECT_EQ(narrow.count(CARD_GREY), 0);
        if (lstrcmpW(c.secondary, L"OUT OF SPEC") == 0) {
            // The search is limited to the row of the warning because the value further down is
            // red as well and would satisfy the count by itself. In this width the warning may run
            // into the title, so a number of red pixels is asked for and not an exact picture.
            EXPECT_GT(narrow.count(RED, {0, 7, 90, 7 + height(font_11b)}), 10);
        }
    }
}

TEST_F(Panels, HeaderAndProfileLabel)
{
    Canvas header(124, 40);
    paint_header(header.dc(), header.rect());
    // 48 bands over 124 pixels: band 0 (x 0 and 1) lies under the raised edge, band 1 follows.
    EXPECT_EQ(header.pixel(2, 20), blend_colour(TITLE_DARK, TITLE_LIGHT, 1, 47));
    EXPECT_EQ(header.pixel(121, 20), TITLE_LIGHT);
    EXPECT_GT(header.count(WHITE), 50);
    EXPECT_GT(header.count(RGB(0xAA, 0xD2, 0xFF)), 5) << "the maker's name";

    Canvas label(78, 24);
    paint_profile_label(label.dc(), label.rect());
    EXPECT_EQ(label.pixel(3, 3), RGB(0xCD, 0xDC, 0xF2));
    // A reference label without an edge. The left end of the text and its number of pixels are
    // compared, which shows the same text at the same x without asking for the same border.
    Canvas expected(78, 24, RGB(0xCD, 0xDC, 0xF2));
    draw_text_centred(expected.dc(), font_13b, RGB(0x00, 0x1E, 0x5A), expected.rect(), L"PROFILE");
    RECT text = expected.bounds(RGB(0x00, 0x1E, 0x5A));
    EXPECT_EQ(label.bounds(RGB(0x00, 0x1E, 0x5A)).left, text.left);
    EXPECT_EQ(label.count(RGB(0x00, 0x1E, 0x5A)), expected.count(RGB(0x00, 0x1E, 0x5A)));
}

TEST_F(Panels, PaintersGiveTheOldFontBack)
{
    Canvas c(490, 92);
    // A known font goes in first, so a painter that leaves its own selected is noticed. Painters
    // that restore what they found carry a font left by an earlier one on to the end, which is why
    // one check after the four calls will do.
    SelectObject(c.dc(), font_27b);
    paint_status(c.dc(), c.rect());
    paint_card(c.dc(), c.rect(), PANEL_VDDD);
    paint_header(c.dc(), c.rect());
    paint_profile_label(c.dc(), c.rect());
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)font_27b);
}

}  // namespace
