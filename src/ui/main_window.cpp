#include "ui/main_window.h"
#include "records/guard.h"
#include "ui/bench_window.h"
#include "ui/benchmark.h"
#include "clock/sliders.h"
#include "hw/clock_regs.h"
#include "base/text.h"
#include "ui/actions.h"
#include "ui/back_buffer.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/main_layout.h"
#include "ui/panels.h"
#include "ui/popup.h"
#include "ui/profile_combo.h"
#include "ui/save_dialog.h"
#include "ui/slider_controls.h"
#include "ui/tune_window.h"
#include "ui/window_state.h"

namespace {

const wchar_t PANEL_CLASS[] = L"HalyxPanel";
const wchar_t MAIN_TITLE[] = L"VireoSPDSET v1.1";
const wchar_t COMMON_CONTROLS_LIBRARY[] = L"commctrl.dll";

const DWORD CHILD_STYLE = WS_CHILD | WS_VISIBLE;
// The list and the buttons take the focus by Tab, as the sliders do.
const DWORD COMBO_STYLE = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
const DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
const int32_t FRAME_WIDTH = 2;  // each of the two 3-D edges of the large-screen frame

const int32_t PANEL_KINDS_OF_CARDS[CARD_COUNT] = {PANEL_CPUFRAC, PANEL_DIVCPU, PANEL_VDDD};
const int BUTTON_IDS[BUTTON_COUNT] = {IDC_REFRESH, IDC_DEFAULT,   IDC_APPLY,
                                      IDC_SAVE,    IDC_BENCHMARK, IDC_CLOSE};

struct SliderRow {
    int id;
    int32_t maximum;
};
const SliderRow SLIDER_ROWS[SLIDER_COUNT] = {
    {IDC_CPUFRAC, CPUFRAC_SLIDER_MAX}, {IDC_DIV_CPU, DIV_SLIDER_MAX}, {IDC_VDDD, VDDD_SLIDER_MAX}};

struct WindowClass {
    const wchar_t* name;
    WNDPROC procedure;
    bool face_background;
};
const WindowClass WINDOW_CLASSES[] = {
    {MAIN_WINDOW_CLASS, main_wnd_proc, true},     {PANEL_CLASS, panel_wnd_proc, false},
    {SAVE_DIALOG_CLASS, save_dialog_proc, false}, {BENCH_WINDOW_CLASS, bench_wnd_proc, false},
    {TUNE_WINDOW_CLASS, tune_wnd_proc, false},
};

void invalidate(HWND window)
{
    if (window != nullptr)
        InvalidateRect(window, nullptr, FALSE);
}

// What the status panel and the cards were last invalidated for; none at first in a new window.
PanelState shown_state;
bool shown_known = false;

// A slider step repaints only the panels whose pixels it changes: most often the status panel and
// its own card, of which repainting all four would cost more than twice as much.
void invalidate_changed_panels()
{
    PanelState now = current_panel_state();
    if (!shown_known || status_changes(shown_state, now))
        invalidate(status_panel);
    for (int i = 0; i < CARD_COUNT; ++i) {
        if (!shown_known || card_changes(PANEL_KINDS_OF_CARDS[i], shown_state, now))
            invalidate(cards[i]);
    }
    shown_state = now;
    shown_known = true;
}

void create_children(HWND window)
{
    header_panel = create_panel(window, PANEL_HEADER);
    profile_label = create_panel(window, PANEL_PROFILE_LABEL);
    status_panel = create_panel(window, PANEL_STATUS);
    for (int i = 0; i < CARD_COUNT; ++i)
        cards[i] = create_panel(window, PANEL_KINDS_OF_CARDS[i]);

    profile_combo = CreateWindowExW(0, L"COMBOBOX", L"", COMBO_STYLE, 0, 0, 10, 10, window,
                                    control_id(IDC_PROFILE), app_instance, nullptr);
    SendMessageW(profile_combo, WM_SETFONT, reinterpret_cast<WPARAM>(font_13), TRUE);

    // The start positions are the factory defaults until the first register read.
    SliderPositions start = slider_positions(FACTORY_DEFAULTS);
    const int32_t start_positions[SLIDER_COUNT] = {start.cpufrac, start.div_cpu, start.vddd};
    for (int i = 0; i < SLIDER_COUNT; ++i)
        sliders[i] =
            create_slider(window, SLIDER_ROWS[i].id, 0, SLIDER_ROWS[i].maximum, start_positions[i], 1);

    for (int i = 0; i < BUTTON_COUNT; ++i) {
        buttons[i] = CreateWindowExW(0, L"BUTTON", L"", BUTTON_STYLE, 0, 0, 10, 10, window,
                                     control_id(BUTTON_IDS[i]), app_instance, nullptr);
    }
}

// Opening the window is how the owner acts after a guarded start-up apply did not finish: the
// marker goes, so that the next start applies the profile again, and the window says so.
void show_stopped_startup_apply()
{
    wchar_t profile[PROFILE_NAME_UNITS];
    if (!take_guard_marker(profile))
        return;
    wchar_t text[STATUS_TEXT_UNITS + PROFILE_NAME_UNITS];
    wsprintfW(text, GUARD_CLEARED_STATUS, profile);
    show_lasting_status(text, STATUS_AMBER);
}

LRESULT on_create(HWND window)
{
    main_window = window;
    shown_known = false;
    create_children(window);
    layout_main_window();
    fill_profile_combo(startup_profile);
    if (startup_profile[0] != 0)
        copy_bounded(current_profile, startup_profile, PROFILE_NAME_UNITS);
    refresh_from_hardware(false);
    show_stopped_startup_apply();
    show_waiting_note();
    return 0;
}

LRESULT on_destroy()
{
    drop_back_buffer();
    PostQuitMessage(0);
    return 0;
}

LRESULT on_size()
{
    // The panels' buffer follows the window's size; the next paint makes it anew.
    drop_back_buffer();
    // Children are laid out once they all exist; Close is created last.
    if (buttons[CLOSE_BUTTON] != nullptr)
        layout_main_window();
    return 0;
}

// The screen's size or colour depth changed: the panels' buffer, compatible with the screen as
// it was, is made anew at the next paint.
LRESULT on_display_change()
{
    drop_back_buffer();
    return 0;
}

LRESULT on_paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (large_screen) {
        RECT r;
        GetClientRect(window, &r);
        draw_raised(dc, r);
        InflateRect(&r, -FRAME_WIDTH, -FRAME_WIDTH);
        draw_sunken(dc, r);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT on_erase_background(HWND window, WPARAM wparam)
{
    RECT r;
    GetClientRect(window, &r);
    fill_solid(reinterpret_cast<HDC>(wparam), r, GetSysColor(COLOR_BTNFACE));
    return 1;
}

// A control that acted while a popup or box was open (a message that reached it all the same)
// is put back as it was, and its command is not carried out.
LRESULT put_back(WPARAM wparam)
{
    if (LOWORD(wparam) == IDC_PROFILE && HIWORD(wparam) == CBN_SELCHANGE)
        select_in_profile_combo(current_profile);
    return 0;
}

// A command that does something: a button's, or a new choice in the profile list.
bool is_action(WPARAM wparam)
{
    if (LOWORD(wparam) == IDC_PROFILE)
        return HIWORD(wparam) == CBN_SELCHANGE;
    for (int id : BUTTON_IDS) {
        if (LOWORD(wparam) == id)
            return true;
    }
    return false;
}

LRESULT on_command(WPARAM wparam)
{
    if (popup_open())
        return put_back(wparam);
    if (is_action(wparam))
        end_lasting_status();
    switch (LOWORD(wparam)) {
    case IDC_REFRESH: refresh_window(); break;
    case IDC_DEFAULT: apply_factory_defaults(); break;
    case IDC_APPLY:
        if (IsWindowEnabled(buttons[APPLY_BUTTON]))
            apply_sliders();
        break;
    case IDC_SAVE: save_as_profile(); break;
    case IDC_BENCHMARK: run_benchmark(); break;
    case IDC_CLOSE: DestroyWindow(main_window); break;
    case IDC_PROFILE:
        if (HIWORD(wparam) == CBN_SELCHANGE)
            load_selected_profile();
        break;
    default: break;
    }
    show_waiting_note();
    return 0;
}

LRESULT on_timer(WPARAM wparam)
{
    if (wparam == STATUS_TIMER)
        status_time_over();
    return 0;
}

LRESULT on_hscroll()
{
    if (popup_open())
        set_sliders(ui_settings);
    else
        sync_pending();
    return 0;
}

// A second start, or a click, brings the main window forward while a popup or box is open
// over it: the popup takes the front and the focus, as the main window takes no input.
LRESULT on_take_front(HWND window)
{
    take_front(window);
    return 0;
}

}  // namespace

LRESULT CALLBACK main_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_DESTROY: return on_destroy();
    case WM_SIZE: return on_size();
    case WM_DISPLAYCHANGE: return on_display_change();
    case WM_PAINT: return on_paint(window);
    case WM_ERASEBKGND: return on_erase_background(window, wparam);
    case WM_DRAWITEM: return on_owner_draw(lparam);
    case WM_COMMAND: return on_command(wparam);
    case WM_TIMER: return on_timer(wparam);
    case WM_HSCROLL: return on_hscroll();
    case WM_ACTIVATE: return on_activate_take_front(window, message, wparam, lparam);
    case WM_TAKE_FRONT: return on_take_front(window);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND create_panel(HWND parent, int32_t kind)
{
    return CreateWindowExW(0, PANEL_CLASS, L"", CHILD_STYLE, 0, 0, 10, 10, parent, nullptr, app_instance,
                           reinterpret_cast<LPVOID>(static_cast<intptr_t>(kind)));
}

// The trackbar lives in the common-controls library, which the program loads by name when the
// window first opens rather than importing it: a start-up apply, which never opens a window, then
// does not load it at every boot.  The library stays loaded for the life of the program, since the
// sliders' window class is its own.
bool init_common_controls()
{
    typedef BOOL(WINAPI * InitControls)(const INITCOMMONCONTROLSEX*);
    HMODULE library = LoadLibraryW(COMMON_CONTROLS_LIBRARY);
    if (library == nullptr)
        return false;
    FARPROC entry = GetProcAddressW(library, L"InitCommonControlsEx");
    if (entry == nullptr)
        return false;
    // void (*)() converts to any function type without a warning.
    InitControls init = reinterpret_cast<InitControls>(reinterpret_cast<void (*)()>(entry));
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;
    return init(&controls) != FALSE;
}

bool init_window_classes()
{
    if (!init_common_controls())
        return false;
    create_font_set();
    for (const WindowClass& c : WINDOW_CLASSES) {
        WNDCLASSW window_class;
        ZeroMemory(&window_class, sizeof window_class);
        window_class.lpfnWndProc = c.procedure;
        window_class.hInstance = app_instance;
        window_class.hbrBackground = c.face_background ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
        window_class.lpszClassName = c.name;
        if (RegisterClassW(&window_class) == 0)
            return false;
    }
    return true;
}

HWND open_main_window()
{
    RECT work_area;
    bool have_work_area = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0) != FALSE;
    WindowPlacement p = main_window_placement(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                              have_work_area ? &work_area : nullptr);
    large_screen = p.large;
    main_window = CreateWindowExW(p.ex_style, MAIN_WINDOW_CLASS, MAIN_TITLE, p.style, p.window.x, p.window.y,
                                  p.window.width, p.window.height, nullptr, nullptr, app_instance, nullptr);
    if (main_window == nullptr)
        return nullptr;
    if (large_screen)
        SetWindowPos(main_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(main_window, SW_SHOW);
    UpdateWindow(main_window);
    SetForegroundWindow(main_window);
    return main_window;
}

int run_message_loop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0))
        dispatch_message(message);
    return static_cast<int>(message.wParam);
}

int run_main_window(HINSTANCE instance, const wchar_t* profile, bool open_tuning)
{
    app_instance = instance;
    copy_bounded(startup_profile, profile, PROFILE_NAME_UNITS);
    if (!init_window_classes() || open_main_window() == nullptr)
        return WINDOW_NOT_OPENED;
    open_tuning_at_start(open_tuning);
    return run_message_loop();
}

void sync_pending()
{
    read_sliders(&ui_settings);
    bool enable = settings_pending();
    HWND apply = buttons[APPLY_BUTTON];
    if (apply != nullptr && (IsWindowEnabled(apply) != FALSE) != enable) {
        if (!enable)
            pass_focus_on(apply);
        EnableWindow(apply, enable);
    }
    invalidate_changed_panels();
}

void refresh_from_hardware(bool quiet)
{
    ClockSettings read;
    if (read_clock_settings(&read)) {
        hw_settings = read;
        hw_valid = true;
        set_sliders(read);
        sync_pending();
        return;
    }
    hw_valid = false;
    sync_pending();
    if (!quiet)
        message_box(L"Failed to read registers.", L"Error", MB_OK | MB_ICONERROR);
}
