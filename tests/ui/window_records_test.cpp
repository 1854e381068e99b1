// What the window leaves beside the program: a line in the activity log for every Apply,
// Default and saved profile, and the end of a guard marker that an unfinished start-up apply
// left, with the status message that says so.
#include "ui_fixture.h"
#include "test_files.h"
#include "records/activity_log.h"
#include "records/guard.h"
#include "hw/clock_regs.h"
#include "soc/soc.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/window_state.h"

namespace {

const size_t TIME_STAMP_LENGTH = 20;  // "2025-01-31 08:00:02 "

std::wstring typed_name;

// Types the name into the save dialog and presses Enter, once the dialog is up.
void CALLBACK answer_save_dialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (save_popup == nullptr)
        return;
    KillTimer(nullptr, id);
    SendMessageW(name_edit, EM_SETSEL, 0, -1);
    for (wchar_t c : typed_name)
        SendMessageW(name_edit, WM_CHAR, c, 1);
    PostMessageW(name_edit, WM_KEYDOWN, VK_RETURN, 1);
}

class WindowRecords : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        lstrcpyW(activity_log_path, (profiles_folder() + L"\\" + ACTIVITY_LOG_FILE).c_str());
        lstrcpyW(guard_marker_path, (profiles_folder() + L"\\" + GUARD_MARKER_FILE).c_str());
    }
    void TearDown() override
    {
        activity_log_path[0] = 0;
        guard_marker_path[0] = 0;
        MainWindowTest::TearDown();
    }
    void press(int id)
    {
        SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(main_window, id)));
        pump_messages();
    }
    // The log's lines without their date and time.
    std::vector<std::string> events() const
    {
        std::vector<std::string> lines;
        std::string text = read_whole_file(activity_log_path);
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            std::string line = text.substr(start, end - start);
            lines.push_back(line.size() > TIME_STAMP_LENGTH ? line.substr(TIME_STAMP_LENGTH) : line);
        }
        return lines;
    }
};

TEST_F(WindowRecords, OpeningTheWindowEndsAnUnfinishedGuardedApply)
{
    ASSERT_TRUE(write_guard_marker(L"fast"));
    open_window();
    EXPECT_EQ(GetFileAttributesW(guard_marker_path), INVALID_FILE_ATTRIBUTES) << "the marker stayed";
    const wchar_t* notice = L"Start-up apply of \"fast\" is on again.";
    EXPECT_STREQ(status_text, notice);
    EXPECT_EQ(status_colour, STATUS_AMBER);
    EXPECT_EQ(events(),
              (std::vector<std::string> {
                  "Window opened after the unfinished start-up apply of \"fast\"; marker removed"}));

    // The notice stays until the next action: past the status line's time and a slider move.
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    move_slider(0, 10);
    EXPECT_STREQ(status_text, notice);
    press(IDC_REFRESH);
    EXPECT_STREQ(status_text, L"Refreshed.");
    SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
    EXPECT_STREQ(status_text, L"") << "the notice is over";
}

TEST_F(WindowRecords, WithoutAMarkerTheWindowSaysNothing)
{
    open_window();
    EXPECT_STREQ(status_text, L"");
    EXPECT_TRUE(events().empty());
}

TEST_F(WindowRecords, ApplyAndDefaultAreLoggedWithTheirOutcomeAndReadBack)
{
    open_window();
    move_slider(0, 19);  // CPUFRAC 16: 540.0 MHz
    press(IDC_APPLY);

    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, false, 0));
    move_slider(0, 18);  // CPUFRAC 17
    press(IDC_APPLY);
    ASSERT_TRUE(soc_faults_clear());

    ASSERT_TRUE(soc_fail(SocAccess::ignore, VDDD_TRG_ADDRESS, true, 0));
    move_slider(2, 20);  // VDDD_TRG 20: the register keeps 30
    press(IDC_APPLY);

    boxes.answer_next(IDNO);
    press(IDC_DEFAULT);
    boxes.answer_next(IDYES);
    press(IDC_DEFAULT);

    EXPECT_EQ(
        events(),
        (std::vector<std::string> {
            "Apply in the window: read back 540.0 MHz, 1.550 V; Applied.",
            "Apply in the window: read back 540.0 MHz, 1.550 V; Failed to write one or more registers.",
            "Apply in the window: read back 540.0 MHz, 1.550 V; The values read back differ from what was "
            "written.",
            "Default in the window: read back 454.7 MHz, 1.550 V; Factory defaults applied.",
        }));
}

TEST_F(WindowRecords, ASavedProfileIsLoggedWithWhatItHolds)
{
    open_window();
    move_slider(0, 19);  // CPUFRAC 16
    move_slider(2, 20);  // VDDD_TRG 20
    typed_name = L"fast";
    SetTimer(nullptr, 0, 10, answer_save_dialog);
    press(IDC_SAVE);
    EXPECT_EQ(events(), (std::vector<std::string> {"Saved profile \"fast\": 540.0 MHz, 1.300 V"}));
}

}  // namespace
