/*
 * Works out which setting a search tests next and what its tested steps add up to. Nothing is kept
 * between calls: each answer comes from the arguments alone. first_search_step opens the sequence
 * and next_search_step extends it after a pass; journal_follows_rules replays the same two
 * functions, so a change to either makes journals with a different sequence fail that check.
 */
#include "tune/search_rules.h"
#include "base/integers.h"

static ClockSettings grid_clock(int32_t cpufrac, int32_t vddd_trg)
{
    return {cpufrac, 1, 0, vddd_trg};
}

ClockSettings first_search_step(TuneKind kind, const ClockSettings& start, int32_t vddd_trg)
{
    if (kind == TuneKind::lowest_voltage)
        return start;
    // From the fastest grid clock down, the first one that is not faster than the start.
    uint32_t now = cpu_clock_khz(start);
    // A smaller CPUFRAC is a faster clock, so the first match is the fastest one allowed.
    // CPUFRAC_MAX is left to the return below, which needs no comparison.
    for (int32_t cpufrac = CPUFRAC_MIN; cpufrac < CPUFRAC_MAX; ++cpufrac) {
        ClockSettings step = grid_clock(cpufrac, vddd_trg);
        if (cpu_clock_khz(step) <= now)
            return step;
    }
    return grid_clock(CPUFRAC_MAX, vddd_trg);
}

// On false, *next still holds a copy of passed, so the result has to be looked at first.
bool next_search_step(TuneKind kind, const ClockSettings& passed, ClockSettings* next)
{
    *next = passed;
    if (kind == TuneKind::fastest_clock) {
        if (passed.cpufrac <= CPUFRAC_MIN)
            return false;
        next->cpufrac = passed.cpufrac - 1;
        return true;
    }
    if (passed.vddd_trg <= VDDD_TRG_MIN)
        return false;
    next->vddd_trg = passed.vddd_trg - 1;
    return true;
}

// Both ends count, hence the 1: CPUFRAC 19 down to 12 is 8 steps, and 1.550 V down to 0.800 V by
// 25 mV is 31.
int32_t search_steps_max(TuneKind kind, const ClockSettings& first)
{
    if (kind == TuneKind::fastest_clock)
        return first.cpufrac - CPUFRAC_MIN + 1;
    return first.vddd_trg - VDDD_TRG_MIN + 1;
}

bool step_past_rated(TuneKind kind, const ClockSettings& step)
{
    return kind == TuneKind::fastest_clock && !cpufrac_in_spec(step.cpufrac);
}

// One step back from the limit, towards the safe side.
static ClockSettings with_margin(TuneKind kind, const ClockSettings& limit)
{
    ClockSettings back = limit;
    if (kind == TuneKind::fastest_clock)
        back.cpufrac = min_int(limit.cpufrac + 1, CPUFRAC_MAX);
    else
        back.vddd_trg = min_int(limit.vddd_trg + 1, VDDD_TRG_MAX);
    return back;
}

// Passes at CPUFRAC 19, 18 and 17 and a failure at 16 give the limit 17 and the proposal 18.
SearchFinding search_finding(const TuneJournal& journal)
{
    SearchFinding f = {};
    for (int32_t i = 0; i < journal.step_count; ++i) {
        const TunedStep& step = journal.steps[i];
        if (step.verdict == StepVerdict::passed) {
            f.passed = true;
            f.last_passed = step.setting;
            continue;
        }
        f.failed = true;
        f.first_failure = step;
        break;
    }
    f.proposal_made = f.passed;
    if (f.passed)
        f.proposal = f.failed ? with_margin(journal.kind, f.last_passed) : f.last_passed;
    return f;
}

// A step past the rated clock that the owner did not agree to.
static bool asked_wrongly(const TuneJournal& journal, const ClockSettings& step)
{
    return step_past_rated(journal.kind, step) && !journal.past_rated;
}

bool journal_follows_rules(const TuneJournal& journal)
{
    // The lowest voltage tests the start itself first, so the start must be valid; the fastest
    // clock takes only its speed from it.
    if (journal.kind == TuneKind::lowest_voltage) {
        const text16* unused = nullptr;
        if (!validate_settings(journal.start, &unused))
            return false;
    }
    ClockSettings expected = first_search_step(journal.kind, journal.start, journal.vddd_trg);
    bool more = true;  // a step can still follow
    for (int32_t i = 0; i < journal.step_count; ++i) {
        const TunedStep& step = journal.steps[i];
        if (!more || !settings_equal(step.setting, expected) || asked_wrongly(journal, step.setting))
            return false;
        // A failed or hung step clears more, so a step or a step under test after it is refused.
        more = step.verdict == StepVerdict::passed && next_search_step(journal.kind, step.setting, &expected);
    }
    return !journal.under_test ||
           (more && settings_equal(journal.testing, expected) && !asked_wrongly(journal, journal.testing));
}
