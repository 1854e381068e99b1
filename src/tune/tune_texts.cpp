/*
 * Turns lengths, settings, verdicts and findings into text in a buffer that the caller provides;
 * no size is passed, so it must have the room the header names. The larger texts are put together
 * from the smaller: format_point and format_length fill local buffers that the finding and the
 * note then insert. Those two read search.finding, so it has to be filled before they are called.
 */
#include "tune/tune_texts.h"
#include "clock/clock_format.h"

const wchar_t MANTIS_FAILED_TEXT[] = L"Mantis_Compute failed";

const uint32_t MS_PER_SECOND = 1000;
const uint32_t MS_PER_MINUTE = 60000;
const uint32_t MS_PER_TENTH = 100;

void format_length(wchar_t* out, uint32_t ms)
{
    // Only whole minutes are told in minutes: 120000 gives 2 min, but 90000 gives 90 s. Zero fails
    // this test and gives 0 s. Lengths with a fraction are cut to tenths, not rounded: 1550 gives
    // 1.5 s.
    if (ms >= MS_PER_MINUTE && ms % MS_PER_MINUTE == 0)
        wsprintfW(out, L"%u min", ms / MS_PER_MINUTE);
    else if (ms % MS_PER_SECOND == 0)
        wsprintfW(out, L"%u s", ms / MS_PER_SECOND);
    else
        wsprintfW(out, L"%u.%u s", ms / MS_PER_SECOND, ms % MS_PER_SECOND / MS_PER_TENTH);
}

void format_point(wchar_t* out, const ClockSettings& s)
{
    wchar_t mhz[CLOCK_TEXT_UNITS], volts[CLOCK_TEXT_UNITS];
    format_mhz(mhz, cpu_clock_khz(s));
    format_vddd(volts, s.vddd_trg);
    wsprintfW(out, L"%s MHz, %s V", mhz, volts);
}

void format_stress_verdict(wchar_t* out, const StressProgress& p)
{
    // wsprintfW has no floating-point format, so the fraction is a digit of its own, cut off
    // rather than rounded: 1987 ms gives 1 and 9, shown as 1.9.
    uint32_t seconds = p.elapsed_ms / MS_PER_SECOND, tenths = p.elapsed_ms % MS_PER_SECOND / MS_PER_TENTH;
    switch (p.outcome) {
    case StressOutcome::passed: wsprintfW(out, L"PASS (%u rounds, every one matched)", p.rounds); break;
    case StressOutcome::failed:
        wsprintfW(out, L"FAIL (round %u of %u, after %u.%u seconds)", p.rounds, p.expected_rounds, seconds,
                  tenths);
        break;
    case StressOutcome::not_computed: wsprintfW(out, L"%s", MANTIS_FAILED_TEXT); break;
    case StressOutcome::cancelled:
        wsprintfW(out, L"Cancelled after %u rounds, %u.%u seconds", p.rounds, seconds, tenths);
        break;
    default: wsprintfW(out, L"Running"); break;
    }
}

void format_search_goal(wchar_t* out, const TuneJournal& j)
{
    wchar_t value[CLOCK_TEXT_UNITS];
    if (j.kind == TuneKind::fastest_clock) {
        // The voltage is the one chosen for the search, which can differ from the start's.
        format_vddd(value, j.vddd_trg);
        wsprintfW(out, L"the fastest clock at %s V", value);
    } else {
        format_mhz(value, cpu_clock_khz(j.start));
        wsprintfW(out, L"the lowest voltage at %s MHz", value);
    }
}

static const wchar_t* failure_word(StepVerdict verdict)
{
    return verdict == StepVerdict::hang ? L"hung" : L"failed";
}

void format_search_finding(wchar_t* out, const SearchState& search)
{
    const SearchFinding& f = search.finding;
    wchar_t passed[TUNE_TEXT_UNITS], failed[TUNE_TEXT_UNITS], proposal[TUNE_TEXT_UNITS];
    format_point(passed, f.last_passed);
    format_point(failed, f.first_failure.setting);
    format_point(proposal, f.proposal);
    // A failure is looked for before stopped_at_rated, so that a limit is told whenever one is
    // known. The branches after the first two can rely on no step having failed.
    if (f.passed && f.failed)
        wsprintfW(out, L"limit %s; %s %s; proposal %s", passed, failed, failure_word(f.first_failure.verdict),
                  proposal);
    else if (f.failed)
        wsprintfW(out, L"the first step, %s, %s; no proposal", failed, failure_word(f.first_failure.verdict));
    else if (search.stopped_at_rated && f.passed)
        wsprintfW(out, L"stopped before the rated clock; %s passed; proposal %s", passed, proposal);
    else if (search.stopped_at_rated)
        wsprintfW(out, L"stopped before the rated clock; no step tested; no proposal");
    else if (f.passed)
        wsprintfW(out, L"no step failed up to %s; proposal %s", passed, proposal);
    else
        wsprintfW(out, L"no step tested; no proposal");
}

void format_tuned_note(wchar_t* out, const SearchState& search)
{
    const SearchFinding& f = search.finding;
    out[0] = 0;
    if (!f.proposal_made)
        return;
    wchar_t length[TUNE_TEXT_UNITS], passed[TUNE_TEXT_UNITS], limit[CLOCK_TEXT_UNITS];
    format_length(length, search.journal.step_ms);
    format_point(passed, f.last_passed);
    if (!f.failed) {
        wsprintfW(out, L"passed %s stress at %s; %s", length, passed,
                  search.stopped_at_rated ? L"stopped at the rated clock" : L"no step failed");
        return;
    }
    // The search changes one field: its limit is told by that field alone.
    if (search.journal.kind == TuneKind::fastest_clock) {
        // Unlike in format_search_finding, the value after the word limit is the setting that
        // failed, not the last one that passed: with 540.0 MHz passed and 576.0 MHz hung, the note
        // ends in "limit 576.0 MHz hung".
        format_mhz(limit, cpu_clock_khz(f.first_failure.setting));
        wsprintfW(out, L"passed %s stress at %s; limit %s MHz %s", length, passed, limit,
                  failure_word(f.first_failure.verdict));
    } else {
        format_vddd(limit, f.first_failure.setting.vddd_trg);
        wsprintfW(out, L"passed %s stress at %s; limit %s V %s", length, passed, limit,
                  failure_word(f.first_failure.verdict));
    }
}
