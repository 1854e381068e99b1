// While a message box or a popup of the program is open, no control of the main window acts:
// not the keys and clicks that were queued before it opened, not those that come while it is
// open, and not those that wait in the queue when it closes.  Each case queues the input as
// messages, as a hand faster than the screen leaves it, and counts what happened.
#include "ui_fixture.h"
#include "ui/benchmark.h"
#include "soc/soc.h"
#include "ui/main_window.h"
#include "ui/profile_combo.h"
#include "ui/save_dialog.h"
#include "ui/tune_window.h"
#include "ui/window_state.h"

namespace {

const char GOOD[] = "CPUFRAC=20\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n";
const char TOO_LOW[] = "CPUFRAC=99\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n";
const char TOO_LOW_TOO[] = "CPUFRAC=98\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n";

void queue_key(HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// A click in the middle of a control, as the mouse leaves it in the queue.
void queue_click(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// Every control of the main window that acts when pressed or moved, in the queue: clicks on the
// enabled buttons but Close, commands as another program might post them, a slider's key and
// the list's.
void queue_every_control()
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (i != CLOSE_BUTTON && IsWindowEnabled(buttons[i]))
            queue_click(buttons[i]);
    }
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), 0);
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_REFRESH, BN_CLICKED), 0);
    queue_key(sliders[0], VK_LEFT);
    queue_key(profile_combo, VK_DOWN);
}

int popups_closed = 0;

// Once a popup shows (the benchmark's once its run is over): the first time, every control
// pressed, the key that closes the popup and every control pressed again behind it; any popup
// after that (one that opened behind the first) is only closed.
void CALLBACK press_everything_and_close(HWND, UINT, UINT_PTR, DWORD)
{
    HWND open = save_popup != nullptr         ? save_popup
                : bench_run.window != nullptr ? bench_run.window
                                              : tuning_window();
    if (open == nullptr || (open == bench_run.window && bench_state() != BENCH_OVER))
        return;
    if (popups_closed++ == 0)
        queue_every_control();
    PostMessageW(open, WM_KEYDOWN, VK_ESCAPE, 1);
    if (popups_closed == 1)
        queue_every_control();
}

class Popups : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        write_profile_file(L"a-good.ini", GOOD);
        write_profile_file(L"b1.ini", TOO_LOW);
        write_profile_file(L"b2.ini", TOO_LOW_TOO);
        open_window();
        ASSERT_TRUE(soc_log_clear());
    }
    int32_t position(int i) { return static_cast<int32_t>(SendMessageW(sliders[i], TBM_GETPOS, 0, 0)); }
    std::wstring selected()
    {
        wchar_t text[64] = L"";
        SendMessageW(profile_combo, CB_GETLBTEXT, SendMessageW(profile_combo, CB_GETCURSEL, 0, 0),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Nothing of the window changed: no register, slider, profile or status message.
    void expect_nothing_acted(int32_t slider_before)
    {
        EXPECT_TRUE(log().empty()) << "a register was written";
        EXPECT_EQ(position(0), slider_before) << "the slider moved";
        EXPECT_EQ(selected(), PROFILE_PLACEHOLDER);
        EXPECT_STREQ(current_profile, L"");
        EXPECT_STREQ(status_text, L"");
        EXPECT_TRUE(IsWindowEnabled(main_window));
    }
};

TEST_F(Popups, KeysTypedFastIntoTheListRaiseOneBoxAndNothingElse)
{
    // The list's arrow keys at once, then Apply: the first bad profile's box must not let the
    // keys behind it load the next one (a box over a box), nor the click reach Apply.
    SetFocus(profile_combo);
    for (WPARAM key : {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
        queue_key(profile_combo, key);
    queue_click(buttons[APPLY_BUTTON]);
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), 0);
    pump_messages();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, L"Cannot load profile \"b1\".\nCPUFRAC is outside 12-35.");
    EXPECT_FALSE(boxes.boxes()[0].owner_enabled);
    EXPECT_TRUE(log().empty()) << "a register was written";
    EXPECT_STREQ(current_profile, L"a-good");
    EXPECT_EQ(selected(), L"a-good");
    EXPECT_STREQ(status_text, L"Loaded \"a-good\".  Press Apply to use it.");
    EXPECT_TRUE(IsWindowEnabled(main_window));
}

TEST_F(Popups, NothingActsWhileABoxIsOpenNorWhenItHasGone)
{
    const int32_t before = position(0);
    // Before the Default question, while it is up, and behind its answer (No).
    boxes.on_box([&](HWND box) {
        if (boxes.boxes().size() > 1)
            return;  // a box behind the first is only answered
        queue_every_control();
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
        queue_every_control();
    });
    // A popup that opens behind the box is closed again, so that the test ends.
    popups_closed = 1;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, press_everything_and_close);
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_DEFAULT, BN_CLICKED), 0);
    queue_every_control();
    pump_messages();
    KillTimer(nullptr, timer);
    EXPECT_EQ(popups_closed, 1) << "a popup opened behind the box";
    ASSERT_EQ(boxes.boxes().size(), 1u) << "another action started behind the box";
    EXPECT_EQ(boxes.boxes()[0].caption, L"Confirm");
    EXPECT_FALSE(boxes.boxes()[0].owner_enabled);
    expect_nothing_acted(before);
}

// Each popup opened with every control pressed behind the press that opens it.
void open_save_dialog()
{
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, BN_CLICKED), 0);
    queue_every_control();
}

void open_benchmark()
{
    PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_BENCHMARK, BN_CLICKED), 0);
    queue_every_control();
}

// The tuning window opens from the benchmark's popup or at the start, not from a button of the
// main window: the input waits in the queue as it opens, and it returns once closed.
void open_tuning()
{
    queue_every_control();
    open_tuning_window();
}

TEST_F(Popups, NothingActsWhileThePopupsAreOpen)
{
    const int32_t before = position(0);
    const struct {
        const char* name;
        void (*open)();
    } popups[] = {{"the save dialog", open_save_dialog},
                  {"the benchmark", open_benchmark},
                  {"the tuning window", open_tuning}};
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.name);
        popups_closed = 0;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, press_everything_and_close);
        popup.open();
        pump_until(
            [] {
                return popups_closed > 0 && save_popup == nullptr && bench_run.window == nullptr &&
                       tuning_window() == nullptr;
            },
            10000);
        pump_messages();
        KillTimer(nullptr, timer);
        EXPECT_EQ(popups_closed, 1) << "a popup opened behind the first";
        EXPECT_TRUE(boxes.boxes().empty());
        expect_nothing_acted(before);
    }
}

}  // namespace
