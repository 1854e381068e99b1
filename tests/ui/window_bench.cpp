// window_bench [--smoke]
// What the window costs under Wine on the private display, as medians.  A slider step (the
// trackbar's move, WM_HSCROLL through sync_pending and the repaints it causes, flushed with
// UpdateWindow) and an arrow key's press and release on a trackbar are measured in rounds that
// take turns with the same painted as the window painted them before it kept one back buffer
// (every WM_HSCROLL repainted all four panels, each through a bitmap of its own), and with the
// anchor: a plain double-buffered panel of one fill, seven texts and three badges, invalidated,
// painted through the same buffer and flushed as the step's panels are.  So the ratios hold
// however loaded the machine is.  Every figure ends when the thread has gone idle, as the
// program's message loop does after each input: Wine copies what was painted to the screen once
// the thread finds its queue empty, and at every EndPaint only while the thread has not been idle
// for 50 ms, which a loop of steps without a pause would otherwise make it do at each of a step's
// paints.  An empty panel (BeginPaint and EndPaint alone) shows what the paint messages cost
// before anything is drawn.  A full repaint of the window is measured both
// ways too, with what its children take.  Then the painters of a step drawn into memory, the GDI
// operations they are made of and the start.  The step and the painters are measured a second
// time with the font set drawn without anti-aliasing, as the handheld's raster fonts are: the
// closer estimate of what the device draws.  --smoke runs a few of each, to show that it works.
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "ui/window_state.h"
#include "ce_layer.h"
#include "hw/bridge.h"
#include "soc/soc.h"
#include "ui/back_buffer.h"
#include "ui/draw.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

// The children that one step repaints, at their 640 x 320 sizes.
const RECT STATUS_RECT = {0, 0, 490, 92};
const RECT CARD_RECT = {0, 0, 156, 55};
const wchar_t BIG_NUMBER[] = L"454.7";
const wchar_t READBACK_LINE[] = L"CPUFRAC 19   DIV_CPU 1 (int)   TRG 30";

HFONT* const FONT_SET[] = {&font_11, &font_11b, &font_13, &font_13b, &font_16b, &font_21b, &font_27b};
const int FONT_COUNT = sizeof FONT_SET / sizeof FONT_SET[0];

double now_ms()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds since this process was created.
double since_process_start_ms()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = created.dwLowDateTime;
    a.HighPart = created.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return static_cast<double>(b.QuadPart - a.QuadPart) / 10000.0;
}

// Dispatches what is queued until the queue is empty: the thread is then idle, and Wine copies
// what was painted to the screen.
void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::wstring own_folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\'));
}

// Microseconds per call: the median over batches, so that the timer's resolution does not count.
double us_per_call(int batches, const std::function<void()>& operation)
{
    const int CALLS = 100;
    std::vector<double> us;
    for (int b = 0; b < batches; ++b) {
        double t0 = now_ms();
        for (int i = 0; i < CALLS; ++i)
            operation();
        GdiFlush();
        us.push_back((now_ms() - t0) * 1000.0 / CALLS);
    }
    return median(us);
}

// A memory device context with a 32-bit bitmap of the window's size, as a device without the
// desktop's window system draws into.
class MemoryCanvas {
public:
    MemoryCanvas()
    {
        BITMAPINFO info;
        ZeroMemory(&info, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 640;
        info.bmiHeader.biHeight = -320;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryCanvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // The distinct colours inside r.
    size_t colours(const RECT& r) const
    {
        GdiFlush();
        std::vector<uint32_t> seen;
        const uint32_t* pixels = static_cast<const uint32_t*>(bits_);
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                seen.push_back(pixels[y * 640 + x] & 0xFFFFFF);
        std::sort(seen.begin(), seen.end());
        return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

// The font set as it is, or every font of it again with NONANTIALIASED_QUALITY.
class PlainFonts {
public:
    PlainFonts()
    {
        for (int i = 0; i < FONT_COUNT; ++i) {
            saved_[i] = *FONT_SET[i];
            LOGFONTW description;
            GetObjectW(saved_[i], sizeof description, &description);
            description.lfQuality = NONANTIALIASED_QUALITY;
            plain_[i] = CreateFontIndirectW(&description);
        }
    }
    ~PlainFonts()
    {
        use(false);
        for (HFONT f : plain_)
            DeleteObject(f);
    }
    void use(bool plain)
    {
        for (int i = 0; i < FONT_COUNT; ++i)
            *FONT_SET[i] = plain ? plain_[i] : saved_[i];
        make_measuring_contexts();
    }

private:
    HFONT saved_[FONT_COUNT];
    HFONT plain_[FONT_COUNT];
};

// A device 30 to 50 times slower than this machine.
const double DEVICE_SLOWER_MIN = 30.0;
const double DEVICE_SLOWER_MAX = 50.0;

const UINT FULL_REPAINT = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;

std::vector<HWND> all_panels()
{
    return {header_panel, profile_label, status_panel, cards[0], cards[1], cards[2]};
}

// A WM_PAINT as the panels make it now, through the buffer the main window keeps, or as they made
// it before: through a memory DC and a bitmap of the paint rectangle made, selected and deleted
// in every paint.
template <typename Painter>
LRESULT paint_buffered(HWND window, bool as_before, Painter painter)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    if (as_before) {
        OffscreenBuffer buffer;
        begin_offscreen(&buffer, dc, paint.rcPaint);
        painter(buffer.mem_dc, client);
        end_offscreen(&buffer, dc);
    } else {
        HDC buffer = begin_back_buffer(dc, paint.rcPaint);
        painter(buffer != nullptr ? buffer : dc, client);
        if (buffer != nullptr)
            end_back_buffer(dc, paint.rcPaint);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT CALLBACK panel_proc_as_before(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return panel_wnd_proc(window, message, wparam, lparam);
    int32_t kind = static_cast<int32_t>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return paint_buffered(window, true,
                          [kind](HDC dc, const RECT& client) { paint_panel(dc, client, kind); });
}

// Before, every WM_HSCROLL repainted the status panel and all three cards.
LRESULT CALLBACK main_proc_as_before(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = main_wnd_proc(window, message, wparam, lparam);
    if (message == WM_HSCROLL) {
        InvalidateRect(status_panel, nullptr, FALSE);
        for (HWND card : cards)
            InvalidateRect(card, nullptr, FALSE);
    }
    return result;
}

void paint_as_before(bool before)
{
    WNDPROC proc = before ? panel_proc_as_before : panel_wnd_proc;
    for (HWND panel : all_panels())
        SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    SetWindowLongPtrW(main_window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(before ? main_proc_as_before : main_wnd_proc));
}

// The anchor: a plain panel the size of the status panel with one fill, seven texts in the
// status panel's fonts and three badges, at fixed places, painted as the panels paint.
const wchar_t ANCHOR_CLASS[] = L"HalyxBenchAnchor";
const COLORREF ANCHOR_FACE = RGB(0x08, 0x10, 0x1E);
const COLORREF ANCHOR_LABEL = RGB(0x78, 0xA0, 0xCD);
const COLORREF ANCHOR_GREEN = RGB(0x5A, 0xFF, 0x78);
const COLORREF ANCHOR_CYAN = RGB(0x6E, 0xE1, 0xFF);
const COLORREF ANCHOR_RED = RGB(0xD7, 0x00, 0x00);
const COLORREF ANCHOR_AMBER = RGB(0xE1, 0x87, 0x00);
bool anchor_empty = false;  // the anchor paints nothing: only its paint messages are measured

void paint_plain_panel(HDC dc, const RECT& client)
{
    fill_solid(dc, client, ANCHOR_FACE);
    TextRun text(dc);
    text.draw_at(font_11b, ANCHOR_LABEL, 12, 4, L"CPU CLOCK");
    text.draw_at(font_27b, ANCHOR_GREEN, 12, 14, L"454.7");
    text.draw_at(font_16b, ANCHOR_GREEN, 95, 22, L"MHz");
    text.draw_at(font_11b, ANCHOR_LABEL, 178, 4, L"VDDD");
    text.draw_at(font_27b, ANCHOR_CYAN, 178, 14, L"1.550");
    text.draw_at(font_16b, ANCHOR_CYAN, 261, 22, L"V");
    text.draw_at(font_11b, ANCHOR_LABEL, 12, 47, L"NOW  454.7 MHz  1.550 V");
    draw_badge(&text, {349, 5, 482, 27}, ANCHOR_RED, L"OUT OF SPEC");
    draw_badge(&text, {349, 30, 482, 52}, ANCHOR_AMBER, L"LOW CLOCK");
    draw_badge(&text, {349, 55, 482, 77}, ANCHOR_AMBER, L"PENDING");
}

LRESULT CALLBACK anchor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wparam, lparam);
    if (anchor_empty) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return paint_buffered(window, false, paint_plain_panel);
}

// Over the status panel, shown only while it is measured.
HWND create_anchor()
{
    WNDCLASSW window_class;
    ZeroMemory(&window_class, sizeof window_class);
    window_class.lpfnWndProc = anchor_proc;
    window_class.hInstance = app_instance;
    window_class.lpszClassName = ANCHOR_CLASS;
    RegisterClassW(&window_class);
    RECT r;
    GetWindowRect(status_panel, &r);
    MapWindowPoints(nullptr, main_window, reinterpret_cast<POINT*>(&r), 2);
    return CreateWindowExW(0, ANCHOR_CLASS, L"", WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           main_window, nullptr, app_instance, nullptr);
}

struct StepSample {
    double step;
    double slider;  // the trackbar's new position and its repaint
    double panels;  // sync_pending and the repaints it causes
};

// The sliders take turns, one position down then back up, so that every step changes what the
// status panel and the slider's own card show.
int step_slider(int i)
{
    return i % SLIDER_COUNT;
}
bool step_down(int i)
{
    return (i / SLIDER_COUNT) % 2 == 0;
}

// Slider step i, each part flushed: the trackbar moves and repaints, then the main window hears
// WM_HSCROLL, the panels repaint and the thread goes idle.
StepSample one_step(int i)
{
    HWND slider = sliders[step_slider(i)];
    LRESULT position = SendMessageW(slider, TBM_GETPOS, 0, 0);
    LRESULT next = step_down(i) ? position - 1 : position + 1;
    double t0 = now_ms();
    SendMessageW(slider, TBM_SETPOS, TRUE, next);
    UpdateWindow(slider);
    double t1 = now_ms();
    SendMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, next),
                 reinterpret_cast<LPARAM>(slider));
    UpdateWindow(main_window);
    pump();
    GdiFlush();
    double t2 = now_ms();
    return {t2 - t0, t1 - t0, t2 - t1};
}

// Slider step i as an arrow key makes it, to the trackbar itself: at the key's press the trackbar
// moves and tells the main window (TB_LINEUP or TB_LINEDOWN), and everything repaints; at its
// release the trackbar tells it again (TB_ENDTRACK), and what that changes repaints.
double one_key_press(int i)
{
    HWND slider = sliders[step_slider(i)];
    WPARAM key = step_down(i) ? VK_LEFT : VK_RIGHT;
    double t0 = now_ms();
    SendMessageW(slider, WM_KEYDOWN, key, 1);
    UpdateWindow(main_window);
    SendMessageW(slider, WM_KEYUP, key, 0xC0000001);
    UpdateWindow(main_window);
    pump();
    GdiFlush();
    return now_ms() - t0;
}

double one_anchor_paint(HWND anchor)
{
    double t0 = now_ms();
    InvalidateRect(anchor, nullptr, FALSE);
    UpdateWindow(main_window);
    pump();
    GdiFlush();
    return now_ms() - t0;
}

double one_full_repaint()
{
    double t0 = now_ms();
    RedrawWindow(main_window, nullptr, nullptr, FULL_REPAINT);
    pump();
    GdiFlush();
    return now_ms() - t0;
}

struct StepTimes {
    StepSample now, before;  // medians
    double key_now, key_before;
    double anchor;
    double empty;  // a panel that paints nothing
};

// Rounds of steps and of key presses as the window paints them and as it painted them before,
// and of anchor paints, taking turns, so that a slow spell of the shared machine weighs on all of
// them alike.
StepTimes measure_steps(int rounds, int per_round, HWND anchor)
{
    std::vector<double> step[2][3], key[2], plain, empty;
    int n = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int before = 0; before < 2; ++before) {
            paint_as_before(before != 0);
            for (int i = 0; i < per_round; ++i) {
                StepSample s = one_step(n++);
                step[before][0].push_back(s.step);
                step[before][1].push_back(s.slider);
                step[before][2].push_back(s.panels);
            }
            for (int i = 0; i < per_round; ++i)
                key[before].push_back(one_key_press(n++));
        }
        paint_as_before(false);
        ShowWindow(anchor, SW_SHOWNA);
        UpdateWindow(main_window);
        for (int i = 0; i < per_round; ++i)
            plain.push_back(one_anchor_paint(anchor));
        anchor_empty = true;
        for (int i = 0; i < per_round; ++i)
            empty.push_back(one_anchor_paint(anchor));
        anchor_empty = false;
        ShowWindow(anchor, SW_HIDE);
        UpdateWindow(main_window);
    }
    StepTimes t;
    t.now = {median(step[0][0]), median(step[0][1]), median(step[0][2])};
    t.before = {median(step[1][0]), median(step[1][1]), median(step[1][2])};
    t.key_now = median(key[0]);
    t.key_before = median(key[1]);
    t.anchor = median(plain);
    t.empty = median(empty);
    return t;
}

void print_steps(const StepTimes& t)
{
    std::printf(
        "  now: median %.3f ms (the trackbar's move and repaint %.3f ms, sync_pending and the panels' "
        "repaints %.3f ms)\n",
        t.now.step, t.now.slider, t.now.panels);
    std::printf(
        "  as before (four panels, each through a bitmap of its own): median %.3f ms (the trackbar %.3f "
        "ms, the panels %.3f ms)\n",
        t.before.step, t.before.slider, t.before.panels);
    std::printf("  the plain panel (one fill, seven texts, three badges), painted alike: median %.3f ms; a "
                "panel of its "
                "size that paints nothing: %.3f ms\n",
                t.anchor, t.empty);
    std::printf(
        "  now / as before: the step %.2f, its panels %.2f; the step / the plain panel %.2f, its panels / "
        "the plain panel %.2f\n",
        t.now.step / t.before.step, t.now.panels / t.before.panels, t.now.step / t.anchor,
        t.now.panels / t.anchor);
    std::printf(
        "  an arrow key's press and release on the trackbar, everything flushed after each: now %.3f ms, "
        "as before %.3f ms, now / as before %.2f\n",
        t.key_now, t.key_before, t.key_now / t.key_before);
}

// Full repaints of the window as it paints and as it painted before, taking turns.
void measure_full_repaints(int rounds, int per_round, double* now, double* before)
{
    std::vector<double> v[2];
    for (int r = 0; r < rounds; ++r) {
        for (int as_before = 0; as_before < 2; ++as_before) {
            paint_as_before(as_before != 0);
            for (int i = 0; i < per_round; ++i)
                v[as_before].push_back(one_full_repaint());
        }
    }
    paint_as_before(false);
    *now = median(v[0]);
    *before = median(v[1]);
}

// What each kind of child takes of a full repaint: the children of the kind repainted alone.
void print_repaint_parts(int repaints)
{
    struct Part {
        const char* name;
        std::vector<HWND> windows;
        UINT flags;
    };
    const UINT ALONE = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    const Part parts[] = {
        {"the six panels", all_panels(), ALONE},
        {"the three trackbars", {sliders, sliders + SLIDER_COUNT}, ALONE},
        {"the six buttons", {buttons, buttons + BUTTON_COUNT}, ALONE},
        {"the profile list", {profile_combo}, ALONE | RDW_ALLCHILDREN},
    };
    std::printf("  of which, each kind of child repainted alone:");
    for (const Part& part : parts) {
        std::vector<double> ms;
        for (int i = 0; i < repaints; ++i) {
            double t0 = now_ms();
            for (HWND w : part.windows)
                RedrawWindow(w, nullptr, nullptr, part.flags);
            pump();
            GdiFlush();
            ms.push_back(now_ms() - t0);
        }
        std::printf(" %s %.3f ms;", part.name, median(ms));
    }
    std::printf("\n");
}

struct PainterTimes {
    double step;                            // the status panel and one card
    double status, cpufrac, divider, vddd;  // microseconds
};

// The painters of one step into memory, and each of the four alone.
PainterTimes measure_painters(int steps, HDC dc)
{
    std::vector<double> step_ms;
    const int32_t kinds[] = {PANEL_CPUFRAC, PANEL_DIVCPU, PANEL_VDDD};
    for (int i = 0; i < steps; ++i) {
        double t0 = now_ms();
        paint_status(dc, STATUS_RECT);
        paint_card(dc, CARD_RECT, kinds[i % 3]);
        GdiFlush();
        step_ms.push_back(now_ms() - t0);
    }
    int batches = std::max(steps / 100, 3);
    PainterTimes t;
    t.step = median(step_ms);
    t.status = us_per_call(batches, [&] { paint_status(dc, STATUS_RECT); });
    t.cpufrac = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_CPUFRAC); });
    t.divider = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_DIVCPU); });
    t.vddd = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_VDDD); });
    return t;
}

void print_painters(const char* heading, const PainterTimes& t)
{
    std::printf("%s median %.3f ms\n", heading, t.step);
    std::printf("  status panel %.0f us, CPUFRAC card %.0f us, DIV_CPU card %.0f us, VDDD card %.0f us\n",
                t.status, t.cpufrac, t.divider, t.vddd);
}

// What the painters are made of, in microseconds per call, in the canvas and on the status
// panel's own device context.
void print_operations(int batches, HDC dc, bool plain)
{
    SIZE size;
    TEXTMETRICW metrics;
    HGDIOBJ old = SelectObject(dc, font_27b);
    SetBkMode(dc, TRANSPARENT);
    double select = us_per_call(batches, [&] {
        SelectObject(dc, font_11);
        SelectObject(dc, font_27b);
    });
    double number =
        us_per_call(batches, [&] { ExtTextOutW(dc, 12, 14, 0, nullptr, BIG_NUMBER, 5, nullptr); });
    double measure =
        us_per_call(batches, [&] { GetTextExtentExPointW(dc, BIG_NUMBER, 5, 0, nullptr, nullptr, &size); });
    double font_metrics = us_per_call(batches, [&] { GetTextMetricsW(dc, &metrics); });
    SelectObject(dc, font_11);
    UINT line_length = static_cast<UINT>(wcslen(READBACK_LINE));
    double line = us_per_call(
        batches, [&] { ExtTextOutW(dc, 12, 47, 0, nullptr, READBACK_LINE, line_length, nullptr); });
    SelectObject(dc, old);
    std::printf(
        "  font selection (SelectObject) %.1f us; text \"%ls\" in font_27b %.1f us, the read-back line "
        "in font_11 %.1f us\n",
        select / 2, BIG_NUMBER, number, line);
    if (plain)
        return;
    std::printf("  measuring: GetTextExtentExPointW %.1f us, GetTextMetricsW %.1f us\n", measure,
                font_metrics);
    double fill = us_per_call(batches, [&] { fill_solid(dc, STATUS_RECT, RGB(0x08, 0x10, 0x1E)); });
    double edge = us_per_call(batches, [&] { draw_sunken(dc, STATUS_RECT); });
    std::printf("  fill of the status panel (brush, FillRect, delete) %.1f us; its DrawEdge %.1f us\n", fill,
                edge);

    HDC panel = GetDC(status_panel);
    double memory_dc = us_per_call(batches, [&] { DeleteDC(CreateCompatibleDC(panel)); });
    double bitmap = us_per_call(batches, [&] { DeleteObject(CreateCompatibleBitmap(panel, 490, 92)); });
    HDC mem = CreateCompatibleDC(panel);
    HBITMAP held = CreateCompatibleBitmap(panel, 490, 92);
    double select_bitmap = us_per_call(batches, [&] {
        HGDIOBJ previous = SelectObject(mem, held);
        SelectObject(mem, previous);
    });
    HGDIOBJ previous = SelectObject(mem, held);
    double blit = us_per_call(batches, [&] { BitBlt(panel, 0, 0, 490, 92, mem, 0, 0, SRCCOPY); });
    SelectObject(mem, previous);
    DeleteObject(held);
    DeleteDC(mem);
    ReleaseDC(status_panel, panel);
    std::printf(
        "  the status panel's double buffer: CreateCompatibleDC and DeleteDC %.1f us, CreateCompatibleBitmap "
        "and DeleteObject %.1f us, its selection in and out %.1f us, BitBlt %.1f us\n",
        memory_dc, bitmap, select_bitmap, blit);
}

}  // namespace

int main(int argc, char** argv)
{
    bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    int rounds = smoke ? 2 : 20;
    int per_round = smoke ? 10 : 100;  // steps, anchor paints
    int repaint_rounds = smoke ? 2 : 10;
    int repaints_per_round = smoke ? 3 : 30;
    int painter_steps = smoke ? 50 : 2000;
    int batches = smoke ? 3 : 30;

    // Hardware of the benchmark's own, reached through the real driver.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring state =
        std::wstring(temp) + L"halyx-window-bench-" + std::to_wstring(GetCurrentProcessId()) + L".state";
    DeleteFileW(state.c_str());
    if (!soc_attach_path(state.c_str()) ||
        RegisterDevice(L"HWB", 0, (own_folder() + L"\\Hwbridge.dll").c_str(), 0) == nullptr ||
        !bridge_open()) {
        std::fprintf(stderr, "window_bench: no simulated chip\n");
        return 1;
    }
    app_instance = GetModuleHandleW(nullptr);
    if (!init_window_classes() || open_main_window() == nullptr) {
        std::fprintf(stderr, "window_bench: no window\n");
        return 1;
    }
    pump();
    double first_paint = since_process_start_ms();
    HWND anchor = create_anchor();
    RECT client;
    GetClientRect(main_window, &client);

    MemoryCanvas canvas;
    StepTimes step = measure_steps(rounds, per_round, anchor);
    PainterTimes painters = measure_painters(painter_steps, canvas.dc());

    PlainFonts fonts;
    fonts.use(true);
    StepTimes plain_step = measure_steps(rounds, per_round, anchor);
    PainterTimes plain_painters = measure_painters(painter_steps, canvas.dc());
    // Without anti-aliasing a text has only its own colour on the background.
    fill_solid(canvas.dc(), STATUS_RECT, WHITE);
    draw_text_at(canvas.dc(), font_27b, BLACK, 12, 14, BIG_NUMBER);
    size_t plain_colours = canvas.colours(STATUS_RECT);
    fonts.use(false);

    double repaint_now = 0, repaint_before = 0;
    measure_full_repaints(repaint_rounds, repaints_per_round, &repaint_now, &repaint_before);

    std::printf("the window %ld x %ld; %d slider steps each way and %d plain-panel paints, in %d rounds\n",
                client.right, client.bottom, rounds * per_round, rounds * per_round, rounds);
    std::printf("slider step (the trackbar's move, WM_HSCROLL, sync_pending, the repaints it causes):\n");
    print_steps(step);
    print_painters("  the painters of a step (status panel and one card), into memory:", painters);
    print_operations(batches, canvas.dc(), false);
    std::printf("without anti-aliasing (the font set in NONANTIALIASED_QUALITY, %s):\n",
                plain_colours == 2 ? "text in one colour" : "WARNING: the text is still blended");
    print_steps(plain_step);
    print_painters("  the painters of a step, into memory:", plain_painters);
    fonts.use(true);
    print_operations(batches, canvas.dc(), true);
    fonts.use(false);
    std::printf("  on a device %.0f to %.0f times slower: the painters of a step %.1f to %.1f ms\n",
                DEVICE_SLOWER_MIN, DEVICE_SLOWER_MAX, plain_painters.step * DEVICE_SLOWER_MIN,
                plain_painters.step * DEVICE_SLOWER_MAX);
    std::printf("full repaint of the window (every child): now median %.3f ms, as before %.3f ms (%d each)\n",
                repaint_now, repaint_before, repaint_rounds * repaints_per_round);
    print_repaint_parts(repaint_rounds * repaints_per_round);
    std::printf("process start to the first painted window: %.0f ms\n", first_paint);
    DestroyWindow(main_window);
    soc_detach();
    DeleteFileW(state.c_str());
    return 0;
}
