/*
 * Draws the benchmark popup and answers its window messages. bench_wnd_proc passes painting,
 * button drawing and the timer to handlers here, and the end of the run, closing and commands to
 * those declared in ui/benchmark.h. A paint goes through paint_now to paint_bench, which picks a
 * view by bench_state(). No animation state is kept: the timer only invalidates progress_area, and
 * each paint works out the cells and the elapsed time from the tick count. Positions come from the
 * constants and the client size alone, so painting and repaint areas agree as long as they use the
 * same functions.
 */
#include "ui/bench_window.h"
#include "ui/window_state.h"
#include "ui/benchmark.h"
#include "clock/clock_format.h"
#include "ui/buttons.h"
#include "ui/control_ids.h"
#include "ui/draw.h"

// The digit count is plain text here, while paint_running_view prints BENCH_DIGITS; a change of
// the count has to touch both.
const wchar_t BENCH_STRIP_TITLE[] = L"BENCHMARK  -  pi 10000 digits";
const wchar_t RUNNING_CAPTION[] = L"Running...";

// The running view.
const RECT WAIT_LINE = {0, 44, 0, 84};
// The line rectangles give only top and bottom; across() puts in the client width when they are
// drawn.
const RECT CALC_LINE = {0, 88, 0, 106};
const RECT ELAPSED_LINE = {0, 150, 0, 184};
const int32_t PROGRESS_INSET = 40;  // the box from each side
const int32_t PROGRESS_TOP = 118;
const int32_t PROGRESS_BOTTOM = 142;
const int32_t CELLS_LEFT = 45;
// Taken off before the division by PROGRESS_CELLS, so that the last cell ends inside the box; the
// division's remainder stays free at the right as well.
const int32_t CELLS_SPARE = 8;  // of the box's width, beside the cells
const int32_t CELL_GAP = 2;
const int32_t CELL_TOP = 122;
const int32_t CELL_BOTTOM = 138;
// The same length as the timer's PROGRESS_PERIOD_MS, so a timely repaint moves the group by about
// one cell.
const int32_t CELL_STEP_MS = 500;
const int32_t CELL_TRAIL = 4;  // lit cells, darkest in front
// 14 + 4 = 18 steps, 9 seconds in all. The extra steps let the tail leave at the right end before
// the head starts again.
const int32_t CELL_CYCLE = PROGRESS_CELLS + CELL_TRAIL;
const int32_t AREA_INSET = 30;
// The area's rows, 112 to 188, must enclose both the progress box (118 to 142) and ELAPSED_LINE
// (150 to 184): the timer repaints nothing else, so whatever moves out of them would stand still
// on the screen.
const int32_t AREA_TOP = 112;
const int32_t AREA_BOTTOM = 188;
const int32_t SETTINGS_INSET = 80;
const int32_t SETTINGS_TOP = 196;
const int32_t SETTINGS_BOTTOM = 226;

// The result view.
const int32_t MARGIN = 14;
// Used twice in bench_layout: for the split itself and for the VDDD column within the clock box,
// so a change moves both.
const int32_t SPLIT_PERCENT = 56;  // of the width between the margins, for the clock box
const int32_t BOX_GAP = 4;         // either side of the split
const int32_t BOX_TOP = 36;
const int32_t BOX_BOTTOM = 82;
const int32_t LABEL_Y = 39;
const int32_t VALUE_Y = 52;
const int32_t CLOCK_X = 24;
const int32_t UNIT_GAP = 4;
const int32_t TIME_X = 14;  // from the split
const int32_t EXCERPTS_TOP = 88;
const int32_t EXCERPT_TEXT_INSET = 6;  // from the box's left edge
const int32_t EXCERPT_PADDING = 6;     // of the box's height beyond the font's
const int32_t VERDICT_HEIGHT = 28;
const int32_t FAILURE_TOP = 56;
const int32_t FAILURE_BOTTOM = 106;

// The OK button: 120 x 30, 14 pixels from the right and 12 from the bottom.
const int32_t OK_WIDTH = 120;
const int32_t OK_HEIGHT = 30;
const int32_t OK_RIGHT = 14;
const int32_t OK_BOTTOM = 12;
// Tune, of the same size, left of OK.
const int32_t TUNE_GAP = 8;

// wsprintfW is not told the size of its buffer, so this must exceed the longest line: "calc " and
// 64 hexadecimal digits take 70 units with the terminating null.
const int32_t LINE_UNITS = 96;

// Integer arithmetic throughout, rounding down. At width 600 the pitch is (600 - 80 - 8) / 14 =
// 36, the split 14 + 572 * 56 / 100 = 334, the clock box spans 14 to 330, VDDD starts at 14 + 316
// * 56 / 100 = 190 and the time box spans 338 to 586.
BenchLayout bench_layout(int32_t width)
{
    BenchLayout l;
    l.cell_pitch = (width - 2 * PROGRESS_INSET - CELLS_SPARE) / PROGRESS_CELLS;
    l.split = MARGIN + ((width - 2 * MARGIN) * SPLIT_PERCENT) / 100;
    l.clock_box = {MARGIN, BOX_TOP, l.split - BOX_GAP, BOX_BOTTOM};
    l.vddd_x = MARGIN + ((l.split - BOX_GAP - MARGIN) * SPLIT_PERCENT) / 100;
    l.time_box = {l.split + BOX_GAP, BOX_TOP, width - MARGIN, BOX_BOTTOM};
    return l;
}

RECT progress_cell(int32_t width, int32_t i)
{
    int32_t pitch = bench_layout(width).cell_pitch;
    // The right edge is the next cell's left less the gap. At width 600, cell 0 spans 45 to 79 and
    // cell 13 spans 513 to 547, within the box's 40 to 560.
    return {CELLS_LEFT + i * pitch, CELL_TOP, CELLS_LEFT - CELL_GAP + (i + 1) * pitch, CELL_BOTTOM};
}

RECT progress_area(int32_t width)
{
    return {AREA_INSET, AREA_TOP, width - AREA_INSET, AREA_BOTTOM};
}

// Measured from the bottom right corner: in a client area of 600 x 280 it is 466, 238 to 586, 268.
RECT bench_ok_rect(int32_t width, int32_t height)
{
    return {width - OK_RIGHT - OK_WIDTH, height - OK_BOTTOM - OK_HEIGHT, width - OK_RIGHT,
            height - OK_BOTTOM};
}

// Derived from the OK rectangle, so it follows any change to that one; at 600 x 280 it spans 338
// to 458 on the same rows.
RECT bench_tune_rect(int32_t width, int32_t height)
{
    RECT ok = bench_ok_rect(width, height);
    return {ok.left - TUNE_GAP - OK_WIDTH, ok.top, ok.left - TUNE_GAP, ok.bottom};
}

static RECT across(const RECT& line, int32_t width)
{
    return {0, line.top, width, line.bottom};
}

static void sunken_box(HDC dc, const RECT& r, COLORREF face)
{
    // The face goes first, as it fills the whole rectangle and would cover the edge.
    fill_solid(dc, r, face);
    draw_sunken(dc, r);
}

static void raised_box(HDC dc, const RECT& r, COLORREF face)
{
    fill_solid(dc, r, face);
    draw_raised(dc, r);
}

// "454.7" and "1.550" for a record.
static void clock_texts(const ClockSettings& s, wchar_t* mhz, wchar_t* volts)
{
    format_mhz(mhz, cpu_clock_khz(s));
    format_vddd(volts, s.vddd_trg);
}

// The group of CELL_TRAIL lit cells moves one cell every CELL_STEP_MS, runs out at the right end
// and starts again at cell 0: a cycle of CELL_CYCLE steps.
static void draw_progress_cells(HDC dc, int32_t width, uint32_t elapsed)
{
    // The position follows from the time and not from a count of timer messages, so a late or lost
    // tick makes the group jump ahead but never lag.
    int32_t head = static_cast<int32_t>((elapsed / CELL_STEP_MS) % CELL_CYCLE);
    for (int32_t i = 0; i < PROGRESS_CELLS; ++i) {
        int32_t d = head - i;
        // d is how far the cell lies behind the head. At 2500 ms the head is 5 and cells 5, 4, 3
        // and 2 are lit, with d from 0 to 3. From step 14 on the head is past the last cell and
        // only the tail shows; at step 17 no cell is lit.
        if (d < 0 || d >= CELL_TRAIL)
            continue;
        RECT cell = progress_cell(width, i);
        fill_solid_ltrb(dc, cell.left, cell.top, cell.right, cell.bottom,
                        blend_colour(TITLE_LIGHT, CELL_FADED, d, CELL_TRAIL));
    }
}

void paint_running_view(HDC dc, const RECT& client, uint32_t now)
{
    int32_t w = client.right;
    // Unsigned subtraction, so the difference stays right when the tick count wraps round to 0
    // during a run.
    uint32_t e = now - bench_run.start_tick;
    wchar_t line[LINE_UNITS];
    draw_text_centred(dc, font_27b, WAIT_BLUE, across(WAIT_LINE, w), L"Please wait...");
    wsprintfW(line, L"Calculating %d digits of pi", BENCH_DIGITS);
    draw_text_centred(dc, font_13b, GREY_TEXT, across(CALC_LINE, w), line);

    RECT box = {PROGRESS_INSET, PROGRESS_TOP, w - PROGRESS_INSET, PROGRESS_BOTTOM};
    sunken_box(dc, box, GetSysColor(COLOR_WINDOW));
    draw_progress_cells(dc, w, e);

    // Tenths are cut off, not rounded: 12395 ms reads "12.3 s".
    wsprintfW(line, L"Elapsed  %u.%u s", e / 1000, (e % 1000) / 100);
    draw_text_centred(dc, font_21b, BLACK, across(ELAPSED_LINE, w), line);

    // When the registers could not be read at the start, the box is left out and its place stays
    // empty.
    if (bench_run.settings_read == 1) {
        RECT settings = {SETTINGS_INSET, SETTINGS_TOP, w - SETTINGS_INSET, SETTINGS_BOTTOM};
        sunken_box(dc, settings, STATUS_FACE);
        wchar_t mhz[CLOCK_TEXT_UNITS], volts[CLOCK_TEXT_UNITS];
        clock_texts(bench_run.clock_at_start, mhz, volts);
        wsprintfW(line, L"CPU %s MHz     VDDD %s V", mhz, volts);
        draw_text_centred(dc, font_13b, CLOCK_GREEN, settings, line);
    }
}

// A number in font_21b and its unit in font_13b 4 pixels after it, on the number's baseline.
static void draw_value_with_unit(HDC dc, COLORREF colour, int32_t x, const wchar_t* number,
                                 const wchar_t* unit)
{
    int32_t a21 = 0, a13 = 0;
    text_metrics(dc, font_21b, nullptr, &a21);
    text_metrics(dc, font_13b, nullptr, &a13);
    draw_text_at(dc, font_21b, colour, x, VALUE_Y, number);
    // Text is placed by its top, so the smaller font is lowered by the difference of the ascents:
    // with 17 and 11 the unit starts 6 pixels below the number's top.
    draw_text_at(dc, font_13b, colour, x + text_width(dc, font_21b, number) + UNIT_GAP, VALUE_Y + a21 - a13,
                 unit);
}

static void draw_clock_box(HDC dc, const BenchLayout& l)
{
    sunken_box(dc, l.clock_box, STATUS_FACE);
    // clock_at_start was never filled in this case, so it must not be formatted or judged.
    if (bench_run.settings_read != 1) {
        draw_text_centred(dc, font_13b, NA_GREY, l.clock_box, L"clock: n/a");
        return;
    }
    const ClockSettings& s = bench_run.clock_at_start;
    wchar_t mhz[CLOCK_TEXT_UNITS], volts[CLOCK_TEXT_UNITS];
    clock_texts(s, mhz, volts);
    draw_text_at(dc, font_11b, STATUS_LABEL, CLOCK_X, LABEL_Y, L"CPU CLOCK");
    // The clock's colour judges the whole record, the voltage's below only vddd_trg; the clock can
    // therefore be red beside a voltage in its normal cyan.
    draw_value_with_unit(dc, settings_in_spec(s) ? CLOCK_GREEN : BENCH_VALUE_RED, CLOCK_X, mhz, L"MHz");
    draw_text_at(dc, font_11b, STATUS_LABEL, l.vddd_x, LABEL_Y, L"VDDD");
    draw_value_with_unit(dc, vddd_in_spec(s.vddd_trg) ? VDDD_CYAN : BENCH_VALUE_RED, l.vddd_x, volts, L"V");
}

static void draw_time_box(HDC dc, const BenchLayout& l)
{
    raised_box(dc, l.time_box, TIME_FACE);
    int32_t x = l.split + TIME_X;
    draw_text_at(dc, font_11b, TIME_LABEL, x, LABEL_Y, L"TIME");
    wchar_t time[LINE_UNITS];
    wsprintfW(time, L"%u.%03u s", bench_run.elapsed_ms / 1000, bench_run.elapsed_ms % 1000);
    draw_text_at(dc, font_21b, TIME_VALUE, x, VALUE_Y, time);
}

// A label and below it a sunken box with one line of digits; returns the y below the box.
static int32_t draw_excerpt(HDC dc, int32_t width, int32_t y, const wchar_t* label, const wchar_t* text)
{
    int32_t hl = 0, hm = 0;
    text_metrics(dc, font_11b, &hl, nullptr);
    text_metrics(dc, bench_run.mono_font, &hm, nullptr);
    draw_text_at(dc, font_11b, CARD_VALUE, MARGIN, y, label);
    y += hl + 1;
    // The height follows the monospaced font chosen for this run, which is why the rows below are
    // placed from the returned bottom and not from constants.
    RECT box = {MARGIN, y, width - MARGIN, y + hm + EXCERPT_PADDING};
    sunken_box(dc, box, GetSysColor(COLOR_WINDOW));
    draw_text_at(dc, bench_run.mono_font, BLACK, MARGIN + EXCERPT_TEXT_INSET, y + 3, text);
    return box.bottom;
}

void paint_result_view(HDC dc, const RECT& client)
{
    int32_t w = client.right;
    // Tested before anything else: on_bench_done builds no excerpts for a failed call, and a run
    // that could not start has no time or digest either.
    if (bench_run.result == 0) {
        RECT failure = {MARGIN, FAILURE_TOP, w - MARGIN, FAILURE_BOTTOM};
        raised_box(dc, failure, WARNING_RED);
        draw_text_centred(dc, font_21b, WHITE, failure, L"Mantis_Compute failed");
        return;
    }
    BenchLayout l = bench_layout(w);
    draw_clock_box(dc, l);
    draw_time_box(dc, l);

    // From here on y runs down the page, each part starting a few pixels below the end of the one
    // before.
    int32_t y = draw_excerpt(dc, w, EXCERPTS_TOP, L"HEAD", bench_run.head_text) + 3;
    y = draw_excerpt(dc, w, y, L"TAIL", bench_run.tail_text) + 5;

    bool match = bench_run.digest_match == 1;
    RECT verdict = {MARGIN, y, w - MARGIN, y + VERDICT_HEIGHT};
    raised_box(dc, verdict, match ? VERDICT_GREEN : WARNING_RED);
    draw_text_centred(dc, font_16b, WHITE, verdict, match ? L"SHA-256 MATCH" : L"SHA-256 MISMATCH");
    y += VERDICT_HEIGHT + 3;

    int32_t hm = 0;
    text_metrics(dc, bench_run.mono_font, &hm, nullptr);
    wchar_t line[LINE_UNITS];
    // "calc " and "ref  " are both five characters, so in the monospaced font the two digests
    // stand digit under digit and a difference is easy to spot.
    wsprintfW(line, L"calc %s", bench_run.digest_hex);
    draw_text_at(dc, bench_run.mono_font, match ? DIGEST_GREEN : WARNING_RED, MARGIN, y, line);
    wsprintfW(line, L"ref  %s", REFERENCE_DIGEST);
    draw_text_at(dc, bench_run.mono_font, GREY_TEXT, MARGIN, y + hm, line);
}

void paint_bench(HDC dc, const RECT& client, uint32_t now)
{
    draw_title_strip(dc, client, BENCH_STRIP_TITLE);
    // Read once, so both comparisons see the same value although the worker may change it
    // meanwhile. Its acquire ordering also makes the worker's results visible before the result
    // view reads them. Before a run starts only the title strip is drawn.
    LONG state = bench_state();
    if (state == BENCH_RUNNING)
        paint_running_view(dc, client, now);
    else if (state == BENCH_OVER)
        paint_result_view(dc, client);
}

static void create_button(HWND window, int id, const wchar_t* caption, const RECT& r)
{
    // Created disabled; on_bench_done enables both buttons once the results are in. BS_OWNERDRAW
    // makes them ask for their look by WM_DRAWITEM.
    CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW,
                    r.left, r.top, r.right - r.left, r.bottom - r.top, window, control_id(id), app_instance,
                    nullptr);
}

static LRESULT on_create(HWND window)
{
    RECT client;
    // The client area already has its size during WM_CREATE. The buttons are placed only here, as
    // the window procedure has no case for WM_SIZE.
    GetClientRect(window, &client);
    // Without the buttons the popup still shows its result; Enter and Escape close it.  Tune
    // comes first, as Tab goes from left to right.
    create_button(window, IDC_BENCH_TUNE, L"Tune", bench_tune_rect(client.right, client.bottom));
    create_button(window, IDC_BENCH_OK, L"OK", bench_ok_rect(client.right, client.bottom));
    return 0;
}

// The elapsed time is the tick count's at paint time, so every repaint shows the progress.
static void paint_now(HDC dc, const RECT& client)
{
    paint_bench(dc, client, GetTickCount());
}

static LRESULT on_paint(HWND window)
{
    paint_buffered(window, paint_now);
    return 0;
}

static LRESULT on_draw_item(LPARAM lparam)
{
    const DRAWITEMSTRUCT& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    // OK shows the running caption until the run is over; Tune keeps its own caption, greyed while
    // it is disabled.
    bool running = bench_state() == BENCH_RUNNING && item.CtlID == static_cast<UINT>(IDC_BENCH_OK);
    return on_owner_draw(lparam, running ? RUNNING_CAPTION : nullptr);
}

static LRESULT on_timer(HWND window, WPARAM wparam)
{
    // The worker sets the state before its WM_BENCH_DONE is handled, and a tick may fall in
    // between. Repainting then would put a strip of the result view into the running view;
    // on_bench_done invalidates the whole window instead.
    if (wparam != PROGRESS_TIMER || bench_state() != BENCH_RUNNING)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    RECT area = progress_area(client.right);
    InvalidateRect(window, &area, FALSE);
    return 0;
}

LRESULT CALLBACK bench_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_PAINT: return on_paint(window);
    case WM_ERASEBKGND: return 1;  // the paint covers the whole popup
    case WM_DRAWITEM: return on_draw_item(lparam);
    case WM_TIMER: return on_timer(window, wparam);
    case WM_BENCH_DONE: return on_bench_done(window);
    // Not passed on to DefWindowProcW, which would destroy the window at once; on_bench_close only
    // sets close_requested, and not while the computation runs.
    case WM_CLOSE: return on_bench_close();
    case WM_COMMAND: return on_bench_command(wparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}
