#include "ui/focus.h"
#include <cstdint>

namespace {

// The windows whose last focus is kept: the main window and the popups over it.
const int32_t WINDOWS_MAX = 8;

struct FocusMemory {
    HWND window;
    HWND focus;
};
FocusMemory memory[WINDOWS_MAX];

bool is_child_window(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
}

// The top-level window that holds `window`.
HWND top_level(HWND window)
{
    while (window != nullptr && is_child_window(window))
        window = GetParent(window);
    return window;
}

// The control of `window` that `inner` is (or is inside of); null for the window itself.
HWND control_of(HWND window, HWND inner)
{
    while (inner != nullptr && inner != window && is_child_window(inner)) {
        HWND parent = GetParent(inner);
        if (parent == window)
            return inner;
        inner = parent;
    }
    return nullptr;
}

bool takes_focus(HWND control)
{
    LONG style = GetWindowLongW(control, GWL_STYLE);
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

bool is_button(HWND control)
{
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0;
}

// The memory of a window: its own, else a free one or one of a window that is gone.
FocusMemory* memory_of(HWND window, bool make)
{
    FocusMemory* free_slot = nullptr;
    for (FocusMemory& m : memory) {
        if (m.window == window)
            return &m;
        if (free_slot == nullptr && (m.window == nullptr || !IsWindow(m.window)))
            free_slot = &m;
    }
    if (!make || free_slot == nullptr)
        return nullptr;
    free_slot->window = window;
    free_slot->focus = nullptr;
    return free_slot;
}

void note_focus()
{
    HWND focus = GetFocus();
    HWND window = top_level(focus);
    if (window == nullptr || window == focus)
        return;
    FocusMemory* m = memory_of(window, true);
    if (m != nullptr)
        m->focus = focus;
}

}  // namespace

HWND next_tab_stop(HWND window, HWND from, bool backwards)
{
    HWND first = GetWindow(window, GW_CHILD);
    if (first == nullptr)
        return nullptr;
    HWND last = GetWindow(first, GW_HWNDLAST);
    int32_t count = 0;
    for (HWND c = first; c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        ++count;
    // Controls are children in the order of their creation; the search wraps around once.
    HWND c = control_of(window, from);
    for (int32_t i = 0; i < count; ++i) {
        HWND step = c == nullptr ? nullptr : GetWindow(c, backwards ? GW_HWNDPREV : GW_HWNDNEXT);
        c = step != nullptr ? step : backwards ? last : first;
        if (takes_focus(c))
            return c;
    }
    return nullptr;
}

bool focus_key(const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    if (message.wParam == VK_TAB) {
        HWND window = top_level(message.hwnd);
        if (window == nullptr || !IsWindowEnabled(window))
            return false;
        HWND next = next_tab_stop(window, message.hwnd, GetKeyState(VK_SHIFT) < 0);
        if (next == nullptr)
            return false;
        SetFocus(next);
        return true;
    }
    // Real keys go to the focus; Enter pressed on a button presses it.
    if (message.wParam == VK_RETURN && message.hwnd == GetFocus() && is_button(message.hwnd) &&
        IsWindowEnabled(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void dispatch_message(const MSG& message)
{
    if (!focus_key(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    note_focus();
}

void pass_focus_on(HWND control)
{
    if (control == nullptr || GetFocus() != control)
        return;
    HWND window = top_level(control);
    HWND next = next_tab_stop(window, control, false);
    SetFocus(next != nullptr && next != control ? next : window);
}

void restore_focus(HWND window)
{
    FocusMemory* m = memory_of(window, false);
    HWND focus = m != nullptr ? m->focus : nullptr;
    if (focus != nullptr && IsWindow(focus) && IsChild(window, focus) && IsWindowVisible(focus) &&
        IsWindowEnabled(focus)) {
        SetFocus(focus);
        return;
    }
    SetFocus(window);
}
