// The window state after creation and as the sliders move: the registers in the sliders, the
// pending state on the Apply button, a failed read, the status message and its timer.
#include "ui_fixture.h"
#include "ui/window_state.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"
#include "soc/soc.h"
#include "ui/main_window.h"
#include "profiles/profile_dir.h"
#include "ui/profile_combo.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

// Drives the real main window against simulated registers and checks that the sliders, the Apply
// button, the profile list and the status line agree. A typical test sets registers, faults or
// profile files first, because opening the window reads them, then opens it and compares the
// controls with hw_settings and ui_settings. Those two, hw_valid and the status text are globals
// shared with the window code. Status expiry is mostly forced by sending the timer message
// directly; one test waits for the real time.
class WindowState : public MainWindowTest {
protected:
    bool apply_enabled() { return IsWindowEnabled(buttons[APPLY_BUTTON]) != FALSE; }
    int32_t position(int i) { return static_cast<int32_t>(SendMessageW(sliders[i], TBM_GETPOS, 0, 0)); }
    std::wstring combo_selection()
    {
        // CB_GETLBTEXT takes no buffer size, so a selected name must fit in 63 characters plus the
        // terminator.
        wchar_t text[64] = L"";
        LRESULT i = SendMessageW(profile_combo, CB_GETCURSEL, 0, 0);
        SendMessageW(profile_combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
};

TEST_F(WindowState, OpensWithTheRegistersInTheSliders)
{
    const ClockSettings chip = {16, 48, 1, 25};
    set_registers(chip);
    open_window();
    EXPECT_TRUE(IsWindowVisible(main_window));
    EXPECT_TRUE(hw_valid);
    EXPECT_TRUE(settings_equal(hw_settings, chip));
    EXPECT_TRUE(settings_equal(ui_settings, chip));
    // Slider 0 runs against its register: CPUFRAC 16 sits at 35 - 16 = 19, and 17 would sit at 18.
    // Slider 2 shows VDDD_TRG as it is, 25 at 25.
    EXPECT_EQ(position(0), 19);
    EXPECT_EQ(position(1), 20);
    EXPECT_EQ(position(2), 25);
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(combo_selection(), PROFILE_PLACEHOLDER);
    EXPECT_STREQ(current_profile, L"");
}

TEST_F(WindowState, ApplyFollowsThePendingState)
{
    open_window();
    // Each slider is tried alone and put back before the next, so a pending state can come only
    // from the one being moved. Returning to the start must disable Apply again, which a mere "has
    // been touched" flag would not do.
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        int32_t home = position(i);
        move_slider(i, home - 1);
        EXPECT_TRUE(apply_enabled()) << "slider " << i << " moved away";
        EXPECT_FALSE(settings_equal(ui_settings, hw_settings));
        move_slider(i, home);
        EXPECT_FALSE(apply_enabled()) << "slider " << i << " moved back";
        EXPECT_TRUE(settings_equal(ui_settings, hw_settings));
    }
}

TEST_F(WindowState, AFailedReadIsReportedBeforeTheWindowShows)
{
    ASSERT_TRUE(soc_fail(SocAccess::read, VDDD_TRG_ADDRESS, false, 0));
    // Starts as true so that the check below fails if the callback never runs.
    bool visible_at_box = true;
    boxes.on_box([&](HWND) { visible_at_box = IsWindowVisible(main_window) != FALSE; });
    open_window();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const SeenBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_EQ(box.text, L"Failed to read registers.");
    EXPECT_EQ(box.icon, "error");
    EXPECT_EQ(box.owner, main_window);
    EXPECT_FALSE(visible_at_box);

    EXPECT_TRUE(IsWindowVisible(main_window));
    EXPECT_FALSE(hw_valid);
    EXPECT_TRUE(apply_enabled());
    // With no values read, the sliders still need a position: 16 stands for CPUFRAC 35 - 16 = 19,
    // and 30 for VDDD_TRG 30.
    EXPECT_EQ(position(0), 16);
    EXPECT_EQ(position(1), 36);
    EXPECT_EQ(position(2), 30);
    // Whatever the sliders show, Apply stays enabled while the registers cannot be read.
    move_slider(0, 10);
    move_slider(0, 16);
    EXPECT_TRUE(apply_enabled());
}

TEST_F(WindowState, AFailedReadKeepsTheLastValuesAndClearsValidity)
{
    const ClockSettings chip = {20, 3, 0, 22};
    set_registers(chip);
    open_window();
    ASSERT_FALSE(apply_enabled());
    // The registers now differ from what the window last read, so any value taken over from the
    // failed refresh would show up in hw_settings or the sliders.
    set_registers({25, 1, 0, 10});
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    refresh_from_hardware(true);
    EXPECT_TRUE(boxes.boxes().empty()) << "quiet";
    EXPECT_FALSE(hw_valid);
    EXPECT_TRUE(settings_equal(hw_settings, chip));
    ClockSettings shown;
    read_sliders(&shown);
    EXPECT_TRUE(settings_equal(shown, chip));
    EXPECT_TRUE(apply_enabled());

    // The fault has to go before the second refresh, which must then pick up the values set above
    // and make Apply follow the comparison again.
    soc_faults_clear();
    refresh_from_hardware(false);
    EXPECT_TRUE(hw_valid);
    EXPECT_TRUE(settings_equal(ui_settings, (ClockSettings {25, 1, 0, 10})));
    EXPECT_FALSE(apply_enabled());
}

TEST_F(WindowState, TheStartupProfileIsSelectedAndCurrent)
{
    write_profile_file(L"fast.ini", "CPUFRAC=16\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    write_profile_file(L"cool.ini", "CPUFRAC=30\r\nDIV_CPU=1\r\nVDDD_TRG=20\r\n");
    // The case differs from the file name on purpose: the match ignores case, the list shows the
    // file's spelling and current_profile keeps the configured one.
    lstrcpyW(startup_profile, L"FAST");
    open_window();
    EXPECT_EQ(combo_selection(), L"fast");
    EXPECT_STREQ(current_profile, L"FAST");
    // The placeholder entry plus the two profiles.
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 3);
}

TEST_F(WindowState, AFullListKeepsTheStartupProfileAndSaysHowManyItShows)
{
    for (int i = 0; i < 70; ++i)
        write_profile_file(L"p" + std::to_wstring(1000 + i) + L".ini",
                           "CPUFRAC=19\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    // This makes 71 files, and the name sorts after all the p names, so a list cut to the first 64
    // by name would lose it.
    write_profile_file(L"zzz-boot.ini", "CPUFRAC=16\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    lstrcpyW(startup_profile, L"zzz-boot");
    open_window();
    EXPECT_EQ(combo_selection(), L"zzz-boot");
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 1 + PROFILE_LIST_MAX);
    EXPECT_STREQ(status_text, L"Showing 64 of 71 profiles.");
    EXPECT_EQ(status_colour, STATUS_BLUE_GREY);

    // Once per scan: after the next message's time, a Refresh's note follows its own message.
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    EXPECT_STREQ(status_text, L"");
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_REFRESH, BN_CLICKED), 0);
    EXPECT_STREQ(status_text, L"Refreshed.");
    EXPECT_EQ(combo_selection(), L"zzz-boot") << "the current profile stays listed";
    // The first tick replaces "Refreshed." with the waiting note, and the second one clears it.
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    EXPECT_STREQ(status_text, L"Showing 64 of 71 profiles.");
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    EXPECT_STREQ(status_text, L"") << "shown once";
}

TEST_F(WindowState, AListThatHoldsEveryProfileSaysNothing)
{
    // Exactly the limit, the largest number of profiles that needs no note.
    for (int i = 0; i < PROFILE_LIST_MAX; ++i)
        write_profile_file(L"p" + std::to_wstring(1000 + i) + L".ini",
                           "CPUFRAC=19\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    open_window();
    EXPECT_STREQ(status_text, L"");
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_REFRESH, BN_CLICKED), 0);
    // Ends "Refreshed.", the moment at which a waiting note would appear.
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    EXPECT_STREQ(status_text, L"");
}

// The real time of a message; status_timer_test restarts it on a shorter one.
TEST_F(WindowState, StatusMessageIsCutAndGoesAfterItsTime)
{
    open_window();
    std::wstring long_text(120, L'x');
    show_status(long_text.c_str(), RGB(1, 2, 3));
    // Taken after the message is set, so the measured time can come out slightly short; the tick
    // count is also coarse. The lower bound of 3900 ms allows for both.
    DWORD shown = GetTickCount();
    EXPECT_EQ(std::wstring(status_text), std::wstring(95, L'x'));
    EXPECT_EQ(status_colour, RGB(1, 2, 3));

    ASSERT_TRUE(pump_until([] { return status_text[0] == 0; }, 2 * STATUS_TIMEOUT_MS))
        << "the message is never cleared";
    EXPECT_GE(GetTickCount() - shown, 3900u);
}

// The driver is start-up's, which closes it after the loop: the window leaves it open.
TEST_F(WindowState, ClosingEndsTheLoopAndLeavesTheDriverToStartUp)
{
    // Both ways of closing must end the same way. SendMessageW returns only after the window has
    // handled the message, so the checks can follow at once.
    for (bool by_button : {true, false}) {
        open_window();
        ASSERT_NE(bridge_handle, (HANDLE) nullptr);
        if (by_button)
            SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(buttons[CLOSE_BUTTON]));
        else
            SendMessageW(main_window, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(main_window));
        EXPECT_NE(bridge_handle, (HANDLE) nullptr);
        // Running the loop also takes the quit message off the thread's queue; left there, it
        // would end the next pass's loop early.
        EXPECT_EQ(run_message_loop(), 0) << "the quit message carries 0";
        close_window();
    }
}

}  // namespace
