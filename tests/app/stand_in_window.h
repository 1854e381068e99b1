// The main window of another start, as far as the one-window rule sees it: a top-level window of
// the main window's class, on a thread of the test that pumps its messages.
#pragma once
#include <windows.h>
#include <atomic>
#include <thread>
#include "wait.h"

class StandInWindow {
public:
    // claim: take the one-window claim first, as a start of the program does, and open the window
    // only when it was had; otherwise the window opens unclaimed.  Returns at once: see settle.
    explicit StandInWindow(bool claim);
    // Closes the window and releases the claim on its thread.
    ~StandInWindow();

    // Waits until the thread has opened its window or given way; false when neither came in time.
    bool settle(DWORD timeout_ms);
    bool opened() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    // Puts a window of the test in front and waits until the stand-in has lost the activation;
    // activations before do not count for wait_activated.
    bool step_back(DWORD timeout_ms);
    // True once the stand-in has been activated since the last step_back, within timeout_ms.
    bool wait_activated(DWORD timeout_ms);

    std::atomic<bool> active {false};
    std::atomic<int> activations {0};

private:
    void run(bool claim);

    std::thread thread_;
    HANDLE settled_;
    std::atomic<HWND> window_ {nullptr};
    HWND decoy_ = nullptr;
};
