/*
 * Drives the tuning window from inside its own modal loop. A test hands over a script and opens
 * the window, a call that returns only once the window closes; meanwhile a polling timer runs the
 * script, whose presses and choices are sent to the window synchronously. One pending script is
 * shared state, so a second would replace it. Set-up points the program at the test's files before
 * the main window opens.
 */
#include "tune_fixture.h"
#include "log_lines.h"
#include "stress_fixture.h"
#include "test_files.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "tune/stress_session.h"
#include "ui/control_ids.h"
#include "ui/tune_actions.h"
#include "ui/tune_window.h"
#include "ui/window_state.h"

const SocSilicon MARGINAL_FROM_454 = {2, SOC_DEFAULT_MARGIN_PPM, {{300000, 900}, {440000, 1550}}, 1};
// The clock here is 8640 MHz / CPUFRAC: 20 gives 432.0 MHz, 21 gives 411.4 MHz, one grid step
// slower. VDDD_TRG 30 is 1.550 V.
const ClockSettings AT_432 = {20, 1, 0, 30};
const ClockSettings AT_411 = {21, 1, 0, 30};

namespace {

std::function<void()> script;

void CALLBACK run_script(HWND, UINT, UINT_PTR id, DWORD)
{
    if (tuning_window() == nullptr)
        return;
    // Timer and script are cleared before the call: a script that waits pumps messages, and the
    // timer would otherwise start it again inside itself.
    KillTimer(nullptr, id);
    std::function<void()> act = script;
    script = nullptr;
    if (act)
        act();
}

std::vector<std::wstring> items(HWND list, UINT count_message, UINT text_message)
{
    std::vector<std::wstring> out;
    LRESULT n = SendMessageW(list, count_message, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT and CB_GETLBTEXT take no buffer length, so an item must stay under 128
        // characters.
        wchar_t text[128] = L"";
        SendMessageW(list, text_message, i, reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

}  // namespace

HWND control(int id)
{
    return GetDlgItem(tuning_window(), id);
}

bool enabled(int id)
{
    return IsWindowEnabled(control(id)) != FALSE;
}

// A press of the button as a click makes it: its command to the window.
void press(int id)
{
    SendMessageW(tuning_window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(id)));
}

void choose(int combo, int32_t item)
{
    // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the window is told separately.
    SendMessageW(control(combo), CB_SETCURSEL, item, 0);
    SendMessageW(tuning_window(), WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control(combo)));
}

std::vector<std::wstring> step_lines()
{
    return items(control(IDC_TUNE_STEPS), LB_GETCOUNT, LB_GETTEXT);
}

std::vector<std::wstring> combo_items(int id)
{
    return items(control(id), CB_GETCOUNT, CB_GETLBTEXT);
}

bool phase_is(SearchPhase phase)
{
    return search_state().phase == phase;
}

bool wait_for(const std::function<bool()>& done)
{
    return pump_until(done, TUNE_DEADLINE_MS);
}

void TuneWindowTest::SetUp()
{
    MainWindowTest::SetUp();
    std::wstring folder = test_folder();
    journal_ = folder + L"\\halyx.tune";
    log_ = folder + L"\\tune-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    remove_files();
    lstrcpyW(tune_journal_path, journal_.c_str());
    lstrcpyW(activity_log_path, log_.c_str());
    deploy_mantis(L"mantis_real.dll");
    ASSERT_TRUE(soc_set_silicon(MARGINAL_FROM_454));
    open_window();
}

void TuneWindowTest::TearDown()
{
    tune_cancel_all();
    close_window();
    // Not an ASSERT, so that the chip, paths and files are still put back after a timeout.
    EXPECT_TRUE(pump_until([] { return !mantis_loaded(); }, TUNE_DEADLINE_MS)) << "Mantis.dll stays loaded";
    soc_set_silicon(SOC_IDEAL_SILICON);
    tune_journal_path[0] = 0;
    activity_log_path[0] = 0;
    remove_files();
    MainWindowTest::TearDown();
}

void TuneWindowTest::remove_files() const
{
    for (const std::wstring& f : {journal_, journal_ + L".bad", log_})
        DeleteFileW(f.c_str());
}

UINT_PTR script_in_tuning_window(const std::function<void()>& user)
{
    script = user;
    return SetTimer(nullptr, 0, 10, run_script);
}

bool script_ran()
{
    return !script;
}

void TuneWindowTest::tuning(const std::function<void()>& user, bool at_start)
{
    UINT_PTR timer = script_in_tuning_window(user);
    if (at_start)
        open_tuning_at_start(true);
    else
        open_tuning_window();
    // If the window never opened, the timer still ticks and the script may refer to the test's
    // locals; both are dropped before a later window could set them off.
    KillTimer(nullptr, timer);
    EXPECT_FALSE(script) << "the tuning window never opened";
    script = nullptr;
    EXPECT_EQ(tuning_window(), (HWND) nullptr);
    EXPECT_TRUE(IsWindowEnabled(main_window)) << "the main window takes input again";
}

void TuneWindowTest::start_search(int button)
{
    // The length comes first, since its combo is disabled while a search runs.
    choose(IDC_TUNE_STEP_LENGTH, FIVE_SECONDS);
    press(button);
}

bool TuneWindowTest::search_ends()
{
    // Also true at once when no search was started; false after the deadline.
    return wait_for([] { return !search_running(); });
}

std::vector<std::string> TuneWindowTest::events() const
{
    return log_events(read_whole_file(log_));
}

bool TuneWindowTest::journal_there() const
{
    return GetFileAttributesW(journal_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TuneWindowTest::write_journal(const std::string& bytes) const
{
    HANDLE f = CreateFileW(journal_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}
