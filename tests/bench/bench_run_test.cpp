// Whole benchmark runs in this process, on a chip of the test's own, with a stand-in or the real
// Mantis.dll deployed in the test's folder, which is the program's own folder here.  What a user
// does while the popup is open is done by a script of steps that a thread timer works through
// inside the run's nested message loop.
#include "ui_fixture.h"
#include <functional>
#include <regex>
#include <string>
#include <vector>
#include "records/activity_log.h"
#include "ui/bench_window.h"
#include "ui/benchmark.h"
#include "bench/sha256.h"
#include "hw/clock_regs.h"
#include "standin.h"
#include "stress_fixture.h"
#include "test_files.h"
#include "ui/control_ids.h"
#include "ui/draw.h"
#include "ui/window_state.h"

namespace {

const wchar_t OWNER_CLASS[] = L"HalyxBenchTestOwner";
// Limits a whole script, not a single step, and also the waits for the worker and the library.
const DWORD RUN_DEADLINE_MS = 20000;
const UINT SCRIPT_TICK_MS = 10;

// One thing a user does or checks while the popup is open; tried on every tick until it holds.
struct Step {
    // Quoted in the failure message, so it should read well after "not within the deadline: ".
    std::string what;
    // Returns false to be called again on a later tick, so a waiting step must tolerate repeated
    // calls. An acting step returns true at once and therefore runs once.
    std::function<bool()> done;
};

// Works through the steps from a thread timer while run_benchmark runs; when the deadline
// passes first, it notes the step that was waited for and ends the run with the quit message.
class Script {
public:
    Script(std::vector<Step> steps, HANDLE release) : steps_(std::move(steps)), release_(release) { }

    // Blocks in run_benchmark while its message loop dispatches the timer that works through the
    // steps. It succeeds only if no deadline passed and each step was completed before the run
    // ended.
    testing::AssertionResult run()
    {
        // A timer callback gets no pointer of the caller's, so the running script is reached
        // through this static. Only one script can run at a time.
        current_ = this;
        start_ = GetTickCount();
        // Without a window the system picks the timer's id, which is why the returned value is
        // needed to stop it.
        UINT_PTR timer = SetTimer(nullptr, 0, SCRIPT_TICK_MS, tick);
        run_benchmark();
        KillTimer(nullptr, timer);
        // Cleared before the messages are pumped, so that a tick still waiting in the queue finds
        // no script and does nothing.
        current_ = nullptr;
        pump_messages();  // drops the quit message of a deadline
        // A deadline also leaves steps undone, so it is reported first; otherwise its message
        // would be hidden by the more general one below.
        if (!failure_.empty())
            return testing::AssertionFailure() << failure_;
        if (next_ < steps_.size())
            return testing::AssertionFailure() << "the run ended before: " << steps_[next_].what;
        return testing::AssertionSuccess();
    }

private:
    // Completes at most one step per tick, which lets the run's loop handle the messages a step
    // posted before the next step looks at the outcome. Once a failure is noted, further ticks do
    // nothing, so the quit message is posted only once.
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Script* s = current_;
        if (s == nullptr || !s->failure_.empty())
            return;
        // A step that succeeds returns before the deadline is looked at, so only a tick without
        // progress can fail the script.
        if (s->next_ < s->steps_.size() && s->steps_[s->next_].done()) {
            ++s->next_;
            return;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // it gives 512 ms.
        if (GetTickCount() - s->start_ < RUN_DEADLINE_MS)
            return;
        // With all steps done, the script has nothing left to wait for but the end of the run
        // itself.
        s->failure_ = s->next_ < s->steps_.size()
                          ? "not within the deadline: " + s->steps_[s->next_].what
                          : std::string("the popup did not close within the deadline");
        // The worker is let go before the loop is told to quit, so it does not stay blocked in the
        // library after the failed run.
        SetEvent(s->release_);
        PostQuitMessage(0);
    }

    static Script* current_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    HANDLE release_;
    DWORD start_ = 0;
    std::string failure_;
};

Script* Script::current_ = nullptr;

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

// A way to end the run, as the user would try it.
struct Closer {
    const char* name;
    // Called with the popup's handle at the moment the step runs.
    std::function<void(HWND popup)> act;
};

// The messages are posted, not sent, so they pass through the run's own message loop as real input
// does. The OK entry clicks the button itself, which has no effect while the button is disabled.
const Closer CLOSERS[] = {
    {"Enter", [](HWND popup) { PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0); }},
    {"Escape", [](HWND popup) { PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0); }},
    {"WM_CLOSE", [](HWND popup) { PostMessageW(popup, WM_CLOSE, 0, 0); }},
    {"OK", [](HWND popup) { PostMessageW(GetDlgItem(popup, IDC_BENCH_OK), BM_CLICK, 0, 0); }},
};

// Gives each test a main window and a worker it can hold or release. Tests deploy a library, build
// steps from the helpers below and hand them to a Script together with the release event.
class BenchRun : public ChipTest {
protected:
    void SetUp() override
    {
        ChipTest::SetUp();
        ASSERT_TRUE(ensure_window_classes());
        // The window class outlives a single test, and registering the same name again in one
        // process would fail, so this is done once.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW c;
            ZeroMemory(&c, sizeof c);
            c.lpfnWndProc = owner_proc;
            c.hInstance = GetModuleHandleW(nullptr);
            c.lpszClassName = OWNER_CLASS;
            registered = RegisterClassW(&c) != 0;
        }
        ASSERT_TRUE(registered);
        // The default size; a test that needs another calls open_owner again, which replaces this
        // window.
        open_owner(800, 480);
    }

    void TearDown() override
    {
        // A worker still inside a stand-in is let go, and the library is gone before the next
        // test deploys another.
        events_.release();
        // Messages are pumped during the wait, so the thread's windows stay responsive until the
        // worker has unloaded the library.
        EXPECT_TRUE(pump_until([] { return !mantis_loaded(); }, RUN_DEADLINE_MS))
            << "the library stays loaded";
        close_owner();
        // Register faults are set up by single tests and would otherwise make the clock reads of
        // later tests fail.
        soc_faults_clear();
        ChipTest::TearDown();
    }

    // The main window the popup belongs to, with a client area of this size.
    void open_owner(int32_t width, int32_t height)
    {
        close_owner();
        // A popup style without a border makes the client area as large as the window. The
        // position (20, 10) is what the placement test adds to its expected coordinates.
        main_window = CreateWindowExW(0, OWNER_CLASS, L"owner", WS_POPUP | WS_VISIBLE, 20, 10, width, height,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(main_window, (HWND) nullptr);
        pump_messages();
    }
    void close_owner()
    {
        if (main_window != nullptr)
            DestroyWindow(main_window);
        main_window = nullptr;
        pump_messages();
    }

    static void deploy(const wchar_t* file) { deploy_mantis(file); }

    Step entered()
    {
        return {"the worker is inside the library", [this] { return events_.entered(); }};
    }
    // Completes on its first tick; what follows from the release must be waited for by a later
    // step, such as over().
    Step release()
    {
        return {"release the library", [this] {
                    events_.release();
                    return true;
                }};
    }
    // The window is checked first because a tick can come when there is no popup. Steps that close
    // the popup belong after this one, since a close tried during the computation is ignored and
    // would not be repeated.
    static Step over()
    {
        return {"the OK button is enabled", [] {
                    return bench_run.window != nullptr &&
                           IsWindowEnabled(GetDlgItem(bench_run.window, IDC_BENCH_OK));
                }};
    }
    // The action is copied into the step because the step runs after this call has returned.
    // Variables the action captures by reference must still live until the script is done.
    static Step act(const std::string& what, const std::function<void()>& action)
    {
        return {what, [action] {
                    action();
                    return true;
                }};
    }
    // Expectations that fail inside the checks are recorded by the test, but the step still counts
    // as done and the script goes on to close the popup.
    static Step check(const std::string& what, const std::function<void()>& checks)
    {
        return act(what, checks);
    }
    // Keeps a reference to the closer, so that must outlive the script, as the entries of CLOSERS
    // do. The popup's handle is read when the step runs; it does not exist yet when the step is
    // built.
    static Step close_with(const Closer& closer)
    {
        return act(std::string("close with ") + closer.name, [&closer] { closer.act(bench_run.window); });
    }

    StandinEvents events_;
    // Declared after events_ because members are initialised in that order and this one takes its
    // value from it.
    HANDLE release_ = events_.release_event();
};

// Each pass holds the worker, tries all closers in vain, releases the worker and then closes the
// popup with the one closer under test.
TEST_F(BenchRun, NothingClosesThePopupWhileComputingAndEachCloserDoesAfterwards)
{
    deploy(L"standin_blocking.dll");
    for (const Closer& closer : CLOSERS) {
        SCOPED_TRACE(closer.name);
        // Each pass needs its own signal from the worker; one left from the pass before would let
        // the script run ahead.
        events_.reset();
        // Kept apart from bench_run.window, which is null after the run, so that the destroyed
        // window can still be asked for.
        HWND popup = nullptr;
        DWORD held_from = 0;
        std::vector<Step> steps = {entered(), check("the running popup", [&] {
                                       popup = bench_run.window;
                                       EXPECT_TRUE(IsWindowVisible(popup));
                                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, IDC_BENCH_OK)));
                                       EXPECT_FALSE(IsWindowEnabled(main_window));
                                       EXPECT_EQ(bench_state(), BENCH_RUNNING);
                                   })};
        for (const Closer& c : CLOSERS)
            steps.push_back(close_with(c));
        // The OK button's command comes through even though the button is disabled.
        steps.push_back(act("OK's command", [] {
            PostMessageW(bench_run.window, WM_COMMAND, MAKEWPARAM(IDC_BENCH_OK, BN_CLICKED), 0);
        }));
        // The first try notes the time and later tries measure from it. The pause gives the posted
        // closers time to be handled before the next check and sets a known minimum for the
        // library call.
        steps.push_back({"300 ms pass while blocked", [&] {
                             if (held_from == 0)
                                 held_from = GetTickCount();
                             return GetTickCount() - held_from >= 300;
                         }});
        // A request that was merely remembered would close the popup as soon as the worker
        // finished, so the flag is checked as well as the window.
        steps.push_back(check("still open", [] {
            EXPECT_TRUE(IsWindow(bench_run.window));
            EXPECT_EQ(close_requested, 0);
        }));
        steps.push_back(release());
        steps.push_back(over());
        steps.push_back(close_with(closer));
        // Taken before the run starts, so the time from here to the check below must include the
        // whole library call.
        DWORD start = GetTickCount();
        ASSERT_TRUE(Script(steps, release_).run());

        EXPECT_FALSE(IsWindow(popup));
        EXPECT_EQ(bench_run.window, (HWND) nullptr);
        EXPECT_TRUE(IsWindowEnabled(main_window));
        EXPECT_EQ(bench_run.mono_font, (HFONT) nullptr);
        EXPECT_EQ(bench_state(), BENCH_OVER);
        EXPECT_EQ(bench_run.result, 0);  // the blocking stand-in fails once let go
        // The library call lasted at least the 300 ms it was held, and no longer than the run.
        EXPECT_GE(bench_run.elapsed_ms, 290u);
        // The lower bound is 290 and not 300 because tick counts advance in coarse steps and two
        // of them can differ by a little less than the real time.
        EXPECT_LE(bench_run.elapsed_ms, GetTickCount() - start);
        EXPECT_FALSE(mantis_loaded());
    }
}

// Success of the call and correctness of the digits are separate results: wrong digits give a
// succeeded run without a match, while a failed call leaves match, digest and excerpts empty.
TEST_F(BenchRun, ResultByLibrary)
{
    wchar_t wrong_digest[DIGEST_TEXT_UNITS];
    {
        std::string wrong;
        for (int i = 0; i < BENCH_DIGITS; ++i)
            wrong += standin_wrong_digit(i);
        // The hash covers the digits as plain characters, one byte each, without a decimal point
        // or a terminator.
        sha256_hex(reinterpret_cast<const uint8_t*>(wrong.data()), BENCH_DIGITS, wrong_digest);
    }
    // The result 65536 is not zero as a 32-bit number, but its low 16 bits are, and the run has to
    // count it as a failure.
    const struct {
        const char* name;
        const wchar_t* library;  // null: no Mantis.dll at all
        bool succeeds;
        uint16_t match;
        const wchar_t* digest;
        const wchar_t* head;
        const wchar_t* tail;
    } cases[] = {
        {"the real library", L"mantis_real.dll", true, 1, REFERENCE_DIGEST,
         L"3.14159 26535 89793 23846 26433 83279 50288 41971 69399 37510",
         L"84610 12648 36999 89225 69596 88159 20560 01016 55256 37567"},
        {"wrong digits", L"standin_wrong_digits.dll", true, 0, wrong_digest,
         L"3.12345 67890 12345 67890 12345 67890 12345 67890 12345 67890",
         L"01234 56789 01234 56789 01234 56789 01234 56789 01234 56789"},
        {"result 65536", L"standin_failing.dll", false, 0, L"", L"", L""},
        {"no Mantis_Compute", L"standin_no_export.dll", false, 0, L"", L"", L""},
        {"no library", nullptr, false, 0, L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The library file is replaced for each case, which relies on the one before having been
        // unloaded; the check at the end of the loop confirms that.
        deploy(c.library);
        ASSERT_TRUE(Script({over(), close_with(CLOSERS[0])}, release_).run());
        EXPECT_EQ(bench_run.result != 0, c.succeeds);
        EXPECT_EQ(bench_run.digest_match, c.match);
        EXPECT_STREQ(bench_run.digest_hex, c.digest);
        EXPECT_STREQ(bench_run.head_text, c.head);
        EXPECT_STREQ(bench_run.tail_text, c.tail);
        EXPECT_FALSE(mantis_loaded());
        EXPECT_TRUE(IsWindowEnabled(main_window));
    }
}

// Window, owner and font exist only during the run, so a step copies their values out and they are
// compared after the popup has closed.
TEST_F(BenchRun, PopupPlacementAndFontFollowTheMainWindow)
{
    deploy(L"mantis_real.dll");
    // The popup is at most 600 by 280 and otherwise 12 narrower and 4 lower than the main window:
    // 480 by 272 gives 468 by 268, and 200 by 150 gives 188 by 146.
    const struct {
        int32_t width, height;
        LONG popup_width, popup_height;
    } cases[] = {
        {800, 480, 600, 280},
        {480, 272, 468, 268},
        {200, 150, 188, 146},
    };
    // As long as a digest line of the popup: a five-character label and 64 hexadecimal digits.
    // This is the text the font size must leave room for.
    const wchar_t* sample = L"calc 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        open_owner(c.width, c.height);
        RECT popup = {0, 0, 0, 0};
        LONG font_height = 0;
        int32_t sample_width = 0;
        HWND owner = nullptr;
        DWORD ex_style = 0;
        ASSERT_TRUE(Script({over(),
                            check("the popup",
                                  [&] {
                                      GetWindowRect(bench_run.window, &popup);
                                      owner = GetWindow(bench_run.window, GW_OWNER);
                                      ex_style =
                                          static_cast<DWORD>(GetWindowLongW(bench_run.window, GWL_EXSTYLE));
                                      LOGFONTW f;
                                      GetObjectW(bench_run.mono_font, sizeof f, &f);
                                      // A negative lfHeight stands for the character height
                                      // without internal leading, so the sign is turned to get the
                                      // size.
                                      font_height = -f.lfHeight;
                                      // The canvas is only there to supply a device context for
                                      // measuring; nothing is drawn on it.
                                      Canvas canvas(1, 1);
                                      sample_width = text_width(canvas.dc(), bench_run.mono_font, sample);
                                  }),
                            close_with(CLOSERS[0])},
                           release_)
                        .run());
        EXPECT_EQ(popup.right - popup.left, c.popup_width);
        EXPECT_EQ(popup.bottom - popup.top, c.popup_height);
        // Centred over the main window at (20, 10).
        EXPECT_EQ(popup.left, 20 + (c.width - c.popup_width) / 2);
        // For the 800 by 480 window this is 10 + (480 - 280) / 2 = 110, and the left edge is 20 +
        // (800 - 600) / 2 = 120.
        EXPECT_EQ(popup.top, 10 + (c.height - c.popup_height) / 2);
        EXPECT_EQ(owner, main_window);
        EXPECT_NE(ex_style & WS_EX_TOPMOST, 0u);
        // The 28 pixels are the margins of 14 on both sides. Size 9 is the smallest used, even
        // where the line does not fit, so its width is not checked.
        if (font_height > 9) {
            EXPECT_LE(sample_width, c.popup_width - 28) << "size " << font_height;
        } else {
            EXPECT_EQ(font_height, 9);
        }
    }
}

TEST_F(BenchRun, ClockAtTheStartOrNone)
{
    deploy(L"mantis_real.dll");
    // These settings differ from the factory defaults, so values that were not really read from
    // the registers would be noticed.
    const ClockSettings set = {16, 2, 0, 28};
    set_registers(set);
    ASSERT_TRUE(Script({over(), close_with(CLOSERS[1])}, release_).run());
    EXPECT_EQ(bench_run.settings_read, 1);
    EXPECT_TRUE(settings_equal(bench_run.clock_at_start, set));

    // A failed read is not reported: the run goes on without clock values.
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    // Answers message boxes while it lives, so an unexpected one shows up in its list instead of
    // stopping the run.
    BoxAnswerer boxes;
    ASSERT_TRUE(Script({over(), close_with(CLOSERS[1])}, release_).run());
    // The run before left a 1 here, so this also shows that the flag is set anew for each run.
    EXPECT_EQ(bench_run.settings_read, 0);
    EXPECT_EQ(bench_run.digest_match, 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Four runs write to one log file, and the lines are then compared in the order of the runs.
TEST_F(BenchRun, EveryResultHasItsLineInTheActivityLog)
{
    // The process id keeps test processes that run at the same time from writing to one file.
    std::wstring log_file =
        test_folder() + L"\\bench-run-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    // A file left behind by an earlier process with the same id would add its lines to the result.
    DeleteFileW(log_file.c_str());
    lstrcpyW(activity_log_path, log_file.c_str());
    const ClockSettings set = {16, 2, 0, 28};
    set_registers(set);
    for (const wchar_t* library : {L"mantis_real.dll", L"standin_wrong_digits.dll", L"standin_failing.dll"}) {
        deploy(library);
        ASSERT_TRUE(Script({over(), close_with(CLOSERS[0])}, release_).run());
    }
    // Set only after the first three runs, whose lines must still contain the clock values.
    ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
    deploy(L"mantis_real.dll");
    ASSERT_TRUE(Script({over(), close_with(CLOSERS[0])}, release_).run());
    // The path is a global, so it is cleared before later tests run the benchmark.
    activity_log_path[0] = 0;

    std::string text = read_whole_file(log_file);
    DeleteFileW(log_file.c_str());
    // Each line: the local date and time, then the event; the time taken varies.
    const std::regex line("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Benchmark: (.*)\r\n");
    std::vector<std::string> events;
    // Text that does not fit the pattern is skipped here and shows up as a missing event, which is
    // why the whole log is printed on a mismatch. Only a duration at the start of an event is
    // replaced; "Mantis_Compute failed" has none.
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i)
        events.push_back(std::regex_replace((*i)[1].str(), std::regex("^\\d+ ms"), "N ms"));
    EXPECT_EQ(events, (std::vector<std::string> {
                          "N ms, digest correct; at the start 270.0 MHz, 1.500 V",
                          "N ms, SHA-256 MISMATCH; at the start 270.0 MHz, 1.500 V",
                          "Mantis_Compute failed; at the start 270.0 MHz, 1.500 V",
                          "N ms, digest correct; clock at the start not read",
                      }))
        << text;
}

// The quit message ends the nested loop while the worker is held, and the test then checks both
// sides: what the UI has already put away and what the worker still does on its own.
TEST_F(BenchRun, QuitWhileComputingLeavesTheWorkerHarmless)
{
    deploy(L"standin_blocking.dll");
    HWND popup = nullptr;
    // Both steps are done when the loop quits, so the script reports success although the popup
    // was never closed by a user's action.
    ASSERT_TRUE(Script({entered(), act("quit",
                                       [&] {
                                           popup = bench_run.window;
                                           PostQuitMessage(0);
                                       })},
                       release_)
                    .run());
    // The run is over for the UI: popup gone, main window back; the worker is still inside the
    // library, which is therefore still loaded.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(bench_run.window, (HWND) nullptr);
    EXPECT_TRUE(IsWindowEnabled(main_window));
    // The state follows the worker and not the window, so it stays at running until the library
    // call has returned.
    EXPECT_EQ(bench_state(), BENCH_RUNNING);
    EXPECT_TRUE(mantis_loaded());

    // Let go, the worker finishes its writes, frees the library and posts nothing anywhere.
    events_.release();
    // The end of the state and the unloading are waited for separately, because one does not prove
    // the other.
    EXPECT_TRUE(pump_until([] { return bench_state() == BENCH_OVER; }, RUN_DEADLINE_MS));
    EXPECT_TRUE(pump_until([] { return !mantis_loaded(); }, RUN_DEADLINE_MS));
    MSG m;
    // A null window handle covers this thread's windows as well as messages posted to the thread
    // itself.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_BENCH_DONE, WM_BENCH_DONE, PM_REMOVE));
}

}  // namespace
