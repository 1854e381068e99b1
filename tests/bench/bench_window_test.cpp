// The benchmark popup: its painters on memory device contexts for the run's states, and its
// window procedure on a real popup: the OK button, the timer's repaints, the end of the run and
// the close rules of the handlers and the key filter.
#include "ui_fixture.h"
#include <string>
#include <utility>
#include "ui/bench_window.h"
#include "ui/benchmark.h"
#include "clock/clock_format.h"
#include "ui/buttons.h"
#include "ui/control_ids.h"
#include "ui/draw.h"
#include "ui/focus.h"

namespace {

// The tests find parts of the picture by colour, through bounds() and count(), so these must equal
// the painter's colours exactly.
const COLORREF PANEL_DARK = RGB(0x08, 0x10, 0x1E);
const COLORREF TIME_FACE = RGB(0xFF, 0xFA, 0xE1);
const COLORREF TIME_VALUE = RGB(0x6E, 0x32, 0x00);
const COLORREF VALUE_GREEN = RGB(0x5A, 0xFF, 0x78);
const COLORREF VALUE_RED = RGB(0xFF, 0x5A, 0x5A);
const COLORREF VDDD_CYAN = RGB(0x6E, 0xE1, 0xFF);
const COLORREF LABEL_BLUE = RGB(0x78, 0xA0, 0xCD);
const COLORREF NA_GREY = RGB(0xC8, 0xC8, 0xC8);
const COLORREF VERDICT_GREEN = RGB(0x00, 0x96, 0x28);
const COLORREF RED = RGB(0xD7, 0x00, 0x00);
const COLORREF DIGEST_GREEN = RGB(0x00, 0x5A, 0x00);
const COLORREF GREY_TEXT = RGB(0x3C, 0x3C, 0x3C);
const COLORREF EXCERPT_LABEL = RGB(0x00, 0x28, 0x6E);
// Indexed by the distance behind the leading cell, which has the darkest colour.
const COLORREF CELL_COLOURS[4] = {RGB(0x28, 0x78, 0xD2), RGB(0x50, 0x92, 0xDC), RGB(0x78, 0xAC, 0xE6),
                                  RGB(0xA0, 0xC6, 0xF0)};
const uint32_t START = 1000;  // the start tick the painter tests give the run

// Looked up on each call because system colours depend on the user's settings and cannot be
// constants.
COLORREF window_colour()
{
    return GetSysColor(COLOR_WINDOW);
}

COLORREF face_colour()
{
    return GetSysColor(COLOR_BTNFACE);
}

// Pixels that differ between two canvases of one size.
int32_t differing_pixels(const Canvas& a, const Canvas& b)
{
    // Only the first canvas gives the size, so the second must be at least as large.
    RECT all = a.rect();
    int32_t differ = 0;
    for (int32_t y = 0; y < all.bottom; ++y)
        for (int32_t x = 0; x < all.right; ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

// Compares all four edges and prints both rectangles on failure, which a plain true or false would
// not show.
testing::AssertionResult same_rect(const RECT& a, const RECT& b)
{
    if (EqualRect(&a, &b))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ") is not (" << b.left
           << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// Removes the two-pixel edge of a sunken box: (14, 36)-(330, 82) becomes (16, 38)-(328, 80).
RECT inner(const RECT& r)
{
    return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

// No benchmark runs here. The tests fill the global bench_run by hand and then either call the
// painter on a canvas or send messages to a real popup, both of which take their data from that
// record.
class BenchWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensure_window_classes());
        // The zeroed state is neither running nor over, which is the condition before a run. Tests
        // that need another state set it themselves.
        ZeroMemory(&bench_run, sizeof bench_run);
        close_requested = 0;
        bench_run.mono_font = create_mono_font(13);
        bench_run.start_tick = START;
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed assertion; tests that destroy the popup
        // themselves set the member to null.
        if (popup_ != nullptr)
            DestroyWindow(popup_);
        pump_messages();
        // The font is deleted only after the popup that may draw with it is gone, and before the
        // record that holds its handle is cleared.
        DeleteObject(bench_run.mono_font);
        ZeroMemory(&bench_run, sizeof bench_run);
    }
    // A finished run with a successful library call.
    void finished(uint16_t match)
    {
        // Tests that need a special case call this first and then overwrite single fields.
        bench_run.state = BENCH_OVER;
        bench_run.result = 1;
        bench_run.digest_match = match;
        bench_run.elapsed_ms = 1234;
        bench_run.settings_read = 1;
        bench_run.clock_at_start = FACTORY_DEFAULTS;
        // The digest for the mismatch also has 64 digits, so both cases give lines of the same
        // length.
        lstrcpyW(bench_run.digest_hex, match ? REFERENCE_DIGEST
                                             : L"00112233445566778899aabbccddeeff0011223344556677"
                                               L"8899aabbccddeeff");
        lstrcpyW(bench_run.head_text, L"3.14159 26535 89793 23846 26433 83279 50288 41971 69399 37510");
        lstrcpyW(bench_run.tail_text, L"84610 12648 36999 89225 69596 88159 20560 01016 55256 37567");
    }
    // The default time equals the start tick, so a running view is painted with an elapsed time of
    // zero.
    static void paint(Canvas* canvas, uint32_t now = START)
    {
        paint_bench(canvas->dc(), canvas->rect(), now);
        // GDI may hold drawing calls back in a batch; without the flush the pixels read next could
        // be those from before the painting.
        GdiFlush();
    }
    // tmHeight and tmAscent of the font.
    static POINT metrics_of(HFONT font)
    {
        Canvas c(1, 1);
        int32_t height = 0, ascent = 0;
        text_metrics(c.dc(), font, &height, &ascent);
        // The point is used only as a pair: x carries the height and y the ascent.
        return {height, ascent};
    }
    static int32_t font_height(HFONT font) { return metrics_of(font).x; }
    static int32_t font_ascent(HFONT font) { return metrics_of(font).y; }
    static int32_t width_of(HFONT font, const wchar_t* text)
    {
        Canvas c(1, 1);
        return text_width(c.dc(), font, text);
    }
    // Creates the popup, lets it paint and then declares it valid, so an update region found later
    // comes from what the test did. The handle is kept for TearDown.
    HWND open_popup(int32_t width, int32_t height)
    {
        popup_ = CreateWindowExW(WS_EX_TOPMOST, BENCH_WINDOW_CLASS, L"Benchmark", WS_POPUP | WS_VISIBLE, 0, 0,
                                 width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(popup_, (HWND) nullptr);
        UpdateWindow(popup_);
        pump_messages();
        ValidateRect(popup_, nullptr);
        return popup_;
    }
    // Returns false when nothing needs repainting. Neither the region nor the background is
    // changed by asking, so it can be called repeatedly.
    static bool update_rect(HWND window, RECT* r) { return GetUpdateRect(window, r, FALSE) != FALSE; }

    HWND popup_ = nullptr;
};

// Compares the computed layout, the painted picture and the real child windows with one set of
// numbers, because a change in only one of them would put parts in the wrong place.
TEST_F(BenchWindow, LayoutForTheTwoPopupWidths)
{
    // The numbers follow from the width. At 600 the cells start every 36 pixels from 45, so the
    // last of the 14 lies at 45 + 13 * 36 = 513 and is 34 wide, two less than the pitch. OK ends
    // 14 pixels from the right edge and 12 from the bottom, with Tune 8 pixels to its left.
    const struct {
        int32_t width, height;
        int32_t pitch, split, vddd_x;
        RECT clock_box, time_box, first_cell, last_cell, ok, tune;
    } cases[] = {
        // clang-format off
        {600, 280, 36, 334, 190, {14, 36, 330, 82}, {338, 36, 586, 82}, {45, 122, 79, 138}, {513, 122, 547, 138},
         {466, 238, 586, 268}, {338, 238, 458, 268}},
        {468, 268, 27, 260, 149, {14, 36, 256, 82}, {264, 36, 454, 82}, {45, 122, 70, 138}, {396, 122, 421, 138},
         {334, 226, 454, 256}, {206, 226, 326, 256}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        BenchLayout l = bench_layout(c.width);
        EXPECT_EQ(l.cell_pitch, c.pitch);
        EXPECT_EQ(l.split, c.split);
        EXPECT_EQ(l.vddd_x, c.vddd_x);
        EXPECT_TRUE(same_rect(l.clock_box, c.clock_box));
        EXPECT_TRUE(same_rect(l.time_box, c.time_box));
        EXPECT_TRUE(same_rect(progress_cell(c.width, 0), c.first_cell));
        EXPECT_TRUE(same_rect(progress_cell(c.width, PROGRESS_CELLS - 1), c.last_cell));
        EXPECT_TRUE(same_rect(bench_ok_rect(c.width, c.height), c.ok));
        EXPECT_TRUE(same_rect(bench_tune_rect(c.width, c.height), c.tune));

        // The painted boxes lie where the numbers say, inside their two-pixel edges.
        finished(1);
        // The dark panel and the time face are each used by one box in this view, so the bounds of
        // the colour are the inside of that box.
        Canvas canvas(c.width, c.height);
        paint(&canvas);
        EXPECT_TRUE(same_rect(canvas.bounds(PANEL_DARK), inner(c.clock_box)));
        EXPECT_TRUE(same_rect(canvas.bounds(TIME_FACE), inner(c.time_box)));

        // And the real popup puts its OK and Tune buttons there.
        HWND popup = open_popup(c.width, c.height);
        for (const auto& button :
             {std::make_pair(IDC_BENCH_OK, c.ok), std::make_pair(IDC_BENCH_TUNE, c.tune)}) {
            HWND b = GetDlgItem(popup, button.first);
            ASSERT_NE(b, (HWND) nullptr) << button.first;
            const RECT& r = button.second;
            EXPECT_EQ(child_rect(b), (ChildRect {r.left, r.top, r.right - r.left, r.bottom - r.top}));
        }
        // The next width needs a new popup, and the null below keeps TearDown from destroying this
        // one a second time.
        DestroyWindow(popup);
        popup_ = nullptr;
    }
}

TEST_F(BenchWindow, ProgressCellsMoveAndWrapEveryNineSeconds)
{
    // For each time since the start: the lit cells, darkest (d = 0) first.
    const struct {
        // The leading cell moves every 500 ms through 18 positions, although there are only 14
        // cells. At 7000 it stands at position 14, past the end, and its tail at 13, 12 and 11 is
        // still visible; at 8500 all four are past the end; at 9000 it is back at cell 0.
        uint32_t elapsed;
        // Shorter than four where the tail would lie before the first cell, as at time 0.
        std::vector<int> lit;  // cell index for d = 0, 1, 2, 3; -1 where that one is off the end
    } cases[] = {
        {0, {0}},   {499, {0}},  {1500, {3, 2, 1, 0}}, {7000, {-1, 13, 12, 11}},
        {8500, {}}, {9000, {0}}, {9499, {0}},
    };
    bench_run.state = BENCH_RUNNING;
    const int32_t w = 600, h = 280;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Canvas canvas(w, h);
        paint(&canvas, START + c.elapsed);
        // Starts with all cells unlit, so a cell left over from another position fails as surely
        // as a missing one.
        COLORREF expected[PROGRESS_CELLS];
        for (COLORREF& e : expected)
            e = window_colour();
        for (size_t d = 0; d < c.lit.size(); ++d)
            if (c.lit[d] >= 0)
                expected[c.lit[d]] = CELL_COLOURS[d];
        // The count must equal the cell's full area, so a partly filled cell fails too.
        for (int32_t i = 0; i < PROGRESS_CELLS; ++i) {
            RECT cell = progress_cell(w, i);
            EXPECT_EQ(canvas.count(expected[i], cell), (cell.right - cell.left) * (cell.bottom - cell.top))
                << "cell " << i;
        }
    }
    // At the start cell 0 alone is lit, exactly in its rectangle inside the progress box.
    Canvas start(w, h);
    paint(&start, START);
    // The search is limited to the progress box so that the same colour elsewhere in the popup
    // cannot disturb it.
    RECT box = {40, 118, 560, 142};
    EXPECT_TRUE(same_rect(start.bounds(CELL_COLOURS[0], box), {45, 122, 79, 138}));
    EXPECT_EQ(start.count(CELL_COLOURS[1], box), 0);
}

TEST_F(BenchWindow, RunningViewTextsAndSettingsBox)
{
    bench_run.state = BENCH_RUNNING;
    const int32_t w = 600, h = 280;
    // Tenths are cut off and not rounded: 999 ms shows as 0.9 and 12345 ms as 12.3.
    const struct {
        uint32_t elapsed;
        const wchar_t* text;
    } times[] = {
        {0, L"Elapsed  0.0 s"},
        {12345, L"Elapsed  12.3 s"},
        {999, L"Elapsed  0.9 s"},
    };
    for (const auto& t : times) {
        Canvas canvas(w, h);
        paint(&canvas, START + t.elapsed);
        EXPECT_TRUE(text_drawn_centred(canvas, face_colour(), font_21b, BLACK, {2, 150, w - 2, 184}, t.text));
    }
    // The tick count wraps: the elapsed time does not.
    bench_run.start_tick = 0xFFFFF000u;
    Canvas wrapped(w, h);
    // The sum wraps to 8249, a smaller number than the start tick, and the unsigned difference is
    // still 12345.
    paint(&wrapped, 0xFFFFF000u + 12345);
    EXPECT_TRUE(text_drawn_centred(wrapped, face_colour(), font_21b, BLACK, {2, 150, w - 2, 184},
                                   L"Elapsed  12.3 s"));
    bench_run.start_tick = START;

    Canvas read(w, h);
    bench_run.settings_read = 1;
    bench_run.clock_at_start = FACTORY_DEFAULTS;
    paint(&read);
    EXPECT_TRUE(text_drawn_centred(read, face_colour(), font_27b, RGB(0x00, 0x28, 0x8C), {2, 44, w - 2, 84},
                                   L"Please wait..."));
    EXPECT_TRUE(text_drawn_centred(read, face_colour(), font_13b, GREY_TEXT, {2, 88, w - 2, 106},
                                   L"Calculating 10000 digits of pi"));
    EXPECT_TRUE(same_rect(read.bounds(PANEL_DARK), {82, 198, 518, 224}));
    EXPECT_TRUE(text_drawn_centred(read, PANEL_DARK, font_13b, VALUE_GREEN, {82, 198, 518, 224},
                                   L"CPU 454.7 MHz     VDDD 1.550 V"));

    // Without a register read there is no settings box; everything above it is as before.
    Canvas unread(w, h);
    bench_run.settings_read = 0;
    paint(&unread);
    // The panel colour belongs only to the settings box in this view, so no pixel of it means no
    // box.
    EXPECT_EQ(unread.count(PANEL_DARK), 0);
    // Row 190 lies above the box, which begins at 198. Testing every seventh column is enough to
    // notice a changed line of text and keeps the loop short.
    for (int32_t y = 0; y < 190; ++y)
        for (int32_t x = 0; x < w; x += 7)
            ASSERT_EQ(unread.pixel(x, y), read.pixel(x, y)) << x << ", " << y;
}

TEST_F(BenchWindow, TimeBoxTexts)
{
    // The milliseconds are padded to three digits; without that, 7 ms would read as 0.7 s.
    const struct {
        uint32_t ms;
        const wchar_t* text;
    } cases[] = {
        {12345, L"12.345 s"},
        {7, L"0.007 s"},
        {0, L"0.000 s"},
        {1000, L"1.000 s"},
    };
    finished(1);
    // The time box moves with the popup's width, so its text is placed from the split: 334 + 14 =
    // 348 here.
    BenchLayout l = bench_layout(600);
    for (const auto& c : cases) {
        bench_run.elapsed_ms = c.ms;
        Canvas canvas(600, 280);
        paint(&canvas);
        EXPECT_TRUE(text_drawn(canvas, TIME_FACE, font_21b, TIME_VALUE, l.split + 14, 52, c.text));
        EXPECT_TRUE(
            text_drawn(canvas, TIME_FACE, font_11b, RGB(0x78, 0x5A, 0x00), l.split + 14, 39, L"TIME"));
    }
}

TEST_F(BenchWindow, ClockBoxInAndOutOfSpecAndNotRead)
{
    const int32_t w = 600;
    BenchLayout l = bench_layout(w);
    // Puts the small unit on the same baseline as the large number: the top of the number plus the
    // difference of the two ascents.
    const int32_t unit_y = 52 + font_ascent(font_21b) - font_ascent(font_13b);
    // The two colours are judged separately. A clock out of spec leaves the voltage cyan, while
    // the last case has both values out of spec.
    const struct {
        const char* name;
        ClockSettings s;
        COLORREF clock, vddd;
    } cases[] = {
        {"in spec", FACTORY_DEFAULTS, VALUE_GREEN, VDDD_CYAN},
        {"clock out of spec", {16, 1, 0, 30}, VALUE_RED, VDDD_CYAN},
        {"voltage out of spec", {19, 1, 0, 31}, VALUE_RED, VALUE_RED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished(1);
        // Replaces the defaults that finished() has just stored.
        bench_run.clock_at_start = c.s;
        Canvas canvas(w, 280);
        paint(&canvas);
        wchar_t mhz[CLOCK_TEXT_UNITS], volts[CLOCK_TEXT_UNITS];
        format_mhz(mhz, cpu_clock_khz(c.s));
        format_vddd(volts, c.s.vddd_trg);
        EXPECT_TRUE(text_drawn(canvas, PANEL_DARK, font_11b, LABEL_BLUE, 24, 39, L"CPU CLOCK"));
        EXPECT_TRUE(text_drawn(canvas, PANEL_DARK, font_21b, c.clock, 24, 52, mhz));
        // The unit follows the number with a gap of 4 pixels, 24 + 4 = 28, and so depends on the
        // width of the formatted text.
        EXPECT_TRUE(
            text_drawn(canvas, PANEL_DARK, font_13b, c.clock, 28 + width_of(font_21b, mhz), unit_y, L"MHz"));
        EXPECT_TRUE(text_drawn(canvas, PANEL_DARK, font_11b, LABEL_BLUE, l.vddd_x, 39, L"VDDD"));
        EXPECT_TRUE(text_drawn(canvas, PANEL_DARK, font_21b, c.vddd, l.vddd_x, 52, volts));
        EXPECT_TRUE(text_drawn(canvas, PANEL_DARK, font_13b, c.vddd, l.vddd_x + width_of(font_21b, volts) + 4,
                               unit_y, L"V"));
    }

    // Not read: "clock: n/a" alone in the box; the time box and all below it are unchanged.
    finished(1);
    Canvas read(w, 280);
    paint(&read);
    bench_run.settings_read = 0;
    Canvas unread(w, 280);
    paint(&unread);
    EXPECT_TRUE(text_drawn_centred(unread, PANEL_DARK, font_13b, NA_GREY, inner(l.clock_box), L"clock: n/a"));
    // The label colour is used only for the two captions of the clock box, so none of it may
    // remain.
    EXPECT_EQ(unread.count(LABEL_BLUE), 0);
    // Right of the split each pixel is compared from top to bottom; the loop after it covers the
    // full width below the boxes, which end at 82, with every third column.
    for (int32_t y = 0; y < 280; ++y)
        for (int32_t x = l.split; x < w; ++x)
            ASSERT_EQ(unread.pixel(x, y), read.pixel(x, y)) << x << ", " << y;
    for (int32_t y = 84; y < 280; ++y)
        for (int32_t x = 0; x < w; x += 3)
            ASSERT_EQ(unread.pixel(x, y), read.pixel(x, y)) << x << ", " << y;
}

TEST_F(BenchWindow, ExcerptsVerdictAndDigestLines)
{
    const int32_t w = 600;
    // Font heights depend on the system, so the positions are built up from measured ones. An
    // excerpt box is one line of text with 3 pixels above and below.
    const int32_t hl = font_height(font_11b), hm = font_height(bench_run.mono_font), b = hm + 6;
    // The worked positions: labels, their boxes, the verdict bar and the two digest lines.
    const int32_t head_box = 88 + hl + 1, tail_label = head_box + b + 3, tail_box = tail_label + hl + 1;
    // Each position rests on the one before: the digest lines come 31 pixels after the top of the
    // 28-pixel verdict bar, and the second follows directly under the first.
    const int32_t verdict = tail_box + b + 5, calc = verdict + 31, ref = calc + hm;
    const struct {
        uint16_t match;
        COLORREF bar, calc_colour;
        const wchar_t* verdict;
    } cases[] = {
        {1, VERDICT_GREEN, DIGEST_GREEN, L"SHA-256 MATCH"},
        {0, RED, RED, L"SHA-256 MISMATCH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.match);
        finished(c.match);
        Canvas canvas(w, 280);
        paint(&canvas);
        EXPECT_TRUE(text_drawn(canvas, face_colour(), font_11b, EXCERPT_LABEL, 14, 88, L"HEAD"));
        // The box's face fills it inside its sunken edge.
        EXPECT_EQ(canvas.pixel(16, head_box + 2), window_colour());
        // The last pixel inside the right and bottom edges: the box ends at w - 14, and its
        // two-pixel edge leaves w - 17 as the last column of the face.
        EXPECT_EQ(canvas.pixel(w - 17, head_box + b - 3), window_colour());
        EXPECT_NE(canvas.pixel(16, head_box + 1), window_colour());
        EXPECT_NE(canvas.pixel(15, head_box + 2), window_colour());
        EXPECT_TRUE(text_drawn(canvas, window_colour(), bench_run.mono_font, BLACK, 20, head_box + 3,
                               bench_run.head_text));
        EXPECT_TRUE(text_drawn(canvas, face_colour(), font_11b, EXCERPT_LABEL, 14, tail_label, L"TAIL"));
        EXPECT_TRUE(text_drawn(canvas, window_colour(), bench_run.mono_font, BLACK, 20, tail_box + 3,
                               bench_run.tail_text));

        // The search stops at the bar's lower edge because a mismatch paints the calculated digest
        // below it in the same red.
        EXPECT_TRUE(same_rect(canvas.bounds(c.bar, {0, verdict, w, verdict + 28}),
                              {16, verdict + 2, w - 16, verdict + 26}));
        EXPECT_TRUE(text_drawn_centred(canvas, c.bar, font_16b, WHITE,
                                       {16, verdict + 2, w - 16, verdict + 26}, c.verdict));

        std::wstring calc_line = std::wstring(L"calc ") + bench_run.digest_hex;
        // Two spaces make this label as long as "calc ", so in the monospaced font the two digests
        // stand exactly under each other.
        std::wstring ref_line = std::wstring(L"ref  ") + REFERENCE_DIGEST;
        EXPECT_TRUE(text_drawn(canvas, face_colour(), bench_run.mono_font, c.calc_colour, 14, calc,
                               calc_line.c_str()));
        EXPECT_TRUE(
            text_drawn(canvas, face_colour(), bench_run.mono_font, GREY_TEXT, 14, ref, ref_line.c_str()));
    }
}

// The result is tested before anything else is shown: even with an elapsed time and clock values
// in the record, only the failure box may appear.
TEST_F(BenchWindow, FailedCallShowsOnlyTheFailureBox)
{
    finished(0);
    bench_run.result = 0;
    // Empty, as a real failed run leaves them.
    bench_run.digest_hex[0] = bench_run.head_text[0] = bench_run.tail_text[0] = 0;
    Canvas canvas(600, 280);
    paint(&canvas);
    EXPECT_TRUE(same_rect(canvas.bounds(RED), {16, 58, 584, 104}));
    EXPECT_TRUE(
        text_drawn_centred(canvas, RED, font_21b, WHITE, {16, 58, 584, 104}, L"Mantis_Compute failed"));
    // Below the box nothing but the popup's face and frame: no time, no excerpts, no verdict.
    Canvas strip(600, 280);
    // Paints the bare popup as a reference, so the comparison needs no knowledge of the frame's
    // own colours.
    draw_title_strip(strip.dc(), strip.rect(), L"BENCHMARK  -  pi 10000 digits");
    GdiFlush();
    // Starts two pixels below the box to leave out its edge.
    for (int32_t y = 106; y < 280; ++y)
        for (int32_t x = 0; x < 600; ++x)
            ASSERT_EQ(canvas.pixel(x, y), strip.pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(canvas.count(TIME_FACE), 0);
    EXPECT_EQ(canvas.count(PANEL_DARK), 0);
}

TEST_F(BenchWindow, BeforeTheRunOnlyTheTitleStrip)
{
    // SetUp has left the state at zero, so the painter has neither a running nor a finished run to
    // show.
    Canvas canvas(600, 280), strip(600, 280);
    paint(&canvas);
    draw_title_strip(strip.dc(), strip.rect(), L"BENCHMARK  -  pi 10000 digits");
    GdiFlush();
    EXPECT_EQ(differing_pixels(canvas, strip), 0);
}

TEST_F(BenchWindow, OkAndTuneAreDisabledAndOkRunningUntilTheEnd)
{
    bench_run.state = BENCH_RUNNING;
    HWND popup = open_popup(600, 280);
    HWND ok = GetDlgItem(popup, IDC_BENCH_OK);
    HWND tune = GetDlgItem(popup, IDC_BENCH_TUNE);
    ASSERT_NE(ok, (HWND) nullptr);
    ASSERT_NE(tune, (HWND) nullptr);
    for (HWND button : {ok, tune}) {
        EXPECT_FALSE(IsWindowEnabled(button));
        // The mask takes the whole type field, so the button must be owner-drawn and nothing else,
        // and it must also be a tab stop.
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & (BS_TYPEMASK | WS_TABSTOP), BS_OWNERDRAW | WS_TABSTOP);
    }
    // Tab reaches Tune and then OK, from left to right.
    EXPECT_EQ(next_tab_stop(popup, popup, false), (HWND) nullptr) << "disabled buttons take no focus";
    EnableWindow(ok, TRUE);
    EnableWindow(tune, TRUE);
    // Starting from the popup itself gives the first button in the tab order.
    EXPECT_EQ(next_tab_stop(popup, popup, false), tune);
    EXPECT_EQ(next_tab_stop(popup, tune, false), ok);

    // What the popup paints for its buttons: OK says "Running..." in its own colours while the run
    // lasts, its caption afterwards; Tune is always itself.
    const struct {
        LONG state;
        int id;
        HWND button;
        const wchar_t* caption;
    } cases[] = {
        {BENCH_RUNNING, IDC_BENCH_OK, ok, L"Running..."},
        {BENCH_OVER, IDC_BENCH_OK, ok, L"OK"},
        {BENCH_RUNNING, IDC_BENCH_TUNE, tune, L"Tune"},
        {BENCH_OVER, IDC_BENCH_TUNE, tune, L"Tune"},
    };
    for (const auto& c : cases) {
        bench_run.state = c.state;
        Canvas drawn(120, 30), expected(120, 30);
        // The item is filled in by hand, so the buttons can be drawn in each state without waiting
        // for Windows to ask for it.
        DRAWITEMSTRUCT item;
        ZeroMemory(&item, sizeof item);
        item.CtlType = ODT_BUTTON;
        item.CtlID = c.id;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = c.button;
        item.rcItem = {0, 0, 120, 30};
        item.hDC = drawn.dc();
        EXPECT_EQ(SendMessageW(popup, WM_DRAWITEM, c.id, reinterpret_cast<LPARAM>(&item)), 1);
        // Only the target changes between the two drawings. Any difference in the pixels therefore
        // comes from the caption or colours the popup chose.
        item.hDC = expected.dc();
        draw_owner_button(item, c.caption);
        GdiFlush();
        EXPECT_EQ(differing_pixels(drawn, expected), 0) << "state " << c.state << ", button " << c.id;
    }
}

TEST_F(BenchWindow, TimerRepaintsOnlyTheProgressAreaWhileRunning)
{
    HWND popup = open_popup(600, 280);
    RECT r;
    // A nonzero answer tells Windows that the background needs no erasing, which avoids a flash
    // before each repaint.
    EXPECT_EQ(SendMessageW(popup, WM_ERASEBKGND, 0, 0), 1);

    bench_run.state = BENCH_RUNNING;
    // Sent directly, so the test neither waits for a real timer nor depends on its interval.
    SendMessageW(popup, WM_TIMER, PROGRESS_TIMER, 0);
    ASSERT_TRUE(update_rect(popup, &r));
    // The area covers the progress box and the line with the elapsed time below it; the title and
    // the settings box are left alone.
    EXPECT_TRUE(same_rect(r, {30, 112, 570, 188}));
    // Cleared so that the next checks see only what the following messages invalidate.
    ValidateRect(popup, nullptr);

    // Another timer, or the progress timer once the run is over, repaints nothing.
    SendMessageW(popup, WM_TIMER, PROGRESS_TIMER + 1, 0);
    EXPECT_FALSE(update_rect(popup, &r));
    bench_run.state = BENCH_OVER;
    SendMessageW(popup, WM_TIMER, PROGRESS_TIMER, 0);
    EXPECT_FALSE(update_rect(popup, &r));
}

// The popup learns of the end through a message but relies on the state in the record. Only when
// both agree does it enable its buttons, stop the timer and repaint itself completely.
TEST_F(BenchWindow, DoneMessageShowsTheResult)
{
    for (int32_t i = 0; i < BENCH_DIGITS; ++i)
        digits[i] = static_cast<uint8_t>('0' + i % 10);
    const struct {
        const char* name;
        LONG state;
        uint16_t result;
        bool over;
        const wchar_t* head;
    } cases[] = {
        {"success", BENCH_OVER, 1, true, L"3.12345 67890 12345 67890 12345 67890 12345 67890 12345 67890"},
        {"failed call", BENCH_OVER, 0, true, L""},
        // A message that comes before the worker has handed the record over changes nothing.
        {"still running", BENCH_RUNNING, 1, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bench_run.state = c.state;
        bench_run.result = c.result;
        // Cleared for each case because the text of a case before would hide that no excerpt was
        // built.
        bench_run.head_text[0] = 0;
        HWND popup = open_popup(600, 280);
        // The interval of 100 seconds keeps it from firing during the test; what matters is only
        // whether it still exists afterwards.
        SetTimer(popup, PROGRESS_TIMER, 100000, nullptr);
        SendMessageW(popup, WM_BENCH_DONE, 0, 0);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(popup, IDC_BENCH_OK)) != FALSE, c.over);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(popup, IDC_BENCH_TUNE)) != FALSE, c.over);
        EXPECT_STREQ(bench_run.head_text, c.head);
        RECT r;
        // The message is sent and not posted, so the handler has finished and its invalidation can
        // be seen at once.
        EXPECT_EQ(update_rect(popup, &r), c.over);
        if (c.over) {
            EXPECT_TRUE(same_rect(r, {0, 0, 600, 280}));
        }
        // The progress timer is gone once the run is over: killing it again fails.
        EXPECT_EQ(KillTimer(popup, PROGRESS_TIMER) == FALSE, c.over);
        DestroyWindow(popup);
        popup_ = nullptr;
    }
}

// The closers reach the popup in two ways, through the key filter or through the window procedure,
// and both must apply the same rule: refuse while running, request the close afterwards.
TEST_F(BenchWindow, NothingClosesThePopupWhileTheRunLasts)
{
    HWND popup = open_popup(600, 280);
    const WPARAM ok = MAKEWPARAM(IDC_BENCH_OK, BN_CLICKED);
    const WPARAM tune = MAKEWPARAM(IDC_BENCH_TUNE, BN_CLICKED);
    const struct {
        const char* name;
        UINT message;
        WPARAM wparam;
        // True for keys, which are offered to the filter before they are dispatched; the others go
        // straight to the window procedure.
        bool by_filter;
    } closers[] = {
        {"Enter", WM_KEYDOWN, VK_RETURN, true}, {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"WM_CLOSE", WM_CLOSE, 0, false},       {"OK", WM_COMMAND, ok, false},
        {"Tune", WM_COMMAND, tune, false},
    };
    for (const auto& c : closers) {
        for (LONG state : {BENCH_RUNNING, BENCH_OVER}) {
            SCOPED_TRACE(testing::Message() << c.name << " in state " << state);
            bench_run.state = state;
            // The flag is global and stays set once raised, so it is cleared before each attempt.
            close_requested = 0;
            if (c.by_filter) {
                MSG m = {popup, c.message, c.wparam, 0, 0, {0, 0}};
                // The filter reports a key as handled only when it has led to a close request;
                // while the run lasts, the key is passed on.
                EXPECT_EQ(bench_key_filter(m), state == BENCH_OVER);
            } else {
                EXPECT_EQ(SendMessageW(popup, c.message, c.wparam, 0), 0);
            }
            EXPECT_EQ(close_requested, state == BENCH_OVER ? 1 : 0);
            EXPECT_TRUE(IsWindow(popup));  // the run destroys the popup, never the popup itself
        }
    }
    // Other keys, other key messages and other commands pass or do nothing, in any state.
    bench_run.state = BENCH_OVER;
    close_requested = 0;
    // Each differs from a closing key in one respect: another key, the release instead of the
    // press, or the character message.
    const MSG passing[] = {
        {popup, WM_KEYDOWN, 'A', 0, 0, {0, 0}},
        {popup, WM_KEYUP, VK_RETURN, 0, 0, {0, 0}},
        {popup, WM_CHAR, VK_ESCAPE, 0, 0, {0, 0}},
    };
    for (const MSG& m : passing)
        EXPECT_FALSE(bench_key_filter(m)) << m.message << " " << m.wParam;
    // Enter on a focused Tune presses Tune, as on any button; Escape there still closes.
    bench_run.window = popup;
    HWND tune_button = GetDlgItem(popup, IDC_BENCH_TUNE);
    const MSG enter = {tune_button, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    const MSG escape = {tune_button, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(bench_key_filter(enter));
    // Checked before Escape is tried, so a request can be assigned to the right key.
    EXPECT_EQ(close_requested, 0);
    EXPECT_TRUE(bench_key_filter(escape));
    close_requested = 0;
    bench_run.window = nullptr;
    SendMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_BENCH_OK - 1, BN_CLICKED), 0);
    EXPECT_EQ(close_requested, 0);
}

TEST(BenchExcerpts, GroupsOfFiveAndAlwaysThreePoint)
{
    // Digit i is i modulo 10, so each position in an excerpt shows which digit it was taken from.
    for (int32_t i = 0; i < BENCH_DIGITS; ++i)
        digits[i] = static_cast<uint8_t>('0' + i % 10);
    // The first digit is replaced to show that the leading "3." is fixed text and does not come
    // from the buffer.
    digits[0] = 'X';
    build_excerpts();
    // After "3." come the digits 1 to 50; the tail holds the last 50, beginning at an index that
    // ends in 0.
    EXPECT_STREQ(bench_run.head_text, L"3.12345 67890 12345 67890 12345 67890 12345 67890 12345 67890");
    EXPECT_STREQ(bench_run.tail_text, L"01234 56789 01234 56789 01234 56789 01234 56789 01234 56789");
    // Two characters for "3.", 50 digits and 9 spaces between the ten groups; the tail lacks the
    // first two.
    EXPECT_EQ(lstrlenW(bench_run.head_text), 61);
    EXPECT_EQ(lstrlenW(bench_run.tail_text), 59);
    // Bytes are widened as they are, not converted.
    digits[1] = 0xE9;
    build_excerpts();
    // Position 2 is the first one after "3." and holds digits[1].
    EXPECT_EQ(bench_run.head_text[2], L'\x00E9');
}

TEST(BenchPopup, SizeFromTheMainClientArea)
{
    // Each side has its own limit: 640 by 320 allows 628 by 316 and is cut to 600 by 280, while
    // 320 by 240 stays below both limits and gives 308 by 236.
    const struct {
        RECT client;
        LONG width, height;
    } cases[] = {
        {{0, 0, 800, 480}, 600, 280},
        {{0, 0, 480, 272}, 468, 268},
        {{0, 0, 640, 320}, 600, 280},
        {{0, 0, 320, 240}, 308, 236},
    };
    for (const auto& c : cases) {
        SIZE s = bench_popup_size(c.client);
        EXPECT_EQ(s.cx, c.width) << c.client.right;
        EXPECT_EQ(s.cy, c.height) << c.client.bottom;
    }
}

TEST(BenchPopup, MonospacedSizeIsTheLargestThatFits)
{
    ASSERT_TRUE(ensure_window_classes());
    Canvas c(1, 1);
    const wchar_t* sample = L"calc 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // Creates and deletes a font for each measurement, so trying many sizes leaves no handles
    // behind.
    auto sample_width = [&](int32_t size) {
        HFONT font = create_mono_font(size);
        int32_t w = text_width(c.dc(), font, sample);
        DeleteObject(font);
        return w;
    };
    for (int32_t popup_width : {600, 468, 400, 308}) {
        int32_t size = mono_font_size(c.dc(), popup_width);
        SCOPED_TRACE(testing::Message() << popup_width << " gives " << size);
        ASSERT_GE(size, 9);
        ASSERT_LE(size, 13);
        // Size 9 is exempt because it is also the answer when no size fits.
        if (size >= 10) {
            EXPECT_LE(sample_width(size), popup_width - 28);
        }
        // The next larger size must be too wide, which proves that the chosen one is the largest.
        // At 13 there is no larger one to try.
        if (size < 13) {
            EXPECT_GT(sample_width(size + 1), popup_width - 28);
        }
    }
    // There is room for far more here, so only the upper limit can hold the size at 13.
    EXPECT_EQ(mono_font_size(c.dc(), 2000), 13);
    // Nothing fits: 9 without measuring.
    EXPECT_EQ(mono_font_size(c.dc(), 100), 9);
}

}  // namespace
