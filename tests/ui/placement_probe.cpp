// placement_probe [controls]
// Run on the simulated device while Halyx is starting: waits (at most 30 s) for its main window
// to be visible, then prints what the window system says of it, as shell assignments, one a
// line: the screen and the work area, the window's rectangle, its client size, whether it has a
// caption, a border or a sizing frame, whether it is topmost, and the system's 3-D colours that
// a frame is drawn in (RRGGBB, as a screen capture shows them).  With "controls" it prints
// instead where a person clicks each control, "x y" from the window's top-left corner, so that
// the end-to-end tests take the places from the program itself.  Exit code 1 when no window came.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "ui/control_ids.h"
#include "ui/main_window.h"

namespace {

const DWORD DEADLINE_MS = 30000;

void print_colour(const char* name, int index)
{
    COLORREF c = GetSysColor(index);
    std::printf("%s=%02X%02X%02X\n", name, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The controls the end-to-end tests click, by the names the scripts use.
const struct {
    const char* name;
    int id;
} CONTROLS[] = {
    {"CPUFRAC_SLIDER", IDC_CPUFRAC},
    {"DIV_CPU_SLIDER", IDC_DIV_CPU},
    {"VDDD_SLIDER", IDC_VDDD},
    {"REFRESH", IDC_REFRESH},
    {"DEFAULT", IDC_DEFAULT},
    {"APPLY", IDC_APPLY},
    {"SAVE", IDC_SAVE},
    {"BENCHMARK", IDC_BENCHMARK},
    {"CLOSE", IDC_CLOSE},
    {"COMBO", IDC_PROFILE},
};

// The centre of each control, and the combo box's arrow at the right end of its field.
void print_controls(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    for (const auto& c : CONTROLS) {
        RECT r;
        HWND control = GetDlgItem(window, c.id);
        if (control == nullptr || !GetWindowRect(control, &r))
            continue;
        long y = (r.top + r.bottom) / 2 - frame.top;
        std::printf("%s=\"%ld %ld\"\n", c.name, (r.left + r.right) / 2 - frame.left, y);
        if (c.id == IDC_PROFILE)
            std::printf("COMBO_ARROW=\"%ld %ld\"\n",
                        r.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - frame.left, y);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    HWND window = nullptr;
    for (DWORD start = GetTickCount(); GetTickCount() - start < DEADLINE_MS; Sleep(50)) {
        window = FindWindowW(MAIN_WINDOW_CLASS, nullptr);
        if (window != nullptr && IsWindowVisible(window))
            break;
        window = nullptr;
    }
    if (window == nullptr) {
        std::fprintf(stderr, "placement_probe: no visible main window within %lu ms\n", DEADLINE_MS);
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "controls") == 0) {
        print_controls(window);
        return 0;
    }
    RECT work, r, client;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    LONG style = GetWindowLongW(window, GWL_STYLE);
    LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
    std::printf("screen_width=%d\nscreen_height=%d\n", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    std::printf("work_x=%ld\nwork_y=%ld\nwork_width=%ld\nwork_height=%ld\n", work.left, work.top,
                work.right - work.left, work.bottom - work.top);
    std::printf("window_x=%ld\nwindow_y=%ld\nwindow_width=%ld\nwindow_height=%ld\n", r.left, r.top,
                r.right - r.left, r.bottom - r.top);
    std::printf("client_width=%ld\nclient_height=%ld\n", client.right, client.bottom);
    std::printf("caption=%d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
    std::printf("border=%d\n", (style & (WS_BORDER | WS_DLGFRAME)) != 0 ? 1 : 0);
    std::printf("sizing_frame=%d\n", (style & WS_THICKFRAME) != 0 ? 1 : 0);
    std::printf("topmost=%d\n", (ex_style & WS_EX_TOPMOST) != 0 ? 1 : 0);
    print_colour("face", COLOR_BTNFACE);
    print_colour("light", COLOR_3DLIGHT);
    print_colour("highlight", COLOR_BTNHIGHLIGHT);
    print_colour("shadow", COLOR_BTNSHADOW);
    print_colour("dark_shadow", COLOR_3DDKSHADOW);
    return 0;
}
