// The window without a stylus: Tab and Shift+Tab move the focus through the profile list, the
// sliders and the enabled buttons in the order they are seen, Enter and Space press the focused
// button, the arrow keys keep moving a focused slider, a focused button shows it, and the save
// dialog's field and buttons take the same keys.  Keys are posted where the real ones go: to
// the window that has the focus.
#include "ui_fixture.h"
#include "soc/soc.h"
#include "ui/buttons.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/window_state.h"

namespace {

void give_focus(HWND control)
{
    SetFocus(control);
}

class Keyboard : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        open_window();
    }
    void TearDown() override
    {
        set_shift(false);
        MainWindowTest::TearDown();
    }
    int32_t position(int i) { return static_cast<int32_t>(SendMessageW(sliders[i], TBM_GETPOS, 0, 0)); }
    // The controls that Tab visits from `from`, once round, in order.
    std::vector<HWND> round_from(HWND from, bool backwards)
    {
        give_focus(from);
        set_shift(backwards);
        std::vector<HWND> visited;
        for (int i = 0; i < 12; ++i) {
            tap_key(VK_TAB);
            visited.push_back(FocusRecorder::given());
            if (FocusRecorder::given() == from)
                break;
        }
        set_shift(false);
        return visited;
    }

    FocusRecorder focus;
};

TEST_F(Keyboard, TabVisitsTheListTheSlidersAndTheEnabledButtonsInTheirOrder)
{
    ASSERT_FALSE(IsWindowEnabled(buttons[APPLY_BUTTON])) << "nothing is pending at the start";
    const std::vector<HWND> without_apply = {sliders[1], sliders[2], buttons[0],    buttons[1], buttons[3],
                                             buttons[4], buttons[5], profile_combo, sliders[0]};
    EXPECT_EQ(round_from(sliders[0], false), without_apply);

    move_slider(1, 30);  // Apply is enabled now, and takes its place
    const std::vector<HWND> forwards = {buttons[1],    buttons[2], buttons[3], buttons[4], buttons[5],
                                        profile_combo, sliders[0], sliders[1], sliders[2], buttons[0]};
    EXPECT_EQ(round_from(buttons[0], false), forwards);
    const std::vector<HWND> backwards = {sliders[2], sliders[1], sliders[0], profile_combo, buttons[5],
                                         buttons[4], buttons[3], buttons[2], buttons[1],    buttons[0]};
    EXPECT_EQ(round_from(buttons[0], true), backwards);

    // From the window itself, as after it was activated: the first control, or the last.
    EXPECT_EQ(round_from(main_window, false).front(), profile_combo);
    EXPECT_EQ(round_from(main_window, true).front(), buttons[CLOSE_BUTTON]);
}

TEST_F(Keyboard, ArrowsStillMoveAFocusedSliderAndNothingElse)
{
    const int32_t home = position(0);
    give_focus(sliders[0]);
    tap_key(VK_LEFT);
    EXPECT_EQ(position(0), home - 1);
    tap_key(VK_RIGHT);
    EXPECT_EQ(position(0), home);
    // Three Tabs from the CPUFRAC slider reach Refresh: Left there moves no slider.
    for (int i = 0; i < 3; ++i)
        tap_key(VK_TAB);
    EXPECT_EQ(FocusRecorder::given(), buttons[0]);
    tap_key(VK_LEFT);
    EXPECT_EQ(position(0), home);
    EXPECT_FALSE(IsWindowEnabled(buttons[APPLY_BUTTON]));
}

TEST_F(Keyboard, EnterAndSpacePressTheFocusedButton)
{
    for (WPARAM key : {VK_RETURN, VK_SPACE}) {
        status_text[0] = 0;
        give_focus(buttons[0]);
        tap_key(key);
        EXPECT_STREQ(status_text, L"Refreshed.") << (key == VK_RETURN ? "Enter" : "Space");
    }
    // Enter that reaches a button without the focus is no press of it.
    status_text[0] = 0;
    give_focus(sliders[0]);
    PostMessageW(buttons[0], WM_KEYDOWN, VK_RETURN, 1);
    pump_messages();
    EXPECT_STREQ(status_text, L"");
}

TEST_F(Keyboard, ApplyByEnterHandsTheFocusOnAsItIsDisabled)
{
    ASSERT_TRUE(soc_log_clear());
    move_slider(0, 19);
    give_focus(buttons[APPLY_BUTTON]);
    tap_key(VK_RETURN);
    EXPECT_STREQ(status_text, L"Applied.");
    EXPECT_FALSE(log().empty()) << "Apply wrote the registers";
    EXPECT_FALSE(IsWindowEnabled(buttons[APPLY_BUTTON]));
    EXPECT_EQ(FocusRecorder::given(), buttons[3]) << "Save, the next enabled button, has the focus";
    tap_key(VK_TAB);
    EXPECT_EQ(FocusRecorder::given(), buttons[4]);
}

TEST_F(Keyboard, AFocusedButtonShowsTheFocus)
{
    for (int i : {0, 3, 5}) {
        give_focus(buttons[i]);
        pump_messages();
        RECT r;
        GetClientRect(buttons[i], &r);
        Canvas shown(r.right, r.bottom), focused(r.right, r.bottom), plain(r.right, r.bottom);
        SendMessageW(buttons[i], WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shown.dc()), PRF_CLIENT);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(buttons[i]));
        item.hwndItem = buttons[i];
        item.rcItem = r;
        item.itemAction = ODA_DRAWENTIRE;
        item.hDC = focused.dc();
        item.itemState = ODS_FOCUS;
        draw_owner_button(item, nullptr);
        item.hDC = plain.dc();
        item.itemState = 0;
        draw_owner_button(item, nullptr);
        int32_t differ_focused = 0, differ_plain = 0;
        for (int32_t y = 0; y < r.bottom; ++y) {
            for (int32_t x = 0; x < r.right; ++x) {
                differ_focused += shown.pixel(x, y) != focused.pixel(x, y);
                differ_plain += shown.pixel(x, y) != plain.pixel(x, y);
            }
        }
        EXPECT_EQ(differ_focused, 0) << "button " << i << " is not drawn with its focus rectangle";
        EXPECT_GT(differ_plain, 0) << "button " << i;
    }
}

// In the save dialog: the controls Tab visits from the field, by id, then Shift+Tab from the
// field, and Enter on the button reached with `tabs_to_press` Tabs from the field.
std::vector<int> dialog_visits;
int tabs_to_press = 0;

void CALLBACK in_dialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (save_popup == nullptr)
        return;
    KillTimer(nullptr, id);
    give_focus(name_edit);
    for (int i = 0; i < 3; ++i) {
        tap_key(VK_TAB);
        dialog_visits.push_back(GetDlgCtrlID(FocusRecorder::given()));
    }
    set_shift(true);
    tap_key(VK_TAB);
    set_shift(false);
    dialog_visits.push_back(GetDlgCtrlID(FocusRecorder::given()));
    give_focus(name_edit);
    for (int i = 0; i < tabs_to_press; ++i)
        tap_key(VK_TAB);
    tap_key(VK_RETURN);
}

TEST_F(Keyboard, TheSaveDialogTakesTheSameKeys)
{
    const struct {
        int tabs;
        bool accepted;
    } presses[] = {
        {1, true},
        {2, false},
    };  // OK, Cancel
    for (const auto& p : presses) {
        dialog_visits.clear();
        tabs_to_press = p.tabs;
        wchar_t name[41] = L"kept";
        SetTimer(nullptr, 0, 10, in_dialog);
        EXPECT_EQ(ask_profile_name(name), p.accepted) << p.tabs << " Tabs";
        EXPECT_STREQ(name, L"kept");
        EXPECT_EQ(dialog_visits,
                  (std::vector<int> {IDC_SAVE_OK, IDC_SAVE_CANCEL, IDC_NAME_EDIT, IDC_SAVE_CANCEL}));
    }
}

}  // namespace
