// The chip's silicon in its state: the curve it has, the point it runs at as the curve judges
// it, the computations it spoils, and its last hang.
#include "soc/soc_state.h"

namespace {

// Works from the registers as they stand, so the caller must hold the lock. Silicon without curve
// points gives 0.
int64_t excess_now(const SocState* state)
{
    ClockSettings fields = soc_fields(state);
    return soc_excess_ppm(state->silicon, cpu_clock_khz(fields), vddd_millivolts(fields.vddd_trg));
}

}  // namespace

bool soc_set_silicon(const SocSilicon& silicon)
{
    if (!soc_silicon_valid(silicon)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    SocLocked state;
    if (!state)
        return false;
    // Judges the present registers by the new curve before anything is changed, so a refusal
    // leaves the old silicon, run count and last run intact.
    ClockSettings fields = soc_fields(state.get());
    int64_t excess = soc_excess_ppm(silicon, cpu_clock_khz(fields), vddd_millivolts(fields.vddd_trg));
    // A chip does not run past its margin: such a point would have hung it.
    if (soc_zone(silicon, excess) == SocZone::hang) {
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    SocChange changed_silicon(state.get(), &state->silicon, sizeof state->silicon);
    SocChange changed_runs(state.get(), &state->runs, sizeof state->runs);
    SocChange changed_run(state.get(), &state->last_run, sizeof state->last_run);
    state->silicon = silicon;
    // The run number feeds the random stream, so counting from 0 again makes the same silicon
    // repeat the same draws.
    state->runs = 0;
    state->last_run = SocRunRecord();
    return true;
}

bool soc_silicon(SocSilicon* silicon)
{
    SocLocked state;
    if (!state)
        return false;
    *silicon = state->silicon;
    return true;
}

bool soc_operating_point(SocOperatingPoint* point)
{
    SocLocked state;
    if (!state)
        return false;
    ClockSettings fields = soc_fields(state.get());
    point->clock_khz = cpu_clock_khz(fields);
    point->vddd_mv = vddd_millivolts(fields.vddd_trg);
    point->curve_khz = soc_curve_khz(state->silicon, point->vddd_mv);
    // Uses the clock and voltage just filled in. If the curve allows 350000 kHz at that voltage, a
    // clock of 385000 kHz is 10% over, or 100000 ppm.
    point->excess_ppm = soc_excess_ppm(state->silicon, point->clock_khz, point->vddd_mv);
    point->zone = soc_zone(state->silicon, point->excess_ppm);
    return true;
}

bool soc_run_begin(SocRun* run)
{
    SocLocked state;
    if (!state)
        return false;
    // Only the start is noted in the caller's record; the lock is not held during the computation,
    // so registers may change before soc_run_end.
    run->start_us = soc_now_us();
    run->excess_ppm = excess_now(state.get());
    return true;
}

uint32_t soc_run_end(const SocRun& run, char* digits, uint32_t count)
{
    int64_t excess = run.excess_ppm;
    {
        // The inner scope releases the lock before soc_judge_run takes it again, as the lock is
        // not recursive.
        SocLocked state;
        if (!state)
            return 0;
        // The worse end counts: 20000 ppm at the start and 50000 at the end is judged as 50000.
        int64_t at_end = excess_now(state.get());
        if (at_end > excess)
            excess = at_end;
    }
    return soc_judge_run(excess, soc_now_us() - run.start_us, digits, count);
}

uint32_t soc_judge_run(int64_t excess_ppm, uint64_t duration_us, char* digits, uint32_t count)
{
    SocSilicon silicon;
    uint64_t run = 0;
    uint32_t wrong = 0;
    {
        SocLocked state;
        // Ideal silicon spoils nothing, and such a run is neither counted nor recorded.
        if (!state || state->silicon.points == 0)
            return 0;
        // Copied under the lock so that soc_spoil_digits later works with the same silicon and run
        // number as soc_wrong_digits. Both rebuild one stream from them, and a different pair
        // would break the match between count and positions.
        silicon = state->silicon;
        run = state->runs;
        wrong = soc_wrong_digits(silicon, run, excess_ppm, duration_us, count);
        SocChange changed_runs(state.get(), &state->runs, sizeof state->runs);
        SocChange changed_run(state.get(), &state->last_run, sizeof state->last_run);
        ++state->runs;
        state->last_run.run = run;
        state->last_run.duration_us = duration_us;
        state->last_run.excess_ppm = excess_ppm;
        state->last_run.wrong_digits = wrong;
        state->last_run.judged = 1;
    }
    // The digits are the computing program's: spoilt outside the chip's lock.
    soc_spoil_digits(silicon, run, wrong, digits, count);
    return wrong;
}

bool soc_last_run(SocRunRecord* run)
{
    SocLocked state;
    // Fails until a run has been judged, leaving *run untouched.
    if (!state || state->last_run.judged == 0)
        return false;
    *run = state->last_run;
    return true;
}

bool soc_last_hang(SocHang* hang)
{
    SocLocked state;
    // The record lasts until soc_reset clears the flag.
    if (!state || state->hung == 0)
        return false;
    *hang = state->hang;
    return true;
}
