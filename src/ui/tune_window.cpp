#include "ui/tune_window.h"
#include "bench/stress.h"
#include "clock/clock_format.h"
#include "records/tune_journal.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "ui/buttons.h"
#include "ui/control_ids.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/panels.h"
#include "ui/popup.h"
#include "ui/text_fit.h"
#include "ui/tune_actions.h"
#include "ui/tune_chart.h"
#include "ui/tune_layout.h"
#include "ui/tune_lines.h"
#include "ui/window_state.h"

namespace {

const wchar_t STRIP_TITLE[] = L"TUNING  -  stress test and searches";
const UINT_PTR PROGRESS_TIMER = 3;
const UINT PROGRESS_PERIOD_MS = 250;
// Posted to the popup: the search waits for the owner before the rated clock; it has just
// opened, and the keys start once its activation is over.
const UINT WM_TUNE_ASK_RATED = WM_APP + 4;
const UINT WM_TUNE_FIRST_FOCUS = WM_APP + 6;

const DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
const DWORD COMBO_STYLE = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
const DWORD LIST_STYLE = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
const int32_t COMBO_FIELD_BORDERS = 6;  // of a combo box's selection field, beyond its item
const int32_t PROGRESS_EDGE = 2;
const int32_t PROGRESS_TEXT_X = 8;
const int32_t PROGRESS_TEXT_Y = 3;
const int32_t VOLTAGE_COUNT = VDDD_TRG_MAX - VDDD_TRG_MIN + 1;
const int32_t COMBOS[] = {TUNE_STRESS_LENGTH, TUNE_STEP_LENGTH, TUNE_VOLTAGE};

volatile uint8_t done = 0;
HWND popup = nullptr;
HWND controls[TUNE_CONTROL_COUNT];
HWND step_list = nullptr;
// The owner's choices, kept from one opening to the next: indexes into the lengths, and the
// voltages from the highest down.
// The button that started what runs or ran last: the focus goes back to it from Cancel.
int32_t last_started = TUNE_FASTEST;
int32_t stress_choice = STRESS_LENGTH_DEFAULT;
int32_t step_choice = SEARCH_STEP_LENGTH_DEFAULT;
int32_t voltage_choice = 0;
// The owner's answer about a search an earlier start left, for the popup to carry out.
bool journal_answered = false;
bool journal_go_on = false;

bool is_combo(int32_t control)
{
    for (int32_t c : COMBOS) {
        if (c == control)
            return true;
    }
    return false;
}

int32_t selection(int32_t control, int32_t fallback, int32_t count)
{
    if (controls[control] == nullptr)
        return fallback;
    int32_t i = static_cast<int32_t>(SendMessageW(controls[control], CB_GETCURSEL, 0, 0));
    return i >= 0 && i < count ? i : fallback;
}

TuneChoices current_choices()
{
    stress_choice = selection(TUNE_STRESS_LENGTH, stress_choice, STRESS_LENGTH_COUNT);
    step_choice = selection(TUNE_STEP_LENGTH, step_choice, SEARCH_STEP_LENGTH_COUNT);
    voltage_choice = selection(TUNE_VOLTAGE, voltage_choice, VOLTAGE_COUNT);
    return {STRESS_LENGTHS_MS[stress_choice], SEARCH_STEP_LENGTHS_MS[step_choice],
            VDDD_TRG_MAX - voltage_choice};
}

HWND create_combo(HWND window, int32_t control, const RECT& r)
{
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", COMBO_STYLE, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top + TUNE_COMBO_LIST_HEIGHT, window,
                                 control_id(TUNE_CONTROL_IDS[control]), app_instance, nullptr);
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font_13), TRUE);
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), r.bottom - r.top - COMBO_FIELD_BORDERS);
    return combo;
}

void add_lengths(HWND combo, const uint32_t* lengths, int32_t count, int32_t chosen)
{
    wchar_t text[TUNE_TEXT_UNITS];
    for (int32_t i = 0; i < count; ++i) {
        format_length(text, lengths[i]);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(combo, CB_SETCURSEL, chosen, 0);
}

void add_voltages(HWND combo, int32_t chosen)
{
    wchar_t volts[CLOCK_TEXT_UNITS], text[TUNE_TEXT_UNITS];
    for (int32_t trg = VDDD_TRG_MAX; trg >= VDDD_TRG_MIN; --trg) {
        format_vddd(volts, trg);
        wsprintfW(text, L"%s V", volts);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(combo, CB_SETCURSEL, chosen, 0);
}

TuneLayout layout_of(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return compute_tune_layout(client.right, client.bottom);
}

// The list of the search's steps, the latest in view.
void fill_step_list()
{
    if (step_list == nullptr)
        return;
    const SearchState& s = search_state();
    const TuneJournal& j = s.journal;
    wchar_t line[TUNE_TEXT_UNITS];
    SendMessageW(step_list, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < j.step_count; ++i) {
        format_step_line(line, i + 1, j.steps[i], i < s.earlier_steps);
        SendMessageW(step_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    if (s.phase == SearchPhase::testing && j.under_test) {
        format_testing_line(line, j.step_count + 1, j.testing);
        SendMessageW(step_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    LRESULT count = SendMessageW(step_list, LB_GETCOUNT, 0, 0);
    if (count > 0)
        SendMessageW(step_list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

void enable(int32_t control, bool on)
{
    HWND c = controls[control];
    if (c == nullptr || (IsWindowEnabled(c) != FALSE) == on)
        return;
    if (!on)
        pass_focus_on(c);
    EnableWindow(c, on);
}

// What can be pressed follows what runs: while a test runs only Cancel and Close.  Controls are
// enabled before others are disabled, so that the focus of one that is disabled passes to the
// next that can be pressed now: from Find fastest to Cancel as a search begins.  From Cancel it
// goes to Apply proposal when there is one, else back to the button that started the run.
void update_controls()
{
    bool on[TUNE_CONTROL_COUNT];
    bool busy = tune_busy();
    for (int32_t c = 0; c < TUNE_CONTROL_COUNT; ++c)
        on[c] = !busy;
    on[TUNE_CANCEL] = busy;
    on[TUNE_APPLY] = on[TUNE_SAVE] = tune_proposal_ready();
    on[TUNE_CLOSE] = true;
    if (!on[TUNE_CANCEL] && controls[TUNE_CANCEL] != nullptr && GetFocus() == controls[TUNE_CANCEL]) {
        int32_t next = on[TUNE_APPLY] ? TUNE_APPLY : last_started;
        enable(next, true);
        SetFocus(controls[next]);
    }
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t c = 0; c < TUNE_CONTROL_COUNT; ++c) {
            if (on[c] == (pass == 0))
                enable(c, on[c]);
        }
    }
}

void invalidate_progress(HWND window)
{
    RECT r = layout_of(window).progress;
    InvalidateRect(window, &r, FALSE);
}

// After anything that changed what runs or what the search holds.
void after_change(HWND window)
{
    tune_report_end();
    update_controls();
    fill_step_list();
    TuneLayout l = layout_of(window);
    InvalidateRect(window, &l.chart, FALSE);
    InvalidateRect(window, &l.progress, FALSE);
    // The figures move while something runs.
    if (tune_busy())
        SetTimer(window, PROGRESS_TIMER, PROGRESS_PERIOD_MS, nullptr);
    else
        KillTimer(window, PROGRESS_TIMER);
    if (search_state().phase == SearchPhase::asking_rated)
        PostMessageW(window, WM_TUNE_ASK_RATED, 0, 0);
}

void close_popup()
{
    // The registers go back and the journal goes before the popup does.
    tune_cancel_all();
    done = 1;
}

void paint_progress(HDC dc, const RECT& r, uint32_t now)
{
    fill_solid(dc, r, STATUS_FACE);
    draw_sunken(dc, r);
    TuneLines lines;
    tune_progress_lines(tune_showing(), current_choices(), tune_notice(), tune_notice_colour(), now, &lines);
    TextRun text(dc);
    int32_t height = 0;
    text.metrics(font_11, &height, nullptr);
    int32_t x = r.left + PROGRESS_TEXT_X;
    int32_t width = r.right - PROGRESS_EDGE - PROGRESS_TEXT_X / 2 - x;
    for (int32_t i = 0; i < TUNE_LINE_COUNT; ++i) {
        PlacedText placed;
        fit_text(&text, i == 0 ? font_11b : font_11, lines.lines[i].text, width, &placed.fitted);
        placed.x = x;
        placed.y = r.top + PROGRESS_TEXT_Y + i * height;
        placed.colour = lines.lines[i].colour;
        draw_placed(&text, placed);
    }
}

LRESULT on_create(HWND window)
{
    TuneLayout l = layout_of(window);
    // The list first: Tab goes through the left side, then the column from the top.
    step_list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", LIST_STYLE, l.list.left, l.list.top,
                                l.list.right - l.list.left, l.list.bottom - l.list.top, window,
                                control_id(IDC_TUNE_STEPS), app_instance, nullptr);
    SendMessageW(step_list, WM_SETFONT, reinterpret_cast<WPARAM>(font_11), TRUE);
    for (int32_t c = 0; c < TUNE_CONTROL_COUNT; ++c) {
        const RECT& r = l.controls[c];
        if (is_combo(c)) {
            controls[c] = create_combo(window, c, r);
            continue;
        }
        controls[c] =
            CreateWindowExW(0, L"BUTTON", L"", BUTTON_STYLE, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, window, control_id(TUNE_CONTROL_IDS[c]), app_instance, nullptr);
    }
    add_lengths(controls[TUNE_STRESS_LENGTH], STRESS_LENGTHS_MS, STRESS_LENGTH_COUNT, stress_choice);
    add_lengths(controls[TUNE_STEP_LENGTH], SEARCH_STEP_LENGTHS_MS, SEARCH_STEP_LENGTH_COUNT, step_choice);
    add_voltages(controls[TUNE_VOLTAGE], voltage_choice);
    return 0;
}

// The figures are the tick count's at paint time, so every repaint shows the progress.
void paint_now(HDC dc, const RECT& client)
{
    paint_tuning_window(dc, client, GetTickCount());
}

LRESULT on_paint(HWND window)
{
    paint_buffered(window, paint_now);
    return 0;
}

bool starts_something(int id)
{
    return id == IDC_TUNE_STRESS || id == IDC_TUNE_FASTEST || id == IDC_TUNE_LOWEST;
}

void press(HWND window, int id)
{
    TuneChoices c = current_choices();
    for (int32_t i = 0; i < TUNE_CONTROL_COUNT; ++i) {
        if (TUNE_CONTROL_IDS[i] == id && starts_something(id))
            last_started = i;
    }
    switch (id) {
    case IDC_TUNE_STRESS: tune_start_stress(window, c.stress_ms); break;
    case IDC_TUNE_FASTEST: tune_start_search(window, TuneKind::fastest_clock, c.step_ms, c.vddd_trg); break;
    case IDC_TUNE_LOWEST: tune_start_search(window, TuneKind::lowest_voltage, c.step_ms, c.vddd_trg); break;
    case IDC_TUNE_CANCEL: tune_cancel_all(); break;
    case IDC_TUNE_APPLY: tune_apply_proposal(); break;
    case IDC_TUNE_SAVE: tune_save_proposal(); break;
    case IDC_TUNE_CLOSE: close_popup(); break;
    default: break;
    }
}

LRESULT on_command(HWND window, WPARAM wparam)
{
    int id = LOWORD(wparam);
    HWND control = GetDlgItem(window, id);
    // A box or a dialog over the popup takes its input; a control that is disabled does nothing,
    // also for a command posted to it.
    if (!IsWindowEnabled(window) || control == nullptr || !IsWindowEnabled(control))
        return 0;
    if (id == IDC_TUNE_STRESS_LENGTH || id == IDC_TUNE_STEP_LENGTH || id == IDC_TUNE_VOLTAGE) {
        if (HIWORD(wparam) == CBN_SELCHANGE)
            invalidate_progress(window);
        return 0;
    }
    if (id == IDC_TUNE_STEPS)
        return 0;
    if (starts_something(id) && tune_busy())
        return 0;
    press(window, id);
    if (!done)
        after_change(window);
    return 0;
}

LRESULT on_close()
{
    close_popup();
    return 0;
}

LRESULT on_stress_over(HWND window, UINT message, WPARAM wparam)
{
    if (tune_stress_message(message, wparam))
        after_change(window);
    return 0;
}

LRESULT on_timer(HWND window, WPARAM wparam)
{
    if (wparam == PROGRESS_TIMER)
        invalidate_progress(window);
    return 0;
}

LRESULT on_ask_rated(HWND window)
{
    tune_ask_rated();
    after_change(window);
    return 0;
}

// Activated, the popup takes the focus where it had it, unless a box over it takes the front.
LRESULT on_take_front(HWND window)
{
    take_front(window);
    return 0;
}

bool is_dropped_combo(HWND window)
{
    for (int32_t c : COMBOS) {
        if (controls[c] == window && SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) != 0)
            return true;
    }
    return false;
}

// Escape closes the popup, as Close does, unless it closes an open list of a combo box.
bool tune_key_filter(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || popup == nullptr)
        return false;
    if (message.hwnd != popup && !IsChild(popup, message.hwnd))
        return false;
    if (!IsWindowEnabled(popup) || is_dropped_combo(message.hwnd))
        return false;
    close_popup();
    return true;
}

LRESULT on_first_focus()
{
    SetFocus(controls[TUNE_FASTEST]);
    return 0;
}

// The popup is in front: it paints at once, and the keys start at Find fastest once its
// activation, which put the focus on the popup itself, is over.
void popup_opened(HWND window)
{
    popup = window;
    tune_view_opened();
    if (journal_answered) {
        journal_answered = false;
        tune_take_up_journal(window, journal_go_on);
    }
    after_change(window);
    PostMessageW(window, WM_TUNE_FIRST_FOCUS, 0, 0);
    UpdateWindow(window);
}

}  // namespace

HWND tuning_window()
{
    return popup;
}

void paint_tuning_window(HDC dc, const RECT& client, uint32_t now)
{
    draw_title_strip(dc, client, STRIP_TITLE);
    TuneLayout l = compute_tune_layout(client.right, client.bottom);
    ChartData data;
    chart_data_now(&data);
    paint_tune_chart(dc, l.chart, data);
    paint_progress(dc, l.progress, now);
}

LRESULT CALLBACK tune_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_PAINT: return on_paint(window);
    case WM_ERASEBKGND: return 1;  // the paint covers the whole popup
    case WM_DRAWITEM: return on_owner_draw(lparam);
    case WM_COMMAND: return on_command(window, wparam);
    case WM_TIMER: return on_timer(window, wparam);
    case WM_STRESS_PROGRESS: return on_timer(window, PROGRESS_TIMER);
    case WM_STRESS_OVER: return on_stress_over(window, message, wparam);
    case WM_TUNE_ASK_RATED: return on_ask_rated(window);
    case WM_ACTIVATE: return on_activate_take_front(window, message, wparam, lparam);
    case WM_TAKE_FRONT: return on_take_front(window);
    case WM_TUNE_FIRST_FOCUS: return on_first_focus();
    case WM_CLOSE: return on_close();
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

void open_tuning_window()
{
    if (popup != nullptr || main_window == nullptr)
        return;
    RECT client = {0, 0, 0, 0};
    GetClientRect(main_window, &client);
    SIZE size = tune_popup_size(client.right, client.bottom);
    done = 0;
    PopupSpec spec = {TUNE_WINDOW_CLASS, TUNE_WINDOW_TITLE, size.cx, size.cy, &done,
                      tune_key_filter,   popup_opened};
    run_popup(spec);
    // Also after the quit message: nothing goes on without the window.
    tune_cancel_all();
    popup = nullptr;
    step_list = nullptr;
    for (HWND& c : controls)
        c = nullptr;
}

void open_tuning_at_start(bool asked)
{
    const wchar_t* message = nullptr;
    JournalCheck check = search_check_journal(&message);
    if (check == JournalCheck::set_aside)
        message_box(message, L"Warning", MB_OK | MB_ICONWARNING);
    // The question comes before the popup, so that the popup opens on the owner's choice.
    if (check == JournalCheck::found) {
        journal_go_on = tune_ask_about_journal();
        journal_answered = true;
    }
    if (check == JournalCheck::found || asked)
        open_tuning_window();
    journal_answered = false;
}
