/*
 * Puts the state of the stress test or the search into three coloured lines of text, and formats
 * the rows of the step list. tune_progress_lines chooses between the choices, the stress test and
 * the search; the search's lines are chosen again by its phase. Each of these paths fills all
 * three lines, so nothing of an earlier text remains, and a notice then takes the place of the
 * third. Nothing is kept between calls: the figures are read afresh for the tick count the caller
 * passes.
 */
#include "ui/tune_lines.h"
#include "bench/stress.h"
#include "clock/clock_format.h"
#include "tune/search.h"
#include "tune/stress_session.h"
#include "ui/panels.h"
#include "ui/tune_chart.h"

namespace {

const uint32_t MS_PER_SECOND = 1000;
const uint32_t MS_PER_TENTH = 100;
const uint32_t SECONDS_PER_MINUTE = 60;

// The colours of the lines on their dark face, as the status panel's.
const COLORREF HEADING = STATUS_BLUE_GREY;
const COLORREF FIGURES = VDDD_CYAN;
const COLORREF QUIET = STATUS_LABEL;
const COLORREF GOOD = CLOCK_GREEN;
const COLORREF WARNING = STATUS_AMBER;
const COLORREF BAD = VALUE_RED;

void set(TuneLine* line, COLORREF colour, const wchar_t* text)
{
    // The "%s" keeps a percent sign in a notice or failure text from being read as a format.
    // wsprintfW is told no size, so the text must fit the line.
    wsprintfW(line->text, L"%s", text);
    line->colour = colour;
}

// "12.3 s"
void format_seconds(wchar_t* out, uint32_t ms)
{
    // Cut off, not rounded: 12390 ms gives 12, then 390 / 100 = 3, so "12.3 s".
    wsprintfW(out, L"%u.%u s", ms / MS_PER_SECOND, ms % MS_PER_SECOND / MS_PER_TENTH);
}

// "45 s" or "3 min 05 s": how long a search has run.
void format_duration(wchar_t* out, uint32_t ms)
{
    // 185000 ms are 185 seconds: 3 minutes and 5 left over, written "3 min 05 s". Just under a
    // minute, 59999 ms, is still "59 s".
    uint32_t seconds = ms / MS_PER_SECOND;
    if (seconds < SECONDS_PER_MINUTE)
        wsprintfW(out, L"%u s", seconds);
    else
        wsprintfW(out, L"%u min %02u s", seconds / SECONDS_PER_MINUTE, seconds % SECONDS_PER_MINUTE);
}

const wchar_t* verdict_word(StepVerdict verdict)
{
    switch (verdict) {
    case StepVerdict::passed: return L"passed";
    case StepVerdict::failed: return L"failed";
    default: return L"hang";
    }
}

const wchar_t* failure_word(StepVerdict verdict)
{
    // The word for a sentence, where verdict_word gives the one for a list. Meant for a step that
    // did not pass: a passed verdict would read "failed" here, so the callers use it only when the
    // finding has a failure.
    return verdict == StepVerdict::hang ? L"hung" : L"failed";
}

void choice_lines(const TuneChoices& c, TuneLines* out)
{
    // One text buffer serves both lines, since set copies it before it is written again.
    wchar_t stress[TUNE_TEXT_UNITS], step[TUNE_TEXT_UNITS], volts[CLOCK_TEXT_UNITS], text[TUNE_TEXT_UNITS];
    format_length(stress, c.stress_ms);
    format_length(step, c.step_ms);
    format_vddd(volts, c.vddd_trg);
    wsprintfW(text, L"Stress test: %s at the setting the registers hold", stress);
    set(&out->lines[0], HEADING, text);
    wsprintfW(text, L"Searches: %s a step; the fastest clock at %s V", step, volts);
    set(&out->lines[1], QUIET, text);
    set(&out->lines[2], QUIET, L"");
}

COLORREF stress_verdict_colour(StressOutcome outcome)
{
    switch (outcome) {
    case StressOutcome::passed: return GOOD;
    case StressOutcome::cancelled: return WARNING;
    case StressOutcome::running: return FIGURES;
    // Any outcome not named above is shown as a failure.
    default: return BAD;
    }
}

void stress_lines(uint32_t now, TuneLines* out)
{
    StressProgress p;
    stress_progress(now, &p);
    wchar_t length[TUNE_TEXT_UNITS], point[TUNE_TEXT_UNITS], elapsed[TUNE_TEXT_UNITS], left[TUNE_TEXT_UNITS];
    wchar_t text[TUNE_TEXT_UNITS];
    format_length(length, p.length_ms);
    // The setting is known only once the test has read it; until then the heading gives the length
    // alone.
    if (p.settings_read) {
        format_point(point, p.clock_at_start);
        wsprintfW(text, L"Stress test of %s at %s", length, point);
    } else {
        wsprintfW(text, L"Stress test of %s", length);
    }
    set(&out->lines[0], HEADING, text);
    // While the test runs, the lines show time and rounds as they stand; afterwards the verdict
    // takes the second line and the range of round times the third.
    if (tune_stress_running()) {
        format_seconds(elapsed, p.elapsed_ms);
        format_seconds(left, p.left_ms);
        wsprintfW(text, L"%u rounds, %s, %s left", p.rounds, elapsed, left);
        set(&out->lines[1], FIGURES, text);
        wsprintfW(text, L"last round %u ms; slowest %u ms, fastest %u ms", p.last_ms, p.slowest_ms,
                  p.fastest_ms);
    } else {
        format_stress_verdict(text, p);
        set(&out->lines[1], stress_verdict_colour(p.outcome), text);
        wsprintfW(text, L"rounds of %u to %u ms", p.fastest_ms, p.slowest_ms);
    }
    set(&out->lines[2], QUIET, text);
}

// "Step 3 of at most 8: 508.2 MHz, 1.550 V"
void step_heading(const SearchState& s, const ClockSettings& step, TuneLine* line)
{
    wchar_t point[TUNE_TEXT_UNITS];
    format_point(point, step);
    // step_count holds the steps that are finished, so the one under way is the next: with 2
    // finished, this is step 3.
    wsprintfW(line->text, L"Step %d of at most %d: %s", s.journal.step_count + 1, s.steps_max, point);
    line->colour = HEADING;
}

void running_lines(const SearchState& s, uint32_t now, TuneLines* out)
{
    wchar_t text[TUNE_TEXT_UNITS], goal[TUNE_TEXT_UNITS], duration[TUNE_TEXT_UNITS];
    // A search's step reports its rounds through stress_progress, as the owner's own test does.
    // While the search waits for an answer no step is under test, so the heading gives a number
    // without a setting.
    if (s.phase == SearchPhase::testing) {
        step_heading(s, s.journal.testing, &out->lines[0]);
        StressProgress p;
        stress_progress(now, &p);
        wchar_t elapsed[TUNE_TEXT_UNITS], length[TUNE_TEXT_UNITS];
        format_seconds(elapsed, p.elapsed_ms);
        format_seconds(length, p.length_ms);
        wsprintfW(text, L"%u rounds, %s of %s", p.rounds, elapsed, length);
        set(&out->lines[1], FIGURES, text);
    } else {
        wsprintfW(out->lines[0].text, L"Step %d of at most %d", s.journal.step_count + 1, s.steps_max);
        out->lines[0].colour = HEADING;
        set(&out->lines[1], WARNING, L"The next step is past the rated clock");
    }
    format_search_goal(goal, s.journal);
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives
    // 0x200, or 512 ms. Both values must come from the same counter.
    format_duration(duration, now - s.start_tick);
    wsprintfW(text, L"Search for %s: %s so far", goal, duration);
    set(&out->lines[2], QUIET, text);
}

// What the search found, in two lines: the proposal, then the limit and the step that bounded it.
void finding_lines(const SearchState& s, TuneLines* out)
{
    const SearchFinding& f = s.finding;
    wchar_t text[TUNE_TEXT_UNITS], passed[TUNE_TEXT_UNITS], failed[TUNE_TEXT_UNITS];
    // Formatted before it is known whether there was a passed or a failed step; each text is used
    // only in the branches below whose flag vouches for it.
    format_point(passed, f.last_passed);
    format_point(failed, f.first_failure.setting);
    if (f.proposal_made) {
        wchar_t proposal[TUNE_TEXT_UNITS];
        format_point(proposal, f.proposal);
        wsprintfW(text, L"Search over: proposal %s", proposal);
        set(&out->lines[0], GOOD, text);
    } else {
        set(&out->lines[0], WARNING, L"Search over: no proposal");
    }
    COLORREF failure = verdict_colour(f.first_failure.verdict);
    // The order of the cases matters. A failure comes first, as it sets the limit. The stop at the
    // rated clock is asked before f.passed: a search with three passed steps and a No should say
    // why it ended, not that no step failed.
    if (f.passed && f.failed)
        wsprintfW(text, L"Limit %s; %s %s", passed, failed, failure_word(f.first_failure.verdict));
    else if (f.failed)
        wsprintfW(text, L"The first step, %s, %s", failed, failure_word(f.first_failure.verdict));
    else if (s.stopped_at_rated)
        wsprintfW(text, L"Stopped before the rated clock");
    else if (f.passed)
        wsprintfW(text, L"No step failed up to %s", passed);
    else
        wsprintfW(text, L"No step tested");
    set(&out->lines[1], f.failed ? failure : QUIET, text);
}

// Where the registers went back to, when the search wrote any.
void registers_line(const SearchState& s, TuneLine* line)
{
    // Without a write there is nothing to go back to. The line then tells that the result comes
    // from the journal, or stays empty, which also clears what it showed before.
    if (!s.registers_written) {
        set(line, QUIET, s.earlier_steps > 0 ? L"From the tuning journal; no register written" : L"");
        return;
    }
    wchar_t point[TUNE_TEXT_UNITS];
    format_point(point, s.restore_to);
    // Both formats take the point as their one argument, so the choice between them needs no
    // second call.
    wsprintfW(line->text,
              s.restore_failed ? L"The registers could not be set back to %s" : L"Registers back at %s",
              point);
    line->colour = s.restore_failed ? BAD : QUIET;
}

void ended_lines(const SearchState& s, TuneLines* out)
{
    wchar_t text[TUNE_TEXT_UNITS];
    if (s.phase == SearchPhase::over) {
        finding_lines(s, out);
    } else if (s.phase == SearchPhase::cancelled) {
        // The step that was broken off is not in step_count, so it is named as the next one, while
        // the line below counts the finished ones: cancelled in step 4, steps tested 3.
        wsprintfW(text, L"Search cancelled in step %d", s.journal.step_count + 1);
        set(&out->lines[0], WARNING, text);
        wsprintfW(text, L"Steps tested: %d", s.journal.step_count);
        set(&out->lines[1], QUIET, text);
    } else {
        // Reached for the phases not handled elsewhere, a failed search among them. The second
        // line stays empty when no reason was given.
        wsprintfW(text, L"Search stopped in step %d", s.journal.step_count + 1);
        set(&out->lines[0], BAD, text);
        set(&out->lines[1], BAD, s.failure != nullptr ? s.failure : L"");
    }
    registers_line(s, &out->lines[2]);
}

// A search of an earlier start, before the owner chose to see its result or go on with it.
void found_lines(const SearchState& s, TuneLines* out)
{
    wchar_t goal[TUNE_TEXT_UNITS], text[TUNE_TEXT_UNITS];
    format_search_goal(goal, s.journal);
    wsprintfW(text, L"A search for %s did not end", goal);
    set(&out->lines[0], WARNING, text);
    wsprintfW(text, L"Steps tested before: %d", s.journal.step_count);
    set(&out->lines[1], QUIET, text);
    set(&out->lines[2], QUIET, L"");
}

void search_lines(uint32_t now, TuneLines* out)
{
    const SearchState& s = search_state();
    // The idle phase does not get here, as tune_progress_lines shows the choices for it; the
    // default takes the searches that have ended.
    switch (s.phase) {
    case SearchPhase::testing:
    case SearchPhase::asking_rated: running_lines(s, now, out); break;
    case SearchPhase::found: found_lines(s, out); break;
    default: ended_lines(s, out); break;
    }
}

}  // namespace

void tune_progress_lines(TuneShowing showing, const TuneChoices& choices, const wchar_t* notice,
                         COLORREF notice_colour, uint32_t now, TuneLines* out)
{
    if (showing == TuneShowing::stress)
        stress_lines(now, out);
    else if (showing == TuneShowing::search && search_state().phase != SearchPhase::idle)
        search_lines(now, out);
    else
        choice_lines(choices, out);
    // Must come after the lines above are filled, since each path writes the third line and would
    // overwrite the notice. A null or empty notice leaves that line as it is.
    if (notice != nullptr && notice[0] != 0)
        set(&out->lines[2], notice_colour, notice);
}

void format_step_line(wchar_t* out, int32_t number, const TunedStep& step, bool earlier)
{
    wchar_t point[TUNE_TEXT_UNITS];
    format_point(point, step.setting);
    // Both formats take the same three arguments, so a step of an earlier start differs only by
    // the remark at its end. A row reads "3  508.2 MHz, 1.550 V  passed".
    wsprintfW(out, earlier ? L"%d  %s  %s (earlier start)" : L"%d  %s  %s", number, point,
              verdict_word(step.verdict));
}

void format_testing_line(wchar_t* out, int32_t number, const ClockSettings& setting)
{
    wchar_t point[TUNE_TEXT_UNITS];
    format_point(point, setting);
    // Built like a finished step's row, with "testing" where the verdict will stand, so the row
    // keeps its shape when the step ends.
    wsprintfW(out, L"%d  %s  testing", number, point);
}
