/*
 * Runs a window on a thread of its own, since a window's messages go to the thread that created
 * it. The constructor starts run, which claims if asked, opens the decoy and the window, signals
 * settled_ and pumps messages until the window closes. The window procedure records activation in
 * atomics, which the test's thread polls through step_back and wait_activated. Call settle before
 * anything that uses the windows.
 */
#include "stand_in_window.h"
#include "app/single_window.h"
#include "ui/main_window.h"

const wchar_t DECOY_CLASS[] = L"HalyxTestDecoy";

static LRESULT CALLBACK stand_in_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    StandInWindow* self = (StandInWindow*)GetWindowLongPtrW(window, GWLP_USERDATA);
    if (message == WM_ACTIVATE && self) {
        bool now_active = LOWORD(wparam) != WA_INACTIVE;
        self->active = now_active;
        if (now_active)
            self->activations++;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

static void register_class(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);  // fails harmlessly when an earlier stand-in registered it
}

StandInWindow::StandInWindow(bool claim)
{
    settled_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, claim] { run(claim); });
}

void StandInWindow::run(bool claim)
{
    bool claimed = claim && claim_main_window();
    if (claim && !claimed) {
        // Giving way also counts as settled; window_ stays null, so opened() is false.
        SetEvent(settled_);
        return;
    }
    register_class(MAIN_WINDOW_CLASS, stand_in_proc);
    register_class(DECOY_CLASS, DefWindowProcW);
    decoy_ = CreateWindowExW(0, DECOY_CLASS, L"decoy", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND window = CreateWindowExW(0, MAIN_WINDOW_CLASS, L"stand-in", WS_POPUP, 0, 0, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    // Set before the window is shown, or its first activation would find no object to count in.
    SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)this);
    ShowWindow(window, SW_SHOW);
    // Stored before the event is set, so whoever settle lets through sees the window.
    window_ = window;
    SetEvent(settled_);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Only the creating thread may destroy a window, so the decoy goes here, and the claim after
    // both windows.
    DestroyWindow(decoy_);
    if (claimed)
        release_main_window();
}

StandInWindow::~StandInWindow()
{
    HWND window = window_;
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    thread_.join();
    CloseHandle(settled_);
}

bool StandInWindow::settle(DWORD timeout_ms)
{
    return WaitForSingleObject(settled_, timeout_ms) == WAIT_OBJECT_0;
}

bool StandInWindow::step_back(DWORD timeout_ms)
{
    SetForegroundWindow(decoy_);
    bool stepped_back = wait_until(timeout_ms, [this] { return !active; });
    // Reset only after the activation is lost, so that earlier ones are not counted.
    activations = 0;
    return stepped_back;
}

bool StandInWindow::wait_activated(DWORD timeout_ms)
{
    return wait_until(timeout_ms, [this] { return activations > 0; });
}
