// What the tests of Mantis.dll's runs share: a library deployed as Mantis.dll in the test's
// folder, which is the program's folder here, the blocking stand-in's events, a window that
// receives the stress test's messages as the tuning window does, and a chip of the test's own
// (the real driver through the device manager).
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "chip.h"
#include "pump.h"

// How long any wait of these tests may take before it fails.
const DWORD STRESS_DEADLINE_MS = 20000;

// The folder of the test program.
std::wstring test_folder();
// Puts one of the libraries beside the test in place as Mantis.dll; null removes it.
void deploy_mantis(const wchar_t* file);
bool mantis_loaded();

// The blocking stand-in's two events, named for this process in its variable while they live.
class StandinEvents {
public:
    StandinEvents();
    ~StandinEvents();
    // Whether the stand-in's call has begun, and letting it end.
    bool entered() const { return WaitForSingleObject(entered_, 0) == WAIT_OBJECT_0; }
    void reset() const;
    void release() const { SetEvent(release_); }
    HANDLE release_event() const { return release_; }

private:
    HANDLE entered_;
    HANDLE release_;
};

// The window that stress runs report to: every message it receives is noted, and handed on to
// on_message when that is set.
class NotifyWindow {
public:
    NotifyWindow();
    ~NotifyWindow();
    HWND handle() const { return window_; }

    struct Seen {
        UINT message;
        WPARAM wparam;
    };
    // How many of the messages of this kind and run id arrived.
    size_t count(UINT message, WPARAM id) const;
    std::function<void(UINT, WPARAM)> on_message;

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    HWND window_;
    std::vector<Seen> seen_;
};

class StressFixture : public ChipTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void deploy(const wchar_t* file) { deploy_mantis(file); }
    static bool library_loaded() { return mantis_loaded(); }
    bool entered() const { return events_.entered(); }
    void reset_events() const { events_.reset(); }
    void release() const { events_.release(); }
    // The silicon stand-in's curve (standin.h); null makes it an ideal chip.
    static void silicon(const wchar_t* curve);

    NotifyWindow notify;

private:
    StandinEvents events_;
};
