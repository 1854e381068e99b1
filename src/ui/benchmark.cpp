#include "ui/benchmark.h"
#include "records/activity_log.h"
#include "ui/bench_window.h"
#include "bench/sha256.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"
#include "base/integers.h"
#include "base/text.h"
#include "ui/control_ids.h"
#include "ui/draw.h"
#include "ui/modal.h"
#include "ui/popup.h"
#include "ui/tune_window.h"
#include "ui/window_state.h"

BenchmarkState bench_run;
uint8_t digits[DIGIT_BUFFER_BYTES];
volatile uint8_t close_requested = 0;
// The popup was closed with Tune: the tuning window opens once it has gone.
static bool tune_asked = false;

const wchar_t BENCH_TITLE[] = L"Benchmark";

// The longest line drawn in the monospaced font, "calc " and a digest, must fit the popup less
// its two 14-pixel margins.
const wchar_t MONO_FIT_SAMPLE[] = L"calc 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const int32_t MONO_SIZES[] = {13, 12, 11, 10};
const int32_t MONO_SIZE_SMALLEST = 9;
const int32_t DIGEST_LINE_MARGINS = 28;

// The excerpts: ten groups of five digits, from decimal 1 and from digit 9950.
const int32_t EXCERPT_DIGITS = 50;
const int32_t EXCERPT_GROUP = 5;
const int32_t HEAD_FIRST = 1;
const int32_t TAIL_FIRST = BENCH_DIGITS - EXCERPT_DIGITS;

// Mantis.dll while a run holds it.  The run and its worker each hold it once; whichever lets go
// last frees it, so it is never freed while the worker may still be inside it, even when the
// run ends on the quit message with the worker still computing.
static MantisLibrary mantis = {nullptr, nullptr};
static LONG library_holds = 0;
// Loaded, the library is the run's to let go, whether the worker started or not.
static bool run_holds_library = false;

static void release_library()
{
    if (InterlockedDecrement(&library_holds) == 0)
        free_mantis(&mantis);
}

static bool load_library()
{
    if (!load_mantis(&mantis))
        return false;
    library_holds = 1;
    return true;
}

static HWND popup_for_worker()
{
    return static_cast<HWND>(InterlockedCompareExchangePointer(
        reinterpret_cast<PVOID volatile*>(&bench_run.window), nullptr, nullptr));
}

static void publish_state(LONG state)
{
    InterlockedExchange(&bench_run.state, state);
}

LONG bench_state()
{
    return InterlockedCompareExchange(&bench_run.state, 0, 0);
}

DWORD WINAPI benchmark_worker(LPVOID)
{
    VerifiedRun run;
    run_verified(mantis.compute, digits, &run);
    release_library();

    bench_run.elapsed_ms = run.elapsed_ms;
    bench_run.result = run.result;
    bench_run.digest_match = run.digest_match ? 1 : 0;
    copy_bounded(bench_run.digest_hex, run.digest_hex, DIGEST_TEXT_UNITS);
    publish_state(BENCH_OVER);
    // After a quit the popup is gone and its handle cleared; nobody waits for the message then.
    HWND popup = popup_for_worker();
    if (popup != nullptr)
        PostMessageW(popup, WM_BENCH_DONE, 0, 0);
    return 0;
}

// Starts the computation; false when the library or the thread is not to be had.  *loaded tells
// whether the library was loaded: the run then holds it, whether the worker started or not.
static bool start_worker(bool* loaded)
{
    *loaded = load_library();
    if (!*loaded)
        return false;
    library_holds = 2;
    HANDLE thread = CreateThread(nullptr, 0, benchmark_worker, nullptr, 0, nullptr);
    if (thread == nullptr) {
        library_holds = 1;
        return false;
    }
    CloseHandle(thread);
    return true;
}

// The same ending as a failed library call, at once.
static void fail_at_once()
{
    bench_run.result = 0;
    publish_state(BENCH_OVER);
    PostMessageW(bench_run.window, WM_BENCH_DONE, 0, 0);
}

// Ten groups of five digit bytes, each widened to one unit, with a blank between groups.
static void write_groups(wchar_t* out, const uint8_t* bytes)
{
    int32_t n = 0;
    for (int32_t i = 0; i < EXCERPT_DIGITS; ++i) {
        if (i > 0 && i % EXCERPT_GROUP == 0)
            out[n++] = L' ';
        out[n++] = static_cast<wchar_t>(bytes[i]);
    }
    out[n] = 0;
}

void build_excerpts()
{
    // The head reads as a number whatever the library put first.
    bench_run.head_text[0] = L'3';
    bench_run.head_text[1] = L'.';
    write_groups(bench_run.head_text + 2, digits + HEAD_FIRST);
    write_groups(bench_run.tail_text, digits + TAIL_FIRST);
}

bool bench_key_filter(const MSG& message)
{
    if (message.message != WM_KEYDOWN || bench_state() != BENCH_OVER)
        return false;
    if (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)
        return false;
    // Enter on Tune presses it, as on any focused button.
    if (message.wParam == VK_RETURN && message.hwnd == GetDlgItem(bench_run.window, IDC_BENCH_TUNE))
        return false;
    close_requested = 1;
    return true;
}

SIZE bench_popup_size(const RECT& main_client)
{
    SIZE size;
    size.cx = min_int(BENCH_POPUP_WIDTH_MAX, (main_client.right - main_client.left) - POPUP_SPARE_WIDTH);
    size.cy = min_int(BENCH_POPUP_HEIGHT_MAX, (main_client.bottom - main_client.top) - POPUP_SPARE_HEIGHT);
    return size;
}

int32_t mono_font_size(HDC dc, int32_t popup_width)
{
    for (int32_t size : MONO_SIZES) {
        HFONT font = create_mono_font(size);
        int32_t width = text_width(dc, font, MONO_FIT_SAMPLE);
        DeleteObject(font);
        if (width <= popup_width - DIGEST_LINE_MARGINS)
            return size;
    }
    return MONO_SIZE_SMALLEST;
}

static HFONT choose_mono_font(int32_t popup_width)
{
    HDC dc = GetDC(main_window);
    int32_t size = mono_font_size(dc, popup_width);
    ReleaseDC(main_window, dc);
    return create_mono_font(size);
}

// The popup is in front: it paints at once, its progress moves, and the worker starts.
static void popup_opened(HWND popup)
{
    bench_run.window = popup;
    UpdateWindow(popup);
    SetTimer(popup, PROGRESS_TIMER, PROGRESS_PERIOD_MS, nullptr);
    // The running view's elapsed time counts from here.
    bench_run.start_tick = GetTickCount();
    if (!start_worker(&run_holds_library))
        fail_at_once();
}

void run_benchmark()
{
    ZeroMemory(&bench_run, sizeof bench_run);
    close_requested = 0;
    tune_asked = false;
    ClockSettings read;
    if (read_clock_settings(&read)) {
        bench_run.clock_at_start = read;
        bench_run.settings_read = 1;
    }

    RECT client = {0, 0, 0, 0};
    GetClientRect(main_window, &client);
    SIZE size = bench_popup_size(client);
    bench_run.mono_font = choose_mono_font(size.cx);

    publish_state(BENCH_RUNNING);
    bench_run.start_tick = GetTickCount();
    run_holds_library = false;
    PopupSpec popup = {BENCH_WINDOW_CLASS, BENCH_TITLE,      size.cx,     size.cy,
                       &close_requested,   bench_key_filter, popup_opened};
    if (run_popup(popup)) {
        InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&bench_run.window), nullptr);
        if (run_holds_library)
            release_library();
    }
    DeleteObject(bench_run.mono_font);
    bench_run.mono_font = nullptr;
    if (tune_asked)
        open_tuning_window();
}

LRESULT on_bench_done(HWND window)
{
    // The results are the worker's until it has handed the record over.
    if (bench_state() != BENCH_OVER)
        return 0;
    KillTimer(window, PROGRESS_TIMER);
    if (bench_run.result != 0)
        build_excerpts();
    log_benchmark(bench_run.result != 0, bench_run.elapsed_ms, bench_run.digest_match != 0,
                  bench_run.settings_read != 0 ? &bench_run.clock_at_start : nullptr);
    EnableWindow(GetDlgItem(window, IDC_BENCH_TUNE), TRUE);
    EnableWindow(GetDlgItem(window, IDC_BENCH_OK), TRUE);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT on_bench_close()
{
    // While the computation runs nothing closes the popup.
    if (bench_state() != BENCH_RUNNING)
        close_requested = 1;
    return 0;
}

LRESULT on_bench_command(WPARAM wparam)
{
    if (bench_state() != BENCH_OVER)
        return 0;
    if (LOWORD(wparam) == IDC_BENCH_TUNE) {
        tune_asked = true;
        close_requested = 1;
    } else if (LOWORD(wparam) == IDC_BENCH_OK) {
        close_requested = 1;
    }
    return 0;
}
