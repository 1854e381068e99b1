// Refresh, Default, Apply and the profile choice against the simulated chip, with real message
// boxes answered by the hook, as the main window routes them.
#include "ui_fixture.h"
#include "hw/clock_regs.h"
#include "soc/soc.h"
#include "ui/main_window.h"
#include "ui/profile_combo.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

// These are the values the tests expect in status_colour: green after a successful Apply or
// Default, amber after a profile is loaded that matches the chip already.
const COLORREF GREEN = RGB(0x6E, 0xF0, 0x82);
const COLORREF AMBER = RGB(0xFF, 0xBE, 0x28);

// SendMessageW returns only after the window has handled the message, so each helper runs a whole
// action, its message boxes included. Box answers and injected chip faults must therefore be set
// up before the helper is called.
class Actions : public MainWindowTest {
protected:
    void press(int id)
    {
        // This sends the parent the notification a real click would produce. It goes past the
        // button itself, so a disabled button does not block it; tests that care about the enabled
        // state check apply_enabled separately.
        SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(main_window, id)));
        pump_messages();
    }
    void choose_profile(int index)
    {
        // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE has to
        // be sent by hand afterwards. The handler then finds the new index already selected.
        SendMessageW(profile_combo, CB_SETCURSEL, index, 0);
        SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_PROFILE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(profile_combo));
        pump_messages();
    }
    bool apply_enabled() { return IsWindowEnabled(buttons[APPLY_BUTTON]) != FALSE; }
    ClockSettings sliders_show()
    {
        ClockSettings s;
        read_sliders(&s);
        return s;
    }
    // The boxes seen accumulate until boxes.clear(), so this fits only when a single box has
    // appeared since then. A failed size check leaves this helper before the list is indexed, but
    // the calling test goes on.
    void expect_one_box(const wchar_t* caption, const wchar_t* text, const char* icon)
    {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, caption);
        EXPECT_EQ(boxes.boxes()[0].text, text);
        EXPECT_EQ(boxes.boxes()[0].icon, icon);
        EXPECT_EQ(boxes.boxes()[0].owner, main_window);
    }
    // Takes every log entry without filtering by kind, so the list matches a write order only
    // while the log holds nothing but writes. Clear the log just before the action under test.
    std::vector<uint32_t> written_addresses()
    {
        std::vector<uint32_t> a;
        for (const SocLogEntry& e : log())
            a.push_back(e.address);
        return a;
    }
};

TEST_F(Actions, ApplyWritesInTheSafeOrderAndVerifies)
{
    open_window();
    ASSERT_TRUE(soc_log_clear());
    move_slider(0, 19);  // CPUFRAC 16: faster
    move_slider(2, 28);  // VDDD_TRG 28: lower
    ASSERT_TRUE(apply_enabled());
    press(IDC_APPLY);
    EXPECT_TRUE(boxes.boxes().empty());
    // The fields run CPUFRAC, divider, fractional mode bit, VDDD_TRG. Only the first and last were
    // moved, so 1 and 0 are the values the chip started with.
    EXPECT_TRUE(settings_equal(registers(), (ClockSettings {16, 1, 0, 28})));
    // All four registers are expected, although the divider and its mode bit keep their values:
    // Apply writes the full record, not just the differences.
    const std::vector<uint32_t> order = {CPUFRAC_ADDRESS, DIV_CPU_ADDRESS, DIV_CPU_FRAC_EN_ADDRESS,
                                         VDDD_TRG_ADDRESS};
    EXPECT_EQ(written_addresses(), order) << "a faster clock with a lower voltage: the voltage last";
    EXPECT_STREQ(status_text, L"Applied.");
    EXPECT_EQ(status_colour, GREEN);
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(hw_valid);
    // Position 36 is the divider the chip now holds. Leaving it enables Apply and coming back
    // disables it, so the button follows a comparison with the hardware, not a flag saying that a
    // slider moved.
    move_slider(1, 35);
    EXPECT_TRUE(apply_enabled());
    move_slider(1, 36);
    EXPECT_FALSE(apply_enabled());
}

TEST_F(Actions, ApplyWithAFailedWriteShowsOnlyTheError)
{
    open_window();
    move_slider(0, 19);
    move_slider(1, 20);  // fractional 48
    // Only the divider's write fails. The other registers still change, which leaves the chip with
    // a mix of old and new values.
    ASSERT_TRUE(soc_fail(SocAccess::write, DIV_CPU_ADDRESS, false, 0));
    press(IDC_APPLY);
    expect_one_box(L"Error", L"Failed to write one or more registers.", "error");
    // The window shows what the registers hold: CPUFRAC and the mode bit written, the divider not.
    EXPECT_TRUE(settings_equal(hw_settings, registers()));
    // The registers now hold divider 1 with the mode bit set, which means 1/64. No slider position
    // stands for that, so the slider shows its closest one, integer divider 6, and differs from
    // hw_settings here.
    EXPECT_TRUE(settings_equal(sliders_show(), (ClockSettings {16, 6, 0, 30})))
        << "fractional 1/64 is nearest to 1/6";
    EXPECT_EQ(registers().div_cpu_frac_en, 1);
    EXPECT_STRNE(status_text, L"Applied.");
}

TEST_F(Actions, ApplyWithAnIgnoredWriteWarns)
{
    open_window();
    move_slider(0, 10);
    // An ignored write reports success but leaves the register alone. Only the read-back can
    // reveal it, hence a warning here and not the error of a failed write.
    ASSERT_TRUE(soc_fail(SocAccess::ignore, CPUFRAC_ADDRESS, false, 0));
    press(IDC_APPLY);
    expect_one_box(L"Warning", L"The values read back differ from what was written.", "warning");
    EXPECT_EQ(sliders_show().cpufrac, 19) << "the sliders show the read-back";
    // The sliders went back to the values read from the chip, so nothing is left to apply.
    EXPECT_FALSE(apply_enabled());
}

// The sliders cannot hold a record that fails validation: every position of every slider maps
// to a valid one, the trackbars keep their positions in range, and an off-grid register value
// lands on a position of its own.  So "Cannot apply" is never reached from the window.
TEST_F(Actions, NoSliderStateFailsValidation)
{
    set_registers({5, 40, 1, 31});
    open_window();
    // The trackbars have to clamp -5 and 99, so this also covers requests beyond their range.
    for (int32_t p : {-5, 0, 99}) {
        for (int i = 0; i < SLIDER_COUNT; ++i)
            move_slider(i, p);
        boxes.clear();
        press(IDC_APPLY);
        // Only this one caption is ruled out. Other boxes may appear, and an empty list passes
        // too.
        for (const SeenBox& b : boxes.boxes())
            EXPECT_NE(b.caption, L"Cannot apply");
    }
}

TEST_F(Actions, DefaultAsksFirst)
{
    const ClockSettings tuned = {16, 48, 1, 25};
    set_registers(tuned);
    open_window();
    ASSERT_TRUE(soc_log_clear());
    // The answer must be queued first, because the question opens and closes inside press.
    boxes.answer_next(IDNO);
    press(IDC_DEFAULT);
    expect_one_box(L"Confirm", L"Reset CPUFRAC / DIV_CPU / VDDD to factory defaults and apply them now?",
                   "question");
    EXPECT_TRUE(log().empty()) << "No writes nothing";
    EXPECT_STREQ(status_text, L"");

    // Forgets the first question, so that the count below covers the second press alone.
    boxes.clear();
    boxes.answer_next(IDYES);
    press(IDC_DEFAULT);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(settings_equal(registers(), FACTORY_DEFAULTS));
    EXPECT_TRUE(settings_equal(sliders_show(), FACTORY_DEFAULTS));
    EXPECT_STREQ(status_text, L"Factory defaults applied.");
    EXPECT_EQ(status_colour, GREEN);
}

TEST_F(Actions, DefaultReportsAFailedWrite)
{
    set_registers({16, 1, 0, 25});
    open_window();
    ASSERT_TRUE(soc_fail(SocAccess::write, VDDD_TRG_ADDRESS, false, 0));
    boxes.answer_next(IDYES);
    std::wstring status_at_error;
    boxes.on_box([&](HWND) { status_at_error = status_text; });
    press(IDC_DEFAULT);
    // The confirmation is box 0 and the error box 1, so expect_one_box cannot be used here.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].caption, L"Error");
    EXPECT_EQ(boxes.boxes()[1].text, L"Failed to write one or more registers.");
    EXPECT_EQ(boxes.boxes()[1].icon, "error");
    EXPECT_STRNE(status_text, L"Factory defaults applied.");
    // The refresh came first: the window shows the partly written registers.
    EXPECT_TRUE(settings_equal(hw_settings, registers()));
}

TEST_F(Actions, RefreshAfterAFailedRead)
{
    open_window();
    ASSERT_TRUE(soc_fail(SocAccess::read, DIV_CPU_ADDRESS, false, 0));
    // The marker tells a hook that never ran from one that saw an empty status line.
    std::wstring status_at_box = L"unset";
    boxes.on_box([&](HWND) { status_at_box = status_text; });
    press(IDC_REFRESH);
    expect_one_box(L"Error", L"Failed to read registers.", "error");
    EXPECT_EQ(status_at_box, L"") << "the status line follows the box";
    EXPECT_STREQ(status_text, L"Refreshed.");
    EXPECT_EQ(status_colour, RGB(0x96, 0xAC, 0xCD));
    EXPECT_FALSE(hw_valid);
    // Without a valid read there is nothing to compare the sliders with, so Apply is enabled
    // although no slider was moved.
    EXPECT_TRUE(apply_enabled());
}

TEST_F(Actions, ChoosingProfiles)
{
    // This profile has no DIV_CPU line, unlike the two that load. None of the three gives the mode
    // bit, which comes out as 0 in the settings checked below.
    write_profile_file(L"broken.ini", "CPUFRAC=19\r\nVDDD_TRG=30\r\n");
    write_profile_file(L"other.ini", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=20\r\n");
    write_profile_file(L"same.ini", "CPUFRAC=19\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    open_window();
    // The placeholder takes index 0 and the three files follow by name: broken 1, other 2, same 3.
    // The files have to exist before the window opens for this count to hold.
    ASSERT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 4);
    ASSERT_TRUE(soc_log_clear());

    choose_profile(3);  // same
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_STREQ(status_text, L"Loaded \"same\" (already applied).");
    EXPECT_EQ(status_colour, AMBER);
    EXPECT_FALSE(apply_enabled());
    EXPECT_STREQ(current_profile, L"same");

    choose_profile(2);  // other
    EXPECT_STREQ(status_text, L"Loaded \"other\".  Press Apply to use it.");
    EXPECT_TRUE(settings_equal(sliders_show(), (ClockSettings {30, 2, 0, 20})));
    EXPECT_TRUE(apply_enabled());
    EXPECT_STREQ(current_profile, L"other");

    choose_profile(1);  // broken
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"Profile error");
    EXPECT_EQ(boxes.boxes()[0].icon, "error");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(boxes.boxes()[0].text.rfind(L"Cannot load profile \"broken\".\n", 0), 0u) << "and the reason";
    // The prefix is 30 characters long, so a size above 31 means that some reason text follows it.
    EXPECT_GT(boxes.boxes()[0].text.size(), 31u);
    // choose_profile had already moved the selection to 1, so the handler must put it back to 2
    // itself.
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCURSEL, 0, 0), 2) << "back on the current profile";
    EXPECT_STREQ(current_profile, L"other");
    EXPECT_TRUE(settings_equal(sliders_show(), (ClockSettings {30, 2, 0, 20})));

    boxes.clear();
    // Blanks the old message, so that the check below shows the placeholder leaves the status line
    // alone.
    lstrcpyW(status_text, L"");
    choose_profile(0);  // the placeholder
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_STREQ(status_text, L"");
    EXPECT_STREQ(current_profile, L"other");
    // The log was cleared before the first choice, so this covers all four, the failed load
    // included.
    EXPECT_TRUE(log().empty()) << "loading never writes a register";
}

}  // namespace
