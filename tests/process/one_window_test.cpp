// One main window at a time, seen from a second start of the real program: while another start's
// window is open, the window path brings it to the front and ends; a headless apply goes on
// regardless.  The open window is the real program's, or a stand-in of the test that holds the
// claim as a start would and shows exactly when it is brought to the front.
#include <gtest/gtest.h>
#include <vector>
#include "device_test.h"
#include "stand_in_window.h"
#include "started_program.h"
#include "app/single_window.h"
#include "ui/control_ids.h"
#include "ui/main_window.h"
#include "soc/soc.h"

namespace {

const DWORD WINDOW_MS = 10000;
// Long enough for an activation that the program asked for to arrive.
const DWORD NO_ACTIVATION_MS = 500;

class OneWindow : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(open.settle(WINDOW_MS));
        ASSERT_TRUE(open.opened());
    }
    StandInWindow open {true};
};

TEST_F(OneWindow, WindowPathBringsTheOpenWindowToTheFront)
{
    for (const wchar_t* arguments : {L"", L"/gui", L"-G"}) {
        ASSERT_TRUE(open.step_back(WINDOW_MS));
        WatchResult r = program.run(arguments);
        EXPECT_EQ(r.exit_code, 0u) << narrow(arguments);
        EXPECT_EQ(r.box_count, 0) << narrow(arguments);
        EXPECT_TRUE(open.wait_activated(WINDOW_MS)) << narrow(arguments);
    }
    EXPECT_EQ(soc_log_count(), 0u);
}

TEST_F(OneWindow, ProfileIsAppliedFirstAndAHeadlessApplyIsNotStopped)
{
    // With the window to follow, the profile is applied before the open window comes to the front;
    // without it, the open window plays no part.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"fast /gui", true},
        {L"fast", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(soc_poke(CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC));
        ASSERT_TRUE(open.step_back(WINDOW_MS));
        WatchResult r = program.run(c.first);
        EXPECT_EQ(r.exit_code, 0u) << narrow(c.first);
        EXPECT_EQ(r.box_count, 0) << narrow(c.first);
        EXPECT_EQ(cpufrac(), 16) << narrow(c.first);
        EXPECT_EQ(open.wait_activated(c.second ? WINDOW_MS : NO_ACTIVATION_MS), c.second) << narrow(c.first);
    }
    EXPECT_EQ(events(),
              (std::vector<std::string> {
                  "Start-up apply of \"fast\": applied, on to the window; read back 540.0 MHz, 1.550 V",
                  FAST_APPLIED}));
}

// A window of the test in front of everything, so that a window brought to the front shows.
class FrontWindow {
public:
    FrontWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalyxTestFront";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"front", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~FrontWindow() { DestroyWindow(window_); }
    bool take_front(DWORD timeout_ms) const
    {
        SetForegroundWindow(window_);
        return wait_until(timeout_ms, [this] { return GetForegroundWindow() == window_; });
    }

private:
    HWND window_;
};

struct MainWindowSearch {
    const std::vector<DWORD>* processes;
    std::vector<HWND> found;
};

// A named callback rather than a lambda: on 32-bit Windows EnumWindows takes a stdcall function.
BOOL CALLBACK collect_main_window(HWND window, LPARAM context)
{
    MainWindowSearch* s = reinterpret_cast<MainWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[32];
    if (GetClassNameW(window, name, 32) && lstrcmpW(name, MAIN_WINDOW_CLASS) == 0)
        for (DWORD p : *s->processes)
            if (p == owner)
                s->found.push_back(window);
    return TRUE;
}

// The main windows that the processes have open.
std::vector<HWND> main_windows_of(const std::vector<DWORD>& processes)
{
    MainWindowSearch search = {&processes, {}};
    EnumWindows(collect_main_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class TwoStarts : public DeviceTest { };

TEST_F(TwoStarts, SecondStartBringsTheFirstWindowForward)
{
    StartedProgram first(program, L"");
    ASSERT_TRUE(first.started());
    std::vector<HWND> windows;
    ASSERT_TRUE(
        wait_until(WINDOW_MS, [&] { return !(windows = main_windows_of({first.process_id()})).empty(); }));

    FrontWindow front;
    for (const wchar_t* arguments : {L"", L"fast /gui"}) {
        ASSERT_TRUE(front.take_front(WINDOW_MS));
        // With a window of its own the second start would not end, and the watcher would stop it.
        WatchResult r = program.run(arguments);
        EXPECT_EQ(r.exit_code, 0u) << narrow(arguments);
        EXPECT_EQ(r.box_count, 0) << narrow(arguments);
        EXPECT_TRUE(wait_until(WINDOW_MS, [&] { return GetForegroundWindow() == windows[0]; }))
            << narrow(arguments);
    }
    EXPECT_EQ(cpufrac(), 16);  // the profile was applied before the open window came forward

    PostMessageW(windows[0], WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(first.wait_ended(WINDOW_MS, &code));
    EXPECT_EQ(code, 0u);
}

struct OwnedSearch {
    HWND owner;
    const wchar_t* class_name;
    HWND found;
};

BOOL CALLBACK find_owned(HWND window, LPARAM context)
{
    OwnedSearch* s = reinterpret_cast<OwnedSearch*>(context);
    wchar_t name[32];
    if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window) &&
        GetClassNameW(window, name, 32) && lstrcmpW(name, s->class_name) == 0)
        s->found = window;
    return TRUE;
}

// The visible window of that class that `owner` owns: a popup or box shown over it.
HWND owned_window(HWND owner, const wchar_t* class_name)
{
    OwnedSearch search = {owner, class_name, nullptr};
    EnumWindows(find_owned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(TwoStarts, ASecondStartGivesTheFrontAndTheKeysToThePopupThatIsOpen)
{
    StartedProgram first(program, L"");
    ASSERT_TRUE(first.started());
    std::vector<HWND> windows;
    ASSERT_TRUE(
        wait_until(WINDOW_MS, [&] { return !(windows = main_windows_of({first.process_id()})).empty(); }));
    HWND main = windows[0];
    DWORD thread = GetWindowThreadProcessId(main, nullptr);

    const struct {
        const char* what;
        int command;
        const wchar_t* class_name;
    } popups[] = {
        {"the save dialog", IDC_SAVE, L"HalyxInputWnd"},
        {"the Default question", IDC_DEFAULT, L"#32770"},
        {"the benchmark", IDC_BENCHMARK, L"HalyxBenchWnd"},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.what);
        // A press made while the program still closes the popup before is dropped, as it must
        // be: the button is pressed again, as a person would, until the popup shows.
        HWND popup = nullptr;
        for (int press = 0; press < 5 && popup == nullptr; ++press) {
            PostMessageW(main, WM_COMMAND, MAKEWPARAM(p.command, BN_CLICKED), 0);
            wait_until(WINDOW_MS / 5, [&] { return (popup = owned_window(main, p.class_name)) != nullptr; });
        }
        ASSERT_NE(popup, (HWND) nullptr);
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(wait_until(WINDOW_MS,
                               [&] { return GetGUIThreadInfo(thread, &info) && info.hwndActive == popup; }))
            << "active " << info.hwndActive << ", focus " << info.hwndFocus << ", popup " << popup
            << ", main " << main << " fg " << GetForegroundWindow();

        WatchResult r = program.run(L"");
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.box_count, 0);
        // The popup, not the main window under it, is in front and has the keys.
        bool in_front = wait_until(WINDOW_MS, [&] {
            return GetGUIThreadInfo(thread, &info) && info.hwndActive == popup && info.hwndFocus != nullptr &&
                   (info.hwndFocus == popup || IsChild(popup, info.hwndFocus));
        });
        EXPECT_TRUE(in_front) << "active " << info.hwndActive << ", focus " << info.hwndFocus << ", popup "
                              << popup << ", main " << main;
        if (p.command == IDC_SAVE) {
            EXPECT_EQ(GetDlgCtrlID(info.hwndFocus), IDC_NAME_EDIT) << "the name field has the focus again";
        }

        // Escape, where the keys go, closes the two popups; the question is answered No.
        if (p.command == IDC_DEFAULT)
            PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        else
            PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_TRUE(wait_until(WINDOW_MS, [&] { return !IsWindow(popup) || !IsWindowVisible(popup); }));
        EXPECT_TRUE(wait_until(WINDOW_MS, [&] { return IsWindowEnabled(main) != FALSE; }));
    }
    EXPECT_EQ(soc_log_count(), 0u) << "nothing was written";

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(first.wait_ended(WINDOW_MS, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(TwoStarts, StartsAtTheSameMomentOpenOneWindow)
{
    for (int round = 0; round < 3; ++round) {
        StartedProgram a(program, L""), b(program, L"");
        ASSERT_TRUE(a.started() && b.started());
        // One of them gives way and ends with 0; the other's window stays the only one.
        DWORD code = 1;
        bool a_ended = false;
        ASSERT_TRUE(wait_until(WINDOW_MS,
                               [&] {
                                   a_ended = a.wait_ended(0, &code);
                                   return a_ended || b.wait_ended(0, &code);
                               }))
            << "round " << round << ": neither start gave way";
        EXPECT_EQ(code, 0u);
        const StartedProgram& stays = a_ended ? b : a;
        std::vector<HWND> windows;
        ASSERT_TRUE(wait_until(WINDOW_MS,
                               [&] { return !(windows = main_windows_of({stays.process_id()})).empty(); }));
        EXPECT_EQ(main_windows_of({a.process_id(), b.process_id()}).size(), 1u) << "round " << round;

        PostMessageW(windows[0], WM_CLOSE, 0, 0);
        EXPECT_TRUE(stays.wait_ended(WINDOW_MS, &code));
        EXPECT_EQ(code, 0u);
    }
}

}  // namespace
