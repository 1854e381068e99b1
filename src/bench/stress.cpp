#include "bench/stress.h"
#include "bench/pi_run.h"
#include "hw/clock_regs.h"

// Workers of cancelled runs may still be inside a round while a new run starts, so each worker
// has a slot of its own: its parameters, its digits and its figures.  A slot is taken by the UI
// thread before the worker starts and given back by the worker as its very last act; only the
// worker writes the figures, with interlocked stores, and the outcome last of all.
const int32_t STRESS_SLOTS = 4;

struct StressSlot {
    LONG taken;
    LONG cancel;  // set by the UI thread: end after the round in progress
    // Written before the worker starts, read-only while it runs.
    uint32_t id;
    uint32_t length_ms;
    HWND notify;
    MantisLibrary library;  // the worker's own reference, freed by it
    uint8_t digits[DIGIT_BUFFER_BYTES];
    // The worker's figures.
    LONG rounds;
    LONG last_ms;
    LONG slowest_ms;
    LONG fastest_ms;
    LONG elapsed_ms;
    LONG outcome;
};

static StressSlot slots[STRESS_SLOTS];

// The latest run, as the UI thread knows it.
struct StressRun {
    uint32_t id;
    int32_t slot;  // -1 when no worker took part
    uint32_t start_tick;
    bool frozen;  // ended on this side (cancelled, or not computed at once): figures below
    StressProgress figures;
};

static StressRun run = {};
static uint32_t last_id = 0;

static LONG load(const LONG& value)
{
    return InterlockedCompareExchange(const_cast<LONG*>(&value), 0, 0);
}

static void store(LONG* target, uint32_t value)
{
    InterlockedExchange(target, static_cast<LONG>(value));
}

static void publish_round(StressSlot* slot, uint32_t rounds, uint32_t round_ms, uint32_t slowest,
                          uint32_t fastest, uint32_t elapsed)
{
    store(&slot->last_ms, round_ms);
    store(&slot->slowest_ms, slowest);
    store(&slot->fastest_ms, fastest);
    store(&slot->elapsed_ms, elapsed);
    store(&slot->rounds, rounds);
}

// One round after another until the length has passed, a digest is wrong, the library fails or
// the run is cancelled.
static StressOutcome run_rounds(StressSlot* slot)
{
    uint32_t start = GetTickCount();
    uint32_t last_post = start;
    uint32_t rounds = 0, slowest = 0, fastest = 0;
    for (;;) {
        if (load(slot->cancel) != 0)
            return StressOutcome::cancelled;
        VerifiedRun round;
        run_verified(slot->library.compute, slot->digits, &round);
        uint32_t now = GetTickCount();
        ++rounds;
        if (rounds == 1 || round.elapsed_ms > slowest)
            slowest = round.elapsed_ms;
        if (rounds == 1 || round.elapsed_ms < fastest)
            fastest = round.elapsed_ms;
        publish_round(slot, rounds, round.elapsed_ms, slowest, fastest, now - start);
        if (round.result == 0)
            return StressOutcome::not_computed;
        if (!round.digest_match)
            return StressOutcome::failed;
        if (now - start >= slot->length_ms)
            return StressOutcome::passed;
        if (now - last_post >= STRESS_PROGRESS_POST_MS) {
            PostMessageW(slot->notify, WM_STRESS_PROGRESS, slot->id, 0);
            last_post = now;
        }
    }
}

static DWORD WINAPI stress_worker(LPVOID parameter)
{
    StressSlot* slot = &slots[reinterpret_cast<intptr_t>(parameter)];
    StressOutcome outcome = run_rounds(slot);
    free_mantis(&slot->library);
    store(&slot->outcome, static_cast<uint32_t>(outcome));
    // A window that is gone by now (the program quits) takes no message; that harms nothing.
    PostMessageW(slot->notify, WM_STRESS_OVER, slot->id, 0);
    InterlockedExchange(&slot->taken, 0);
    return 0;
}

static int32_t take_slot()
{
    for (int32_t i = 0; i < STRESS_SLOTS; ++i) {
        if (InterlockedCompareExchange(&slots[i].taken, 1, 0) == 0)
            return i;
    }
    return -1;
}

static void give_back(int32_t slot)
{
    InterlockedExchange(&slots[slot].taken, 0);
}

// The run ends here, before or without its worker.
static void freeze(StressOutcome outcome, uint32_t now)
{
    stress_progress(now, &run.figures);
    run.figures.outcome = outcome;
    run.figures.left_ms = 0;
    run.frozen = true;
}

// Takes a slot, loads the library into it and starts its worker; false when any of it fails.
static bool start_worker(uint32_t length_ms, HWND notify)
{
    int32_t i = take_slot();
    if (i < 0)
        return false;
    StressSlot* slot = &slots[i];
    if (!load_mantis(&slot->library)) {
        give_back(i);
        return false;
    }
    slot->cancel = 0;
    slot->id = run.id;
    slot->length_ms = length_ms;
    slot->notify = notify;
    slot->rounds = slot->last_ms = slot->slowest_ms = slot->fastest_ms = slot->elapsed_ms = 0;
    slot->outcome = static_cast<LONG>(StressOutcome::running);
    HANDLE thread = CreateThread(nullptr, 0, stress_worker,
                                 reinterpret_cast<LPVOID>(static_cast<intptr_t>(i)), 0, nullptr);
    if (thread == nullptr) {
        free_mantis(&slot->library);
        give_back(i);
        return false;
    }
    CloseHandle(thread);
    run.slot = i;
    return true;
}

bool stress_start(uint32_t length_ms, HWND notify)
{
    stress_cancel();
    run = StressRun {};
    // Ids start at 1 and skip 0 when they wrap, so that 0 always means "no run yet".
    run.id = ++last_id == 0 ? ++last_id : last_id;
    run.slot = -1;
    run.figures.id = run.id;
    run.figures.length_ms = length_ms;
    run.figures.settings_read = read_clock_settings(&run.figures.clock_at_start);
    run.start_tick = GetTickCount();
    if (start_worker(length_ms, notify))
        return true;
    freeze(StressOutcome::not_computed, run.start_tick);
    return false;
}

bool stress_running()
{
    return run.id != 0 && !run.frozen &&
           static_cast<StressOutcome>(load(slots[run.slot].outcome)) == StressOutcome::running;
}

void stress_cancel()
{
    if (!stress_running())
        return;
    InterlockedExchange(&slots[run.slot].cancel, 1);
    freeze(StressOutcome::cancelled, GetTickCount());
}

// m of "round n of m": the rounds of the whole length at the mean pace of the rounds so far.  In
// microseconds per round the arithmetic stays within 32 bits (the device's compiler would take a
// 64-bit division from its runtime) for every length up to STRESS_FIGURE_MS_MAX.
const uint32_t STRESS_FIGURE_MS_MAX = 4000000;
const uint32_t US_PER_MS = 1000;

static uint32_t expected_rounds(uint32_t rounds, uint32_t elapsed_ms, uint32_t length_ms)
{
    if (rounds == 0)
        return 0;
    uint32_t elapsed = elapsed_ms == 0                     ? 1
                       : elapsed_ms < STRESS_FIGURE_MS_MAX ? elapsed_ms
                                                           : STRESS_FIGURE_MS_MAX;
    uint32_t length = length_ms < STRESS_FIGURE_MS_MAX ? length_ms : STRESS_FIGURE_MS_MAX;
    uint32_t round_us = elapsed * US_PER_MS / rounds;
    uint32_t pace = length * US_PER_MS / (round_us > 0 ? round_us : 1);
    return pace > rounds ? pace : rounds;
}

void stress_progress(uint32_t now, StressProgress* out)
{
    if (run.frozen || run.slot < 0) {
        *out = run.figures;
        return;
    }
    const StressSlot& slot = slots[run.slot];
    *out = run.figures;
    // The outcome first: once it is in, every figure before it is the final one.
    out->outcome = static_cast<StressOutcome>(load(slot.outcome));
    out->rounds = static_cast<uint32_t>(load(slot.rounds));
    out->last_ms = static_cast<uint32_t>(load(slot.last_ms));
    out->slowest_ms = static_cast<uint32_t>(load(slot.slowest_ms));
    out->fastest_ms = static_cast<uint32_t>(load(slot.fastest_ms));
    bool over = out->outcome != StressOutcome::running;
    out->elapsed_ms = over ? static_cast<uint32_t>(load(slot.elapsed_ms)) : now - run.start_tick;
    out->left_ms = over || out->elapsed_ms >= out->length_ms ? 0 : out->length_ms - out->elapsed_ms;
    // A run that passed had all its rounds; the pace estimates the rest of one that did not.
    out->expected_rounds = out->outcome == StressOutcome::passed
                               ? out->rounds
                               : expected_rounds(out->rounds, out->elapsed_ms, out->length_ms);
}

bool stress_over_message(UINT message, WPARAM wparam)
{
    return message == WM_STRESS_OVER && run.id != 0 && wparam == run.id && !run.frozen;
}
