#include "ui/popup.h"
#include "ui/focus.h"
#include "ui/window_state.h"

namespace {

// Popups open at once, each over the one before.
const int32_t POPUPS_MAX = 4;

HWND popups[POPUPS_MAX];
int32_t popup_count = 0;
// Popups and message boxes open now.
int32_t open_count = 0;

// What a hand leaves in the queue for a window: its keys, its clicks, and the commands that
// other programs may post to it.
struct MessageRange {
    UINT first;
    UINT last;
};
const MessageRange INPUT_RANGES[] = {
    {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_COMMAND, WM_COMMAND}};

// Removes the window's waiting input.  The quit message comes out of the queue whatever the
// filter: false when it did, with its code; it must then be posted again.
bool discard_queued(HWND window, WPARAM* quit_code)
{
    MSG message;
    for (const MessageRange& range : INPUT_RANGES) {
        while (PeekMessageW(&message, window, range.first, range.last, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                *quit_code = message.wParam;
                return false;
            }
        }
    }
    return true;
}

// Input waiting for the window or its controls: made before a popup showed over it, it was
// meant for what was there before; made while one was open, it must not act once it has gone.
void discard_input(HWND window)
{
    WPARAM quit_code = 0;
    bool quit = !discard_queued(window, &quit_code);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr && !quit;
         child = GetWindow(child, GW_HWNDNEXT))
        quit = !discard_queued(child, &quit_code);
    if (quit)
        PostQuitMessage(static_cast<int>(quit_code));
}

bool main_window_open()
{
    return main_window != nullptr && IsWindow(main_window);
}

// The window a new popup or box shows over: the innermost popup, else the main window.
HWND front_owner()
{
    return popup_count > 0 ? popups[popup_count - 1] : main_window;
}

// Before a popup or box shows over owner.  The main window is disabled here, not by the box:
// a box re-enables its owner as it ends, even when another popup is still open over it.  A
// popup that another shows over takes no input either.
void enter(HWND owner)
{
    ++open_count;
    EnableWindow(main_window, FALSE);
    discard_input(main_window);
    if (owner != main_window) {
        EnableWindow(owner, FALSE);
        discard_input(owner);
    }
}

// A popup under the one that goes takes input again, before that one goes, so that the front
// passes to it.
void give_back_input(HWND owner)
{
    if (owner != main_window)
        EnableWindow(owner, TRUE);
}

// After it has gone; the main window takes input again once nothing is open over it.
void leave(HWND owner)
{
    discard_input(main_window);
    if (owner != main_window)
        discard_input(owner);
    give_back_input(owner);
    --open_count;
    EnableWindow(main_window, open_count == 0 ? TRUE : FALSE);
}

// The window shown over owner: a popup or a box that it owns.
HWND shown_over(HWND owner)
{
    for (HWND w = GetWindow(owner, GW_HWNDFIRST); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != owner && GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

bool is_popup(HWND window)
{
    for (int32_t i = 0; i < popup_count; ++i) {
        if (popups[i] == window)
            return true;
    }
    return false;
}

}  // namespace

bool popup_open()
{
    return open_count > 0;
}

bool run_popup(const PopupSpec& spec)
{
    if (popup_count == POPUPS_MAX)
        return false;
    int32_t x = 0, y = 0;
    center_over_main(spec.width, spec.height, &x, &y);
    HWND owner = front_owner();
    enter(owner);
    HWND popup = CreateWindowExW(WS_EX_TOPMOST, spec.window_class, spec.title, WS_POPUP | WS_VISIBLE, x, y,
                                 spec.width, spec.height, owner, nullptr, app_instance, nullptr);
    if (popup != nullptr) {
        popups[popup_count++] = popup;
        SetForegroundWindow(popup);
        spec.opened(popup);
        run_modal_loop(spec.done, spec.filter);
        --popup_count;
        give_back_input(owner);
        DestroyWindow(popup);
    }
    leave(owner);
    SetForegroundWindow(owner);
    return popup != nullptr;
}

int message_box(const wchar_t* text, const wchar_t* caption, UINT type)
{
    if (!main_window_open())
        return MessageBoxW(nullptr, text, caption, type);
    HWND owner = front_owner();
    enter(owner);
    int answer = MessageBoxW(owner, text, caption, type);
    leave(owner);
    return answer;
}

bool bring_popup_to_front()
{
    if (open_count == 0 || !main_window_open())
        return false;
    HWND front = main_window;
    for (HWND over = shown_over(front); over != nullptr; over = shown_over(front))
        front = over;
    if (front == main_window)
        return false;
    SetForegroundWindow(front);
    // A message box puts its focus back itself as it is activated; a popup gets it from here.
    if (is_popup(front))
        restore_focus(front);
    return true;
}

void take_front(HWND window)
{
    if (GetActiveWindow() == window && !bring_popup_to_front())
        restore_focus(window);
}

LRESULT on_activate_take_front(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = DefWindowProcW(window, message, wparam, lparam);
    if (LOWORD(wparam) != WA_INACTIVE)
        PostMessageW(window, WM_TAKE_FRONT, 0, 0);
    return result;
}
