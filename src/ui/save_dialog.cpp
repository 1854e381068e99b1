/*
 * Carries a save from the slider positions to a written profile. save_as_profile reads and
 * validates the sliders; save_settings_as_profile then gets a name from the popup, trims and
 * checks it, writes the file and refreshes the list. The popup and its caller share variables:
 * name_buffer takes the suggestion in and the typed text out, save_done ends the modal loop, and
 * save_accepted tells OK or Enter from every other ending. All three must be set before run_popup,
 * which creates the edit control from name_buffer and then loops on save_done.
 */
#include "ui/save_dialog.h"
#include "records/activity_log.h"
#include "clock/clock_format.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"
#include "base/integers.h"
#include "base/text.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/popup.h"
#include "ui/profile_combo.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

// Upper limits: the popup shrinks with a main window whose client area is under 436 wide or 190
// high. A client width of 400 gives 400 - 16 = 384.
const int32_t POPUP_WIDTH_MAX = 420;
const int32_t POPUP_HEIGHT_MAX = 186;
const int32_t POPUP_WIDTH_MARGIN = 16;
const int32_t POPUP_HEIGHT_MARGIN = 4;
const int32_t EDIT_X = 16;
const int32_t EDIT_Y = 60;
const int32_t EDIT_HEIGHT = 26;
const int32_t BUTTON_WIDTH = 100;
const int32_t BUTTON_HEIGHT = 28;
// Distances from the popup's right edge to each button's left edge. With 100-wide buttons, OK
// covers 226 to 126 and Cancel 116 to 16, which leaves a gap of 10 and the same right margin as
// the field.
const int32_t OK_FROM_RIGHT = 226;
const int32_t CANCEL_FROM_RIGHT = 116;
const int32_t BUTTONS_FROM_BOTTOM = 40;
const int32_t TEXT_X = 16;
// The field and the buttons take the focus by Tab, in this order.
const DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
const int MESSAGE_UNITS = 160;
const int LINE_UNITS = 96;

wchar_t name_buffer[PROFILE_NAME_UNITS];
// What the popup shows it will save.
const ClockSettings* saving = &ui_settings;

void accept_edit_text()
{
    // The text must be copied out here, because the edit control is destroyed with the popup once
    // the loop has ended.
    GetWindowTextW(name_edit, name_buffer, PROFILE_NAME_UNITS);
    save_accepted = 1;
    save_done = 1;
}

// Only spaces: tabs and every other character stay.
void trim_spaces(wchar_t* name)
{
    int32_t n = text_length(name);
    while (n > 0 && name[n - 1] == L' ')
        name[--n] = 0;
    int32_t first = 0;
    while (name[first] == L' ')
        ++first;
    // Runs to n - first inclusive so that the terminator moves too: "  ab" has n = 4 and first =
    // 2, and units 2, 3 and 4 go to 0, 1 and 2. A name of only spaces is already empty by now,
    // with first at 0.
    for (int32_t i = 0; i <= n - first; ++i)
        name[i] = name[first + i];
}

}  // namespace

void paint_save_dialog(HDC dc, const RECT& client)
{
    const ClockSettings& s = *saving;
    draw_title_strip(dc, client, L"SAVE PROFILE");
    draw_text_at(dc, font_13b, LABEL_TEXT, TEXT_X, 38, L"Profile name:");
    wchar_t divider[DIV_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    wchar_t mhz[CLOCK_TEXT_UNITS];
    wchar_t line[LINE_UNITS];
    format_div_cpu(divider, s);
    format_vddd(volts, s.vddd_trg);
    wsprintfW(line, L"Will save:  CPUFRAC %d   DIV_CPU %s   VDDD %s V", s.cpufrac, divider, volts);
    draw_text_at(dc, font_11, GREY_TEXT, TEXT_X, 94, line);
    format_mhz(mhz, cpu_clock_khz(s));
    wsprintfW(line, L"= %s MHz", mhz);
    // Settings outside the spec only turn the line red; the popup still accepts a name for them.
    draw_text_at(dc, font_11b, settings_in_spec(s) ? GREY_TEXT : WARNING_RED, TEXT_X, 108, line);
    draw_text_at(dc, font_11, CARD_SECONDARY, TEXT_X, 124,
                 L"Saved as profiles\\<name>.ini   (not allowed:  \\ / : * ? \" < > |)");
}

namespace {

LRESULT on_create(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    int32_t w = client.right, h = client.bottom;
    name_edit = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", name_buffer, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, EDIT_X,
        EDIT_Y, w - 2 * EDIT_X, EDIT_HEIGHT, window, control_id(IDC_NAME_EDIT), app_instance, nullptr);
    SendMessageW(name_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_13), TRUE);
    // Limits what can be typed or pasted; the copy in accept_edit_text is bounded by the buffer
    // size on its own.
    SendMessageW(name_edit, EM_LIMITTEXT, PROFILE_NAME_MAX, 0);
    // An owner-drawn button cannot also be a default push button, so Enter in the field is handled
    // by save_dialog_key_filter.
    CreateWindowExW(0, L"BUTTON", L"OK", BUTTON_STYLE, w - OK_FROM_RIGHT, h - BUTTONS_FROM_BOTTOM,
                    BUTTON_WIDTH, BUTTON_HEIGHT, window, control_id(IDC_SAVE_OK), app_instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Cancel", BUTTON_STYLE, w - CANCEL_FROM_RIGHT, h - BUTTONS_FROM_BOTTOM,
                    BUTTON_WIDTH, BUTTON_HEIGHT, window, control_id(IDC_SAVE_CANCEL), app_instance, nullptr);
    return 0;
}

LRESULT on_paint(HWND window)
{
    paint_buffered(window, paint_save_dialog);
    return 0;
}

LRESULT on_command(WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDC_SAVE_OK: accept_edit_text(); break;
    // save_accepted stays 0, which ask_profile_name_for reads as cancelled.
    case IDC_SAVE_CANCEL: save_done = 1; break;
    default: break;  // the edit control's notifications
    }
    return 0;
}

LRESULT on_close()
{
    // ask_profile_name destroys the popup once its loop has ended.
    save_done = 1;
    return 0;
}

bool confirm_overwrite(const wchar_t* name)
{
    wchar_t message[MESSAGE_UNITS];
    wsprintfW(message, L"Profile \"%s\" already exists.\nOverwrite it?", name);
    // Only an explicit Yes overwrites; a box that could not be shown returns 0 and counts as No.
    return message_box(message, L"Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The popup is in front: the suggestion in the field, all selected, so that typing replaces it.
void popup_opened(HWND popup)
{
    save_popup = popup;
    SetFocus(name_edit);
    SendMessageW(name_edit, EM_SETSEL, 0, -1);
}

}  // namespace

volatile uint8_t save_done = 0;
volatile uint8_t save_accepted = 0;
HWND save_popup = nullptr;
HWND name_edit = nullptr;

LRESULT CALLBACK save_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_PAINT: return on_paint(window);
    case WM_DRAWITEM: return on_owner_draw(lparam);
    case WM_ERASEBKGND: return 1;  // the painter covers the whole popup
    case WM_COMMAND: return on_command(wparam);
    case WM_CLOSE: return on_close();
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool save_dialog_key_filter(const MSG& message)
{
    // Keys that go to a focused button pass through, so Enter on Cancel does not accept the name.
    if (message.message != WM_KEYDOWN || (message.hwnd != name_edit && message.hwnd != save_popup))
        return false;
    if (message.wParam == VK_RETURN) {
        accept_edit_text();
        return true;
    }
    if (message.wParam == VK_ESCAPE) {
        save_done = 1;
        return true;
    }
    return false;
}

bool ask_profile_name(wchar_t* name)
{
    return ask_profile_name_for(name, ui_settings);
}

bool ask_profile_name_for(wchar_t* name, const ClockSettings& settings)
{
    // Holds the address, not a copy, so the record must outlive the popup; it does, because
    // run_popup returns only after the popup has gone.
    saving = &settings;
    copy_bounded(name_buffer, name, PROFILE_NAME_UNITS);
    save_done = 0;
    save_accepted = 0;
    RECT main_client = {0, 0, 0, 0};
    GetClientRect(main_window, &main_client);
    int32_t width = min_int(POPUP_WIDTH_MAX, main_client.right - POPUP_WIDTH_MARGIN);
    int32_t height = min_int(POPUP_HEIGHT_MAX, main_client.bottom - POPUP_HEIGHT_MARGIN);
    PopupSpec popup = {SAVE_DIALOG_CLASS, L"Save profile",        width,       height,
                       &save_done,        save_dialog_key_filter, popup_opened};
    // The result can be ignored: when the popup could not be created, save_accepted is still 0 and
    // the call ends as a cancel.
    run_popup(popup);
    save_popup = nullptr;
    // The caller's record may be a local, as in save_as_profile, so no pointer to it may remain
    // after the return.
    saving = &ui_settings;
    if (save_accepted == 0)
        return false;
    copy_bounded(name, name_buffer, PROFILE_NAME_UNITS);
    return true;
}

void save_as_profile()
{
    ClockSettings s;
    read_sliders(&s);
    const wchar_t* reason = nullptr;
    if (!validate_settings(s, &reason)) {
        message_box(reason, L"Cannot save", MB_OK | MB_ICONERROR);
        return;
    }
    ui_settings = s;  // the popup shows what will be saved
    wchar_t message[SAVED_MESSAGE_UNITS];
    save_settings_as_profile(s, current_profile, nullptr, message);
}

bool save_settings_as_profile(const ClockSettings& s, const wchar_t* suggestion, const wchar_t* note,
                              wchar_t* saved_message)
{
    // The popup edits this copy, since the suggestion may be current_profile itself, which must
    // not change unless the save succeeds.
    wchar_t name[PROFILE_NAME_UNITS];
    copy_bounded(name, suggestion, PROFILE_NAME_UNITS);
    if (!ask_profile_name_for(name, s))
        return false;
    // Trimming comes before the checks, so that the name tested for validity and existence is
    // exactly the one written.
    trim_spaces(name);
    if (!profile_name_valid(name)) {
        message_box(L"Invalid profile name.\nUse 1-40 characters, none of  \\ / : * ? \" < > |",
                    L"Cannot save", MB_OK | MB_ICONERROR);
        return false;
    }
    // Saving again under the current profile's name, in any letter case, asks nothing.
    if (profile_exists(name) && compare_nocase(name, current_profile) != 0 && !confirm_overwrite(name))
        return false;
    // As at the start: a folder removed meanwhile is made again, else no save could succeed.
    create_profiles_dir();
    if (!write_profile(name, s, note)) {
        message_box(L"Failed to write the profile file.", L"Error", MB_OK | MB_ICONERROR);
        return false;
    }
    log_profile_saved(name, s);
    // Reached only after a successful write, so a failed save leaves the former profile current.
    copy_bounded(current_profile, name, PROFILE_NAME_UNITS);
    // The rescan must follow the write to find a new file. A note it queues about a full list
    // waits behind the message shown below.
    fill_profile_combo(name);
    wsprintfW(saved_message, L"Saved profile \"%s\".", name);
    show_status(saved_message, STATUS_GREEN);
    return true;
}
