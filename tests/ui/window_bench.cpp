// window_bench [--smoke]
// What the window costs under Wine on the private display: the median of one slider step
// (WM_HSCROLL through sync_pending and the repaints it causes, flushed with UpdateWindow), the
// median of one full repaint of the window, and the time from process start to the first
// painted window.  --smoke runs a few of each, to show that the program works.
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "app/startup.h"
#include "ce_layer.h"
#include "hw/bridge.h"
#include "soc/soc.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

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

}  // namespace

int main(int argc, char** argv)
{
    bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    int steps = smoke ? 50 : 2000;
    int repaints = smoke ? 10 : 300;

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

    std::vector<double> step_ms;
    for (int i = 0; i < steps; ++i) {
        int slider = i % SLIDER_COUNT;
        LRESULT position = SendMessageW(sliders[slider], TBM_GETPOS, 0, 0);
        LRESULT next = (i / SLIDER_COUNT) % 2 == 0 ? position - 1 : position + 1;
        double t0 = now_ms();
        SendMessageW(sliders[slider], TBM_SETPOS, TRUE, next);
        SendMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, next),
                     reinterpret_cast<LPARAM>(sliders[slider]));
        UpdateWindow(main_window);
        GdiFlush();
        step_ms.push_back(now_ms() - t0);
    }

    // The drawing alone, into a 32-bit bitmap in memory, as a device without the desktop's
    // window system does it: the status panel and the three cards that one step repaints.
    std::vector<double> painters_ms;
    {
        BITMAPINFO info;
        ZeroMemory(&info, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 640;
        info.bmiHeader.biHeight = -320;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT status = {0, 0, 490, 92}, card = {0, 0, 156, 55};
        for (int i = 0; i < steps; ++i) {
            double t0 = now_ms();
            paint_status(dc, status);
            paint_card(dc, card, PANEL_CPUFRAC);
            paint_card(dc, card, PANEL_DIVCPU);
            paint_card(dc, card, PANEL_VDDD);
            GdiFlush();
            painters_ms.push_back(now_ms() - t0);
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    std::vector<double> repaint_ms;
    for (int i = 0; i < repaints; ++i) {
        double t0 = now_ms();
        RedrawWindow(main_window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
        repaint_ms.push_back(now_ms() - t0);
    }

    std::printf("slider step (WM_HSCROLL, sync_pending, repaints): median %.3f ms over %d steps\n",
                median(step_ms), steps);
    std::printf("  of which the painters alone, into memory:      median %.3f ms\n", median(painters_ms));
    std::printf("full repaint of the window:                      median %.3f ms over %d repaints\n",
                median(repaint_ms), repaints);
    std::printf("process start to the first painted window:       %.0f ms\n", first_paint);
    DestroyWindow(main_window);
    soc_detach();
    DeleteFileW(state.c_str());
    return 0;
}
