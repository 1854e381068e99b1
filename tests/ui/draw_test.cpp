// The drawing toolkit on memory device contexts: colours, gradient bands, the double buffer,
// the badge, the title strip, and the font every text operation leaves selected.
#include "ui_fixture.h"
#include <vector>
#include "ui/draw.h"

namespace {

class Draw : public testing::Test {
protected:
    // ASSERT_TRUE is a fatal failure, and googletest does not run a test's body after one in
    // SetUp, so no test here draws without the window classes.
    void SetUp() override { ASSERT_TRUE(ensure_window_classes()); }
};

// The x offsets where the colour changes along the canvas's top row, the left edge first.
std::vector<int32_t> band_edges(const Canvas& c, int32_t width)
{
    // Both ends are in the list, so n bands give n + 1 entries and even a canvas one pixel wide
    // gives {0, 1}. Two neighbouring bands of the same colour would count as one.
    std::vector<int32_t> edges = {0};
    for (int32_t x = 1; x < width; ++x)
        if (c.pixel(x, 0) != c.pixel(x - 1, 0))
            edges.push_back(x);
    edges.push_back(width);
    return edges;
}

TEST_F(Draw, BlendTruncatesTowardZero)
{
    // A quarter of the way, channel by channel: red 40 + 160 / 4 = 80, green 120 + 105 / 4 = 146
    // (26.25 loses its fraction), blue 210 + 40 / 4 = 220.
    EXPECT_EQ(blend_colour(RGB(0x28, 0x78, 0xD2), RGB(0xC8, 0xE1, 0xFA), 1, 4), RGB(0x50, 0x92, 0xDC));
    // A falling channel tells truncation from rounding down: -100 / 3 is -33, so 200 becomes 167
    // (0xA7), where rounding down would give 166.
    EXPECT_EQ(blend_colour(RGB(0xC8, 0, 0), RGB(0x64, 0, 0), 1, 3), RGB(0xA7, 0, 0));
    const COLORREF a = RGB(10, 200, 30), b = RGB(250, 0, 130);
    EXPECT_EQ(blend_colour(a, b, 0, 7), a);
    EXPECT_EQ(blend_colour(a, b, 7, 7), b);
    EXPECT_EQ(blend_colour(0xFF000000 | a, b, 0, 1) >> 24, 0u) << "the top byte is always 0";
}

TEST_F(Draw, GradientBands)
{
    // The red channel climbs 240 levels, about 5 for each of 47 steps, so adjacent bands of an
    // even ramp differ and band_edges can tell them apart.
    const COLORREF from = RGB(0, 0, 0), to = RGB(0xF0, 0x60, 0x30);
    const COLORREF untouched = RGB(1, 2, 3);
    struct {
        int32_t width;
        size_t bands;
    } widths[] = {{1, 1}, {2, 2}, {47, 47}, {48, 48}, {49, 48}, {100, 48}, {414, 48}, {1000, 48}};
    // The number of bands is the width in pixels up to 48 and stays 48 beyond it. The widths 47,
    // 48 and 49 stand on both sides of that limit.
    for (const auto& w : widths) {
        Canvas c(w.width, 4, untouched);
        fill_gradient(c.dc(), {0, 0, w.width, 4}, from, to);
        std::vector<int32_t> edges = band_edges(c, w.width);
        EXPECT_EQ(edges.size() - 1, w.bands) << "width " << w.width;
        EXPECT_EQ(c.pixel(0, 0), from) << "the first band is the start colour";
        // A single column is one band, which has the start colour, so there is no end colour to
        // look for.
        if (w.width > 1) {
            EXPECT_EQ(c.pixel(w.width - 1, 3), to) << "the last band is the end colour";
        }
        if (w.width == 49) {
            EXPECT_EQ(edges[47] - edges[46], 1);
            EXPECT_EQ(edges[48] - edges[47], 2) << "width 49: 47 bands of one pixel and a last of two";
        }
        if (w.width == 100) {
            // Edge k lies at k * 100 / 48 without its fraction: edge 11 is 1100 / 48 = 22 and edge
            // 12 is exactly 25, which makes that band three pixels wide instead of two.
            const std::vector<int32_t> first = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 27};
            EXPECT_EQ(std::vector<int32_t>(edges.begin(), edges.begin() + 14), first);
            const std::vector<int32_t> last = {93, 95, 97, 100};
            EXPECT_EQ(std::vector<int32_t>(edges.end() - 4, edges.end()), last);
        }
    }
    // Nothing at all for an empty or inverted rectangle.
    Canvas c(10, 4, untouched);
    fill_gradient(c.dc(), {5, 0, 5, 4}, from, to);
    fill_gradient(c.dc(), {8, 0, 3, 4}, from, to);
    // All 10 x 4 pixels keep their colour, so neither call drew even a single column.
    EXPECT_EQ(c.count(untouched), 40);
    // A rectangle that starts right of 0 keeps its bands inside it.
    fill_gradient(c.dc(), {3, 1, 7, 3}, from, to);
    // The rectangle is four pixels wide, so it has four bands of one pixel, at x 3 to 6; rows 1
    // and 2 are filled.
    EXPECT_EQ(c.pixel(3, 1), from);
    EXPECT_EQ(c.pixel(6, 2), to);
    EXPECT_EQ(c.pixel(2, 1), untouched);
    EXPECT_EQ(c.pixel(7, 1), untouched);
    EXPECT_EQ(c.pixel(4, 0), untouched);
}

TEST_F(Draw, FillsAndBadge)
{
    Canvas c(60, 30, WHITE);
    fill_solid_ltrb(c.dc(), 2, 3, 12, 8, RGB(9, 8, 7));
    EXPECT_EQ(c.bounds(RGB(9, 8, 7)).left, 2);
    EXPECT_EQ(c.bounds(RGB(9, 8, 7)).bottom, 8) << "right and bottom are exclusive";
    // 10 columns by 5 rows.
    EXPECT_EQ(c.count(RGB(9, 8, 7)), 50);

    Canvas b(120, 30);
    const RECT r = {10, 4, 110, 26};
    draw_badge(b.dc(), r, RGB(0xD7, 0, 0), L"OUT OF SPEC");
    EXPECT_EQ(b.pixel(13, 15), RGB(0xD7, 0, 0)) << "face inside the two-pixel edge";
    EXPECT_GT(b.count(WHITE, {12, 6, 108, 24}), 20) << "a white label";
    // The search area is the badge less three pixels on each side, which keeps its edge out of the
    // label's bounds. The badge's middle is (10 + 110) / 2 = 60; the tolerance leaves room for the
    // blank space beside the glyphs and for the integer division.
    RECT label = b.bounds(WHITE, {13, 7, 107, 23});
    EXPECT_NEAR((label.left + label.right) / 2, 60, 2) << "centred";
    // This canvas was made without a fill colour, so the expected value is the one it starts with.
    EXPECT_EQ(b.pixel(9, 15), RGB(0x12, 0x34, 0x56)) << "nothing outside the rectangle";
}

TEST_F(Draw, OffscreenBufferCopiesOnlyItsArea)
{
    Canvas screen(50, 40, WHITE);
    OffscreenBuffer buffer;
    begin_offscreen(&buffer, screen.dc(), {10, 5, 30, 25});
    // The painter draws its whole area in client coordinates.
    fill_solid_ltrb(buffer.mem_dc, 0, 0, 50, 40, RGB(0, 0, 0xFF));
    // The one red pixel is at the paint area's top-left corner in client coordinates. It reaches
    // the screen at (10, 5) only if the buffer's origin is shifted by the area's corner.
    fill_solid_ltrb(buffer.mem_dc, 10, 5, 11, 6, RGB(0xFF, 0, 0));
    end_offscreen(&buffer, screen.dc());
    EXPECT_EQ(screen.bounds(RGB(0, 0, 0xFF)).left, 10);
    // The area is 20 x 20: 399 blue pixels and the red one, although the fill covered 50 x 40.
    EXPECT_EQ(screen.count(RGB(0, 0, 0xFF)) + screen.count(RGB(0xFF, 0, 0)), 400);
    EXPECT_EQ(screen.pixel(10, 5), RGB(0xFF, 0, 0)) << "client coordinates inside the buffer";

    // An empty paint rectangle still makes a 1 x 1 buffer and copies nothing.
    begin_offscreen(&buffer, screen.dc(), {20, 20, 20, 20});
    EXPECT_NE(buffer.bitmap, (HBITMAP) nullptr);
    BITMAP info;
    GetObjectW(buffer.bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    fill_solid_ltrb(buffer.mem_dc, 0, 0, 50, 40, RGB(0, 0xFF, 0));
    end_offscreen(&buffer, screen.dc());
    EXPECT_EQ(screen.count(RGB(0, 0xFF, 0)), 0);
}

TEST_F(Draw, TextOperationsGiveTheOldFontBack)
{
    Canvas c(200, 40, WHITE);
    // No operation below draws or measures with this font, so one that left its own font selected
    // would be noticed.
    HFONT before = font_27b;
    SelectObject(c.dc(), before);
    const COLORREF blue = RGB(0, 0, 0xC0);
    RECT r = {0, 0, 200, 40};
    int32_t h = 0, a = 0;

    draw_text_at(c.dc(), font_13b, blue, 1, 1, L"Apply & go");
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)before);
    EXPECT_EQ(GetTextColor(c.dc()), blue) << "the colour last used stays";
    EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT);
    draw_text_right(c.dc(), font_11, RGB(1, 1, 1), 190, 2, L"x");
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)before);
    draw_text_centred(c.dc(), font_16b, RGB(2, 2, 2), r, L"&OK");
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)before);
    EXPECT_GT(text_width(c.dc(), font_21b, L"SPDSET"), text_width(c.dc(), font_11, L"SPDSET"));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)before);
    text_metrics(c.dc(), font_21b, &h, &a);
    EXPECT_GT(h, a);
    EXPECT_GT(a, 0);
    // Both results may be declined with null pointers, and the font must still come back.
    text_metrics(c.dc(), font_13, nullptr, nullptr);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), (HGDIOBJ)before);
    // An ampersand is drawn, not taken as a mnemonic prefix.
    Canvas with(200, 40, WHITE), without(200, 40, WHITE);
    draw_text_centred(with.dc(), font_16b, BLACK, r, L"&OK");
    draw_text_centred(without.dc(), font_16b, BLACK, r, L"OK");
    EXPECT_GT(with.count(BLACK), without.count(BLACK));
}

// A painter's run of text operations draws what the single operations draw, one after another,
// measures as they measure without selecting anything into the context, and gives the context
// its font back when it ends; a font that was never made draws in the
// context's own font, as a single operation does, even after the run used another.
TEST_F(Draw, TextRunDrawsAsTheSingleOperations)
{
    const COLORREF blue = RGB(0, 0, 0xC0), red = RGB(0xC0, 0, 0);
    const RECT box = {0, 30, 240, 60};
    Canvas singles(240, 60, WHITE), run(240, 60, WHITE);
    // Both contexts start with the same font, because the text drawn with a null font takes the
    // context's own.
    for (const Canvas* c : {&singles, &run})
        SelectObject(c->dc(), font_27b);

    draw_text_at(singles.dc(), font_13b, blue, 2, 1, L"CPUFRAC");
    draw_text_right(singles.dc(), font_11, red, 236, 3, L"spec 19-35");
    draw_text_at(singles.dc(), nullptr, blue, 2, 20, L"own font");
    draw_text_centred(singles.dc(), font_16b, red, box, L"&OK");
    int32_t width_single = text_width(singles.dc(), font_11, L"spec 19-35");
    {
        // The inner block ends the run before the checks below it, which expect the context's font
        // to be back.
        TextRun text(run.dc());
        text.draw_at(font_13b, blue, 2, 1, L"CPUFRAC");
        text.draw_right(font_11, red, 236, 3, L"spec 19-35");
        text.draw_at(nullptr, blue, 2, 20, L"own font");
        text.draw_centred(font_16b, red, box, L"&OK");
        EXPECT_EQ(text.width(font_11, L"spec 19-35"), width_single);
        int32_t h = 0, a = 0, h_single = 0, a_single = 0;
        // Measuring with font_11 and font_21b comes after the last drawing on purpose: font_16b
        // must still be the selected font afterwards.
        text.metrics(font_21b, &h, &a);
        text_metrics(singles.dc(), font_21b, &h_single, &a_single);
        EXPECT_EQ(h, h_single);
        EXPECT_EQ(a, a_single);
        // The set's fonts are measured where they are kept selected: the last font drawn stays.
        EXPECT_EQ(GetCurrentObject(run.dc(), OBJ_FONT), (HGDIOBJ)font_16b) << "kept until the run ends";
    }
    EXPECT_EQ(GetCurrentObject(run.dc(), OBJ_FONT), (HGDIOBJ)font_27b);
    // Ending the run restores the font but not the text colour, which stays that of the last text
    // drawn.
    EXPECT_EQ(GetTextColor(run.dc()), red);
    // The fatal assertion stops at the first differing pixel instead of reporting up to 14400 of
    // them.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 240; ++x)
            ASSERT_EQ(run.pixel(x, y), singles.pixel(x, y)) << x << ", " << y;
}

TEST_F(Draw, FontSetFromTheSystemFont)
{
    LOGFONTW system;
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    const struct {
        HFONT font;
        LONG height, weight;
    } set[] = {{font_11, 11, 400},  {font_11b, 11, 700}, {font_13, 13, 400}, {font_13b, 13, 700},
               {font_16b, 16, 700}, {font_21b, 21, 700}, {font_27b, 27, 700}};
    for (const auto& f : set) {
        LOGFONTW lf;
        // GetObjectW returns the number of bytes it stored, so a font that was not made stops the
        // test before lf is read.
        ASSERT_EQ(GetObjectW(f.font, sizeof lf, &lf), (int)sizeof lf);
        // A negative lfHeight asks for the character height, without internal leading; a positive
        // one would ask for the cell height.
        EXPECT_EQ(lf.lfHeight, -f.height);
        EXPECT_EQ(lf.lfWeight, f.weight);
        EXPECT_STREQ(lf.lfFaceName, system.lfFaceName);
    }
    HFONT mono = create_mono_font(13);
    LOGFONTW lf;
    GetObjectW(mono, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfPitchAndFamily, FF_MODERN | FIXED_PITCH);
    EXPECT_STREQ(lf.lfFaceName, L"Courier New");
    // The caller owns the font that create_mono_font returns and has to delete it.
    DeleteObject(mono);
}

TEST_F(Draw, TitleStrip)
{
    Canvas c(420, 186);
    RECT client = c.rect();
    draw_title_strip(c.dc(), client, L"SAVE PROFILE");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(c.pixel(200, 100), face);
    EXPECT_EQ(c.pixel(2, 15), face) << "the strip starts at x 3";
    EXPECT_EQ(c.pixel(417, 15), face) << "and ends before x 417";
    // Inside its sunken edge: band 0 (x 3 to 10) dark, the last band (x 408 to 416) light.
    EXPECT_EQ(c.pixel(6, 20), TITLE_DARK);
    // The strip is 414 pixels wide, so its last band starts at 3 + 47 * 414 / 48 = 408. x 413 is
    // in that band and still left of the two-pixel edge at 415.
    EXPECT_EQ(c.pixel(413, 20), TITLE_LIGHT);
    // The strip covers y 3 to 28, so row 30 is already below it.
    EXPECT_EQ(c.pixel(200, 30), face) << "26 pixels high";
    EXPECT_NE(c.pixel(3, 3), TITLE_DARK) << "the strip's edge";
    EXPECT_NE(c.pixel(0, 0), face) << "the raised outer frame";
    EXPECT_NE(c.pixel(419, 185), face);
    // The search area is the strip without its two-pixel edge, so white pixels of the edge cannot
    // pass for the title.
    RECT title = c.bounds(WHITE, {5, 5, 415, 27});
    EXPECT_GE(title.left, 12);
    EXPECT_LE(title.left, 14);
    EXPECT_GE(title.top, 6);
}

}  // namespace
