// window_bench [--smoke]
// What the window costs under Wine on the private display, as medians: one slider step
// (WM_HSCROLL through sync_pending and the repaints it causes, flushed with UpdateWindow) and its
// parts, the painters of one step drawn into memory, the double buffers of one step, the GDI
// operations the painters are made of, a full repaint of the window and the time from process
// start to the first painted window.  The step and the painters are measured a second time with
// the font set drawn without anti-aliasing, as the handheld's raster fonts are: the closer
// estimate of what the device draws.  --smoke runs a few of each, to show that the program works.
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "app/startup.h"
#include "ce_layer.h"
#include "hw/bridge.h"
#include "soc/soc.h"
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
    }

private:
    HFONT saved_[FONT_COUNT];
    HFONT plain_[FONT_COUNT];
};

struct StepTimes {
    double step;
    double slider;  // the trackbar's new position and its repaint
    double panels;  // sync_pending and the repaints it causes
};

// Slider steps as the keyboard makes them, each flushed: the trackbar moves and repaints, then the
// main window hears WM_HSCROLL and the panels repaint.  The sliders take turns, one position down
// then back up, so that every step changes what the cards and the status panel show.
StepTimes measure_steps(int steps)
{
    std::vector<double> step_ms, slider_ms, panels_ms;
    for (int i = 0; i < steps; ++i) {
        int slider = i % SLIDER_COUNT;
        LRESULT position = SendMessageW(sliders[slider], TBM_GETPOS, 0, 0);
        LRESULT next = (i / SLIDER_COUNT) % 2 == 0 ? position - 1 : position + 1;
        double t0 = now_ms();
        SendMessageW(sliders[slider], TBM_SETPOS, TRUE, next);
        UpdateWindow(sliders[slider]);
        double t1 = now_ms();
        SendMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, next),
                     reinterpret_cast<LPARAM>(sliders[slider]));
        UpdateWindow(main_window);
        GdiFlush();
        double t2 = now_ms();
        step_ms.push_back(t2 - t0);
        slider_ms.push_back(t1 - t0);
        panels_ms.push_back(t2 - t1);
    }
    return {median(step_ms), median(slider_ms), median(panels_ms)};
}

struct PainterTimes {
    double all;
    double status, cpufrac, divider, vddd;  // microseconds
};

// The four painters of one step into memory, together and one by one.
PainterTimes measure_painters(int steps, HDC dc)
{
    std::vector<double> all_ms;
    for (int i = 0; i < steps; ++i) {
        double t0 = now_ms();
        paint_status(dc, STATUS_RECT);
        paint_card(dc, CARD_RECT, PANEL_CPUFRAC);
        paint_card(dc, CARD_RECT, PANEL_DIVCPU);
        paint_card(dc, CARD_RECT, PANEL_VDDD);
        GdiFlush();
        all_ms.push_back(now_ms() - t0);
    }
    int batches = std::max(steps / 100, 3);
    PainterTimes t;
    t.all = median(all_ms);
    t.status = us_per_call(batches, [&] { paint_status(dc, STATUS_RECT); });
    t.cpufrac = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_CPUFRAC); });
    t.divider = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_DIVCPU); });
    t.vddd = us_per_call(batches, [&] { paint_card(dc, CARD_RECT, PANEL_VDDD); });
    return t;
}

void print_painters(const char* heading, const PainterTimes& t)
{
    std::printf("%s median %.3f ms\n", heading, t.all);
    std::printf("  status panel %.0f us, CPUFRAC card %.0f us, DIV_CPU card %.0f us, VDDD card %.0f us\n",
                t.status, t.cpufrac, t.divider, t.vddd);
}

// One double buffer on a window's own device context: the memory DC, its bitmap, the copy.
double double_buffer_us(int batches, HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    double us = us_per_call(batches, [&] {
        OffscreenBuffer buffer;
        begin_offscreen(&buffer, dc, client);
        end_offscreen(&buffer, dc);
    });
    ReleaseDC(window, dc);
    return us;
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
    int steps = smoke ? 50 : 2000;
    int repaints = smoke ? 10 : 300;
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

    MemoryCanvas canvas;
    StepTimes step = measure_steps(steps);
    PainterTimes painters = measure_painters(steps, canvas.dc());
    double buffers = double_buffer_us(batches, status_panel) + 3 * double_buffer_us(batches, cards[0]);

    PlainFonts fonts;
    fonts.use(true);
    StepTimes plain_step = measure_steps(steps);
    PainterTimes plain_painters = measure_painters(steps, canvas.dc());
    // Without anti-aliasing a text has only its own colour on the background.
    fill_solid(canvas.dc(), STATUS_RECT, WHITE);
    draw_text_at(canvas.dc(), font_27b, BLACK, 12, 14, BIG_NUMBER);
    size_t plain_colours = canvas.colours(STATUS_RECT);
    fonts.use(false);

    std::vector<double> repaint_ms;
    for (int i = 0; i < repaints; ++i) {
        double t0 = now_ms();
        RedrawWindow(main_window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
        repaint_ms.push_back(now_ms() - t0);
    }

    std::printf("slider step (WM_HSCROLL, sync_pending, repaints): median %.3f ms over %d steps\n", step.step,
                steps);
    std::printf("  the trackbar's move and repaint %.3f ms; sync_pending and the panels' repaints %.3f ms\n",
                step.slider, step.panels);
    print_painters("  of which the painters alone, into memory:", painters);
    std::printf("  the double buffers of the four panels %.3f ms\n", buffers / 1000.0);
    print_operations(batches, canvas.dc(), false);
    std::printf("without anti-aliasing (the font set in NONANTIALIASED_QUALITY, %s):\n",
                plain_colours == 2 ? "text in one colour" : "WARNING: the text is still blended");
    std::printf("  slider step median %.3f ms; the trackbar %.3f ms, the panels %.3f ms\n", plain_step.step,
                plain_step.slider, plain_step.panels);
    print_painters("  painters alone, into memory:", plain_painters);
    fonts.use(true);
    print_operations(batches, canvas.dc(), true);
    fonts.use(false);
    std::printf("full repaint of the window: median %.3f ms over %d repaints\n", median(repaint_ms),
                repaints);
    std::printf("process start to the first painted window: %.0f ms\n", first_paint);
    DestroyWindow(main_window);
    soc_detach();
    DeleteFileW(state.c_str());
    return 0;
}
