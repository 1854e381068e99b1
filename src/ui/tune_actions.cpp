/*
 * Starts, cancels and follows up stress tests and searches, and turns the search's state into
 * questions, notices and error boxes. The measuring and the register writes are left to the search
 * and stress sessions; what is shared here is which lines the window shows, the notice with its
 * colour, and whether the latest search's end was dealt with. Each start clears the notice, and a
 * new or taken-up search re-arms the end report, which tune_report_end then uses up. The functions
 * that act on a search check its phase first, so a call that comes too late does nothing.
 */
#include "ui/tune_actions.h"
#include "clock/clock_format.h"
#include "base/text.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "tune/tune_texts.h"
#include "ui/actions.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/popup.h"
#include "ui/save_dialog.h"
#include "ui/tune_chart.h"

const wchar_t RATED_QUESTION[] = L"The next step, %s MHz, is faster than the chip's rated clock of %s MHz.\n"
                                 L"Go past the rated clock? No ends the search here.";
const wchar_t JOURNAL_QUESTION_HUNG[] = L"A search for %s did not end: the device hung in step %d, at %s.\n"
                                        L"Go on with the search from there? No shows its result.";
const wchar_t JOURNAL_QUESTION[] =
    L"A search for %s did not end. Steps tested: %d.\nGo on with the search from there? No shows its result.";
const wchar_t REGISTERS_NOT_BACK[] = L"The registers could not be set back to %s.";

namespace {

// A profile saved from a proposal is suggested this name.
const wchar_t TUNED_PROFILE[] = L"tuned";
const UINT QUESTION = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;  // Enter answers No: nothing is risked
const int32_t MESSAGE_UNITS = 2 * TUNE_TEXT_UNITS;

TuneShowing showing = TuneShowing::choices;
wchar_t notice[SAVED_MESSAGE_UNITS] = L"";
COLORREF notice_colour = CLOCK_GREEN;
// The end of the latest search was reported (or needed no report).
bool end_reported = true;

void set_notice(const wchar_t* text, COLORREF colour)
{
    // Copied through "%s", so that a percent sign in the text is not read as a format.
    wsprintfW(notice, L"%s", text);
    notice_colour = colour;
}

// The step the search asks about: the one after its last, or its first.
ClockSettings step_asked_about(const TuneJournal& j)
{
    // The first step stands when nothing was tested yet. With three steps in the journal, the
    // setting is derived from steps[2] instead.
    ClockSettings next = first_search_step(j.kind, j.start, j.vddd_trg);
    if (j.step_count > 0)
        next_search_step(j.kind, j.steps[j.step_count - 1].setting, &next);
    return next;
}

}  // namespace

TuneShowing tune_showing()
{
    return showing;
}

const wchar_t* tune_notice()
{
    return notice;
}

COLORREF tune_notice_colour()
{
    return notice_colour;
}

void tune_view_opened()
{
    notice[0] = 0;
    // A search that is over or was found in the journal counts too. A finished stress test does
    // not: reopening the window leaves its lines.
    showing = search_state().phase != SearchPhase::idle ? TuneShowing::search : TuneShowing::choices;
}

bool tune_start_stress(HWND window, uint32_t length_ms)
{
    notice[0] = 0;
    showing = TuneShowing::stress;
    return tune_stress_start(length_ms, window);
}

bool tune_start_search(HWND window, TuneKind kind, uint32_t step_ms, int32_t vddd_trg)
{
    notice[0] = 0;
    showing = TuneShowing::search;
    // Cleared before search_begin, so that a search that fails at once can still be reported.
    end_reported = false;
    SearchPlan plan = {kind, vddd_trg, step_ms};
    return search_begin(plan, window);
}

void tune_cancel_all()
{
    search_cancel();
    tune_stress_cancel();
}

bool tune_busy()
{
    return search_running() || tune_stress_running();
}

bool tune_proposal_ready()
{
    const SearchState& s = search_state();
    // A running stress test closes this gate as well, though the finished search still holds its
    // proposal.
    return !tune_busy() && s.phase == SearchPhase::over && s.finding.proposal_made;
}

void tune_apply_proposal()
{
    if (!tune_proposal_ready())
        return;
    // A copy, so that the setting applied is the one the notice names, whatever becomes of the
    // search's state meanwhile.
    const ClockSettings proposal = search_state().finding.proposal;
    wchar_t point[TUNE_TEXT_UNITS], text[SAVED_MESSAGE_UNITS];
    format_point(point, proposal);
    if (apply_verified(proposal, WindowAction::apply_proposal)) {
        wsprintfW(text, L"Applied %s.", point);
        set_notice(text, CLOCK_GREEN);
    } else {
        wsprintfW(text, L"%s was not applied as proposed.", point);
        set_notice(text, VALUE_RED);
    }
}

void tune_save_proposal()
{
    if (!tune_proposal_ready())
        return;
    wchar_t note[TUNE_TEXT_UNITS], saved[SAVED_MESSAGE_UNITS];
    format_tuned_note(note, search_state());
    // The search's result stays as it is while the dialog is open: nothing runs meanwhile.
    const ClockSettings proposal = search_state().finding.proposal;
    if (save_settings_as_profile(proposal, TUNED_PROFILE, note, saved))
        set_notice(saved, CLOCK_GREEN);
}

void tune_ask_rated()
{
    const SearchState& s = search_state();
    if (s.phase != SearchPhase::asking_rated)
        return;
    wchar_t next[CLOCK_TEXT_UNITS], rated[CLOCK_TEXT_UNITS], text[MESSAGE_UNITS];
    format_mhz(next, cpu_clock_khz(step_asked_about(s.journal)));
    format_mhz(rated, rated_khz());
    wsprintfW(text, RATED_QUESTION, next, rated);
    // Any answer but IDYES counts as No.
    search_answer_rated(message_box(text, L"Confirm", QUESTION) == IDYES);
}

bool tune_ask_about_journal()
{
    const SearchState& s = search_state();
    if (s.phase != SearchPhase::found)
        return false;
    const TuneJournal& j = s.journal;
    wchar_t goal[TUNE_TEXT_UNITS], point[TUNE_TEXT_UNITS], text[MESSAGE_UNITS];
    format_search_goal(goal, j);
    // Index 0 only keeps the reference within the array when there are no steps; the test of
    // step_count below comes first, so the verdict is not read then.
    const TunedStep& last = j.steps[j.step_count > 0 ? j.step_count - 1 : 0];
    if (j.step_count > 0 && last.verdict == StepVerdict::hang) {
        format_point(point, last.setting);
        wsprintfW(text, JOURNAL_QUESTION_HUNG, goal, j.step_count, point);
    } else {
        wsprintfW(text, JOURNAL_QUESTION, goal, j.step_count);
    }
    return message_box(text, L"Confirm", QUESTION) == IDYES;
}

void tune_take_up_journal(HWND window, bool go_on)
{
    // tune_ask_about_journal also returns false when no search was found, so go_on alone does not
    // tell that there is one to show.
    if (search_state().phase != SearchPhase::found)
        return;
    showing = TuneShowing::search;
    end_reported = false;
    if (go_on)
        search_continue_found(window);
    else
        search_show_found();
}

void tune_report_end()
{
    const SearchState& s = search_state();
    if (end_reported || search_running())
        return;
    // Set before the box opens: a modal box runs a message loop, and a state change handled there
    // could otherwise open a second one.
    end_reported = true;
    if (s.phase != SearchPhase::failed && !s.restore_failed)
        return;
    wchar_t text[MESSAGE_UNITS], point[TUNE_TEXT_UNITS], back[TUNE_TEXT_UNITS];
    // Must start empty: the restore message is appended at the text's end, on a new line only when
    // a failure stands before it.
    text[0] = 0;
    if (s.phase == SearchPhase::failed && s.failure != nullptr)
        wsprintfW(text, L"%s", s.failure);
    if (s.restore_failed) {
        format_point(point, s.restore_to);
        wsprintfW(back, REGISTERS_NOT_BACK, point);
        wsprintfW(text + text_length(text), text[0] != 0 ? L"\n%s" : L"%s", back);
        // The main window shows what the registers hold now.
        refresh_from_hardware(true);
    }
    message_box(text, L"Error", MB_OK | MB_ICONERROR);
}
