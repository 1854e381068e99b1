// The tuning window without a stylus: the keys start at Find fastest, Tab and Shift+Tab go
// through the enabled controls in the order they are seen, Enter and Space press the focused
// button, the focus passes to Cancel while a test runs and back to what can be pressed once it
// has ended, and Escape closes the window.  Keys are posted where the real ones go, to the
// window that has the focus; the focus goes with the display's activation, so this runs alone.
#include "tune_fixture.h"
#include "soc/soc.h"
#include "ui/control_ids.h"
#include "ui/tune_window.h"

namespace {

int focused()
{
    return GetDlgCtrlID(FocusRecorder::given());
}

class TuneKeys : public TuneWindowTest {
protected:
    void TearDown() override
    {
        set_shift(false);
        TuneWindowTest::TearDown();
    }
};

TEST_F(TuneKeys, TabGoesThroughTheEnabledControlsInTheOrderTheyAreSeen)
{
    FocusRecorder focus;
    tuning([] {
        EXPECT_EQ(focused(), IDC_TUNE_FASTEST) << "the keys start at Find fastest";
        // Down the column past the disabled buttons, the list on the left, the column's top.
        std::vector<int> expected;
        for (int id : {IDC_TUNE_LOWEST, IDC_TUNE_CANCEL, IDC_TUNE_APPLY, IDC_TUNE_SAVE, IDC_TUNE_CLOSE,
                       IDC_TUNE_STEPS, IDC_TUNE_STRESS_LENGTH, IDC_TUNE_STRESS, IDC_TUNE_STEP_LENGTH,
                       IDC_TUNE_VOLTAGE, IDC_TUNE_FASTEST}) {
            if (enabled(id))
                expected.push_back(id);
        }
        EXPECT_FALSE(enabled(IDC_TUNE_CANCEL));
        std::vector<int> order;
        for (size_t i = 0; i < expected.size(); ++i) {
            tap_key(VK_TAB);
            order.push_back(focused());
        }
        EXPECT_EQ(order, expected);
        set_shift(true);
        tap_key(VK_TAB);
        EXPECT_EQ(focused(), IDC_TUNE_VOLTAGE) << "Shift+Tab goes back";
        set_shift(false);
        // Escape, as the window's loop takes it, closes the window.
        PostMessageW(FocusRecorder::given(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
}

TEST_F(TuneKeys, EnterAndSpacePressTheFocusedButtonAndTheFocusFollowsWhatCanBePressed)
{
    set_registers(AT_432);
    FocusRecorder focus;
    tuning([] {
        // Stress with Enter: the focus goes to Cancel; Space there cancels, and it goes back.
        SetFocus(control(IDC_TUNE_STRESS));
        tap_key(VK_RETURN);
        EXPECT_TRUE(enabled(IDC_TUNE_CANCEL));
        EXPECT_EQ(focused(), IDC_TUNE_CANCEL);
        tap_key(VK_SPACE);
        EXPECT_FALSE(enabled(IDC_TUNE_CANCEL));
        EXPECT_EQ(focused(), IDC_TUNE_STRESS);

        // Find fastest with Enter; once the search is over, the focus is on Apply proposal.
        choose(IDC_TUNE_STEP_LENGTH, FIVE_SECONDS);
        SetFocus(control(IDC_TUNE_FASTEST));
        tap_key(VK_RETURN);
        EXPECT_EQ(focused(), IDC_TUNE_CANCEL);
        ASSERT_TRUE(wait_for([] { return !search_running(); }));
        EXPECT_TRUE(phase_is(SearchPhase::over));
        EXPECT_EQ(focused(), IDC_TUNE_APPLY);
        tap_key(VK_RETURN);
        press(IDC_TUNE_CLOSE);
    });
    EXPECT_TRUE(settings_equal(registers(), AT_411)) << "Enter applied the proposal";
}

}  // namespace
