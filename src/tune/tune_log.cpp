/*
 * Builds one line of text per event and passes it to log_event, whose result every log function
 * here returns. The wording comes from the formatters of tune_texts, written into local buffers
 * and joined by wsprintfW. The search's lines read the journal and the phase as they stand, so a
 * caller has to update both before it logs.
 */
#include "tune/tune_log.h"
#include "records/activity_log.h"
#include "tune/tune_texts.h"

// A line's text, before the log adds the date and time and cuts what does not fit.
const int32_t LINE_UNITS = 2 * TUNE_TEXT_UNITS;

bool log_stress_test(const StressProgress& p)
{
    wchar_t length[TUNE_TEXT_UNITS], verdict[TUNE_TEXT_UNITS], start[TUNE_TEXT_UNITS], line[LINE_UNITS];
    format_length(length, p.length_ms);
    format_stress_verdict(verdict, p);
    if (p.settings_read)
        format_point(start, p.clock_at_start);
    else
        wsprintfW(start, L"not read");
    wsprintfW(line, L"Stress test of %s: %s; rounds of %u to %u ms; at the start %s", length, verdict,
              p.fastest_ms, p.slowest_ms, start);
    return log_event(line);
}

// "<opening> the fastest clock at 1.550 V, 20 s per step, from 454.7 MHz, 1.550 V<closing>"
static bool log_search_start(const wchar_t* opening, const SearchState& s, const wchar_t* closing)
{
    wchar_t goal[TUNE_TEXT_UNITS], length[TUNE_TEXT_UNITS], start[TUNE_TEXT_UNITS], line[LINE_UNITS];
    format_search_goal(goal, s.journal);
    format_length(length, s.journal.step_ms);
    format_point(start, s.journal.start);
    wsprintfW(line, L"%s %s, %s per step, from %s%s", opening, goal, length, start, closing);
    return log_event(line);
}

bool log_search_begin(const SearchState& s)
{
    return log_search_start(L"Search for", s, L"");
}

bool log_search_continued(const SearchState& s)
{
    wchar_t closing[TUNE_TEXT_UNITS];
    wsprintfW(closing, L"; %d steps tested before", s.earlier_steps);
    return log_search_start(L"Search continued from the tuning journal: for", s, closing);
}

bool log_search_step(const SearchState& s, const StressProgress& p)
{
    // The ended step must already be in the journal, for the count gives both its index and its
    // number: with three steps recorded, steps[2] is logged as step 3. A count of zero would index
    // before the array.
    const TunedStep& step = s.journal.steps[s.journal.step_count - 1];
    wchar_t point[TUNE_TEXT_UNITS], verdict[TUNE_TEXT_UNITS], line[LINE_UNITS];
    format_point(point, step.setting);
    format_stress_verdict(verdict, p);
    wsprintfW(line, L"Search step %d of at most %d, %s: %s", s.journal.step_count, s.steps_max, point,
              verdict);
    return log_event(line);
}

// Where the registers are now, when the search wrote any.
static void format_registers(wchar_t* out, const SearchState& s)
{
    wchar_t point[TUNE_TEXT_UNITS];
    out[0] = 0;
    // The empty text lets log_search_end insert it in each of its lines; a search that applied
    // nothing then says nothing of the registers.
    if (!s.registers_written)
        return;
    format_point(point, s.restore_to);
    wsprintfW(out,
              s.restore_failed ? L"; the registers could not be set back to %s" : L"; registers back at %s",
              point);
}

bool log_search_end(const SearchState& s)
{
    wchar_t what[TUNE_TEXT_UNITS], registers[TUNE_TEXT_UNITS], line[LINE_UNITS];
    format_registers(registers, s);
    if (s.phase == SearchPhase::over) {
        format_search_finding(what, s);
        wsprintfW(line, L"Search over: %s%s", what, registers);
    } else if (s.phase == SearchPhase::cancelled) {
        // The step that was under way is not among the recorded ones, so its number is one past
        // the count: cancelled after two finished steps, it is step 3.
        wsprintfW(line, L"Search cancelled in step %d%s", s.journal.step_count + 1, registers);
    } else {
        // Every phase other than over and cancelled ends up here, and failure must then point to a
        // text.
        wsprintfW(line, L"Search stopped in step %d%s; %s", s.journal.step_count + 1, registers, s.failure);
    }
    return log_event(line);
}

bool log_journal_hang(const TuneJournal& j)
{
    // The hung step has to be appended to the steps before this is called, so here the count is
    // its number without adding one.
    const TunedStep& step = j.steps[j.step_count - 1];
    wchar_t goal[TUNE_TEXT_UNITS], point[TUNE_TEXT_UNITS], line[LINE_UNITS];
    format_search_goal(goal, j);
    format_point(point, step.setting);
    wsprintfW(line, L"Tuning journal: the device hung in step %d of the search for %s, at %s", j.step_count,
              goal, point);
    return log_event(line);
}

bool log_journal_set_aside(const wchar_t* message)
{
    return log_event(message);
}
