/*
 * Runs a tuning search as a chain of steps over one shared state. For each step, start_step writes
 * the journal, sets the registers and starts the stress; search_step_over then records the
 * verdict, and go_on picks the next step, waits for the owner's answer about the rated clock, or
 * finishes. Endings after the start registers are read go through end_search, which restores
 * registers and removes the journal. At start-up, search_check_journal loads what an earlier run
 * left, and search_show_found or search_continue_found takes it from there.
 */
#include "tune/search.h"
#include "bench/stress.h"
#include "hw/clock_regs.h"
#include "hw/register_turn.h"
#include "records/tune_journal.h"
#include "tune/tune_log.h"
#include "tune/tune_texts.h"

const wchar_t REGISTERS_UNREAD_TEXT[] = L"Failed to read registers.";
const wchar_t JOURNAL_UNWRITTEN_TEXT[] =
    L"The tuning journal could not be written, so the search stopped before the next setting.";
const wchar_t STEP_NOT_APPLIED_TEXT[] = L"Failed to apply the setting under test (read-back mismatch).";

static SearchState state = {};
static HWND notify_window = nullptr;

const SearchState& search_state()
{
    return state;
}

bool search_running()
{
    // A found journal does not count as running, so search_begin may start a new search over it.
    return state.phase == SearchPhase::asking_rated || state.phase == SearchPhase::testing;
}

// Writes the setting in the safe order and reads it back, in the device's turn at the registers.
static bool apply_verified(const ClockSettings& target)
{
    // Held until the function returns, so that the read-back belongs to the same turn as the
    // write.
    RegisterTurn turn;
    ClockSettings readback;
    return apply_clock_settings(target) && read_clock_settings(&readback) && settings_equal(readback, target);
}

// Back to where this start's part of the search began, unless no step was applied.
static void restore_registers()
{
    state.restore_failed = false;
    if (!state.registers_written)
        return;
    ClockSettings now;
    // If the registers cannot be read, the restore is attempted all the same.
    if (read_clock_settings(&now) && settings_equal(now, state.restore_to))
        return;
    state.restore_failed = !apply_verified(state.restore_to);
}

static void end_search(SearchPhase phase)
{
    // The stress stops before the registers change. The journal is removed only after the restore,
    // so a hang during it still leaves the tested steps on storage. The log comes last, when phase
    // and restore_failed are final.
    stress_cancel();
    state.journal.under_test = false;
    restore_registers();
    remove_tune_journal();
    state.phase = phase;
    log_search_end(state);
}

static void fail_search(const wchar_t* why)
{
    // Only the pointer is kept, so the text must outlive the search.
    state.failure = why;
    end_search(SearchPhase::failed);
}

static void finish_search()
{
    state.finding = search_finding(state.journal);
    end_search(SearchPhase::over);
}

// The step the search tests next; false when its steps are done.
static bool next_step(ClockSettings* step)
{
    const TuneJournal& j = state.journal;
    if (j.step_count == 0) {
        *step = first_search_step(j.kind, j.start, j.vddd_trg);
        return true;
    }
    const TunedStep& last = j.steps[j.step_count - 1];
    // A failed or hung step ends the search. The count limit also keeps search_step_over inside
    // steps: after 32 steps no further one is started.
    return last.verdict == StepVerdict::passed && j.step_count < TUNE_STEPS_MAX &&
           next_search_step(j.kind, last.setting, step);
}

static void start_step(const ClockSettings& step)
{
    state.journal.under_test = true;
    state.journal.testing = step;
    // Without the journal on storage a hang under this step would be lost: no register is
    // written then.
    if (!write_tune_journal(state.journal)) {
        fail_search(JOURNAL_UNWRITTEN_TEXT);
        return;
    }
    // Set before the attempt, because an apply that fails may already have changed registers that
    // must be restored.
    state.registers_written = true;
    if (!apply_verified(step)) {
        fail_search(STEP_NOT_APPLIED_TEXT);
        return;
    }
    if (!stress_start(state.journal.step_ms, notify_window)) {
        fail_search(MANTIS_FAILED_TEXT);
        return;
    }
    state.phase = SearchPhase::testing;
}

// After a step that passed, or at the beginning: the next step, the question before it, or the
// end.
static void go_on()
{
    ClockSettings step;
    if (!next_step(&step)) {
        finish_search();
        return;
    }
    if (step_past_rated(state.journal.kind, step) && !state.journal.past_rated) {
        // The journal is left as it is, so search_answer_rated gets this same step from next_step.
        state.phase = SearchPhase::asking_rated;
        return;
    }
    start_step(step);
}

// This start's part of a search begins: from the registers as they are now.
static bool take_start(HWND notify)
{
    notify_window = notify;
    state.start_tick = GetTickCount();
    state.registers_written = false;
    state.restore_failed = false;
    state.failure = nullptr;
    if (read_clock_settings(&state.restore_to))
        return true;
    // Does not go through end_search, so a journal on storage is left to the caller;
    // search_continue_found removes it.
    state.phase = SearchPhase::failed;
    state.failure = REGISTERS_UNREAD_TEXT;
    log_search_end(state);
    return false;
}

bool search_begin(const SearchPlan& plan, HWND notify)
{
    if (search_running() || stress_running())
        return false;
    state = SearchState {};
    TuneJournal& j = state.journal;
    j.kind = plan.kind;
    j.step_ms = plan.step_ms;
    if (!take_start(notify))
        return false;
    j.start = state.restore_to;
    // The plan's voltage matters only to the fastest-clock search; the other begins from the
    // voltage in the registers.
    j.vddd_trg = plan.kind == TuneKind::fastest_clock ? plan.vddd_trg : j.start.vddd_trg;
    const wchar_t* invalid = nullptr;
    if (plan.kind == TuneKind::lowest_voltage && !validate_settings(j.start, &invalid)) {
        fail_search(invalid);
        return false;
    }
    state.steps_max = search_steps_max(j.kind, first_search_step(j.kind, j.start, j.vddd_trg));
    log_search_begin(state);
    go_on();
    return true;
}

void search_answer_rated(bool go_past)
{
    if (state.phase != SearchPhase::asking_rated)
        return;
    if (!go_past) {
        state.stopped_at_rated = true;
        finish_search();
        return;
    }
    // Set before start_step so that the journal carries the consent, and a continued search does
    // not ask again.
    state.journal.past_rated = true;
    ClockSettings step;
    next_step(&step);
    start_step(step);
}

void search_cancel()
{
    if (search_running())
        end_search(SearchPhase::cancelled);
}

void search_step_over()
{
    // A notice that arrives after a cancel or another ending is ignored.
    if (state.phase != SearchPhase::testing)
        return;
    StressProgress progress;
    stress_progress(GetTickCount(), &progress);
    if (progress.outcome == StressOutcome::not_computed) {
        fail_search(MANTIS_FAILED_TEXT);
        return;
    }
    TuneJournal& j = state.journal;
    TunedStep& step = j.steps[j.step_count++];
    step.setting = j.testing;
    step.verdict = progress.outcome == StressOutcome::passed ? StepVerdict::passed : StepVerdict::failed;
    j.under_test = false;
    log_search_step(state, progress);
    // Stored before the next step begins, so a power loss between steps keeps this verdict and
    // names nothing as under test.
    if (!write_tune_journal(j)) {
        fail_search(JOURNAL_UNWRITTEN_TEXT);
        return;
    }
    if (step.verdict == StepVerdict::passed)
        go_on();
    else
        finish_search();
}

JournalCheck search_check_journal(const wchar_t** message)
{
    TuneJournal j;
    JournalFound found = read_tune_journal(&j);
    if (found == JournalFound::none)
        return JournalCheck::none;
    // Text that parses can still hold steps no search would take; it is set aside like a damaged
    // one.
    if (found == JournalFound::sound && !journal_follows_rules(j))
        found = JournalFound::damaged;
    if (found != JournalFound::sound) {
        *message = found == JournalFound::other_version ? JOURNAL_OTHER_VERSION_TEXT : JOURNAL_DAMAGED_TEXT;
        set_aside_tune_journal();
        log_journal_set_aside(*message);
        return JournalCheck::set_aside;
    }
    state = SearchState {};
    state.journal = j;
    // With five steps recorded and a sixth under test, the sixth is added as a hang, making six.
    // As the last verdict is then not passed, next_step offers nothing more and a continued search
    // finishes at once.
    if (j.under_test) {
        // The rules leave room for it: a step is under test only where one more can follow.
        state.journal.steps[state.journal.step_count++] = {j.testing, StepVerdict::hang};
        state.journal.under_test = false;
        log_journal_hang(state.journal);
        // Written as hung, the step is not counted again at the next start.
        write_tune_journal(state.journal);
    }
    state.earlier_steps = state.journal.step_count;
    state.steps_max = search_steps_max(j.kind, first_search_step(j.kind, j.start, j.vddd_trg));
    state.phase = SearchPhase::found;
    return JournalCheck::found;
}

void search_show_found()
{
    if (state.phase != SearchPhase::found)
        return;
    state.start_tick = GetTickCount();
    state.registers_written = false;
    // With registers_written false, ending the search restores nothing: it works out the finding,
    // removes the journal and logs.
    finish_search();
}

bool search_continue_found(HWND notify)
{
    if (state.phase != SearchPhase::found || stress_running())
        return false;
    if (!take_start(notify)) {
        remove_tune_journal();
        return false;
    }
    log_search_continued(state);
    go_on();
    return true;
}
