// The state's checksum and its soundness: what tells a state file that was cut short, written
// over or left by another layout from one that the chip can go on with.
#include <cstdio>
#include <cstring>
#include "soc/soc_state.h"

namespace {

// Not zero, so that a state of zeros behind a valid header never matches a checksum of zero.
const uint32_t CHECKSUM_SEED = 0x5EED50C5;
const uint32_t WORD_BYTES = sizeof(uint32_t);
// Where the summed part of the state resumes after the checksum and the lock word.
const uint32_t LOCK_END = offsetof(SocState, lock) + sizeof(LONG64);

static_assert(offsetof(SocState, checksum) % WORD_BYTES == 0 && offsetof(SocState, lock) % 8 == 0,
              "the checksum and the lock word fill words of their own");
// The checksum leaves out the bytes from its own start to LOCK_END, so a field placed between the
// two would go unchecked.
static_assert(offsetof(SocState, checksum) + WORD_BYTES == offsetof(SocState, lock),
              "nothing lies between them");
// Otherwise the last word read by word_sum would run past the end of the state.
static_assert(sizeof(SocState) % WORD_BYTES == 0, "the state is whole words");

// The sum of the words [first, end) of the state, in bytes from its start.
uint32_t word_sum(const SocState* state, uint32_t first, uint32_t end)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(state);
    uint32_t sum = 0;
    for (uint32_t at = first; at < end; at += WORD_BYTES) {
        uint32_t word;
        memcpy(&word, bytes + at, WORD_BYTES);
        // Wraps modulo 2^32. A plain sum lets SocChange correct the checksum from the changed
        // words alone.
        sum += word;
    }
    return sum;
}

bool terminated(const wchar_t* text, size_t units)
{
    for (size_t i = 0; i < units; ++i) {
        if (text[i] == 0)
            return true;
    }
    return false;
}

// Returns true so that a check can note its reason and report damage in one statement. Both values
// are passed as unsigned long long, so a format may use only conversions of that size, such as
// %llu.
bool say(char* reason, size_t capacity, const char* format, unsigned long long a = 0,
         unsigned long long b = 0)
{
    snprintf(reason, capacity, format, a, b);
    return true;
}

// The silicon is judged by interpolation between its points, which needs them in order.
bool silicon_out_of_range(const SocState* state, char* reason, size_t capacity)
{
    if (!soc_silicon_valid(state->silicon)) {
        return say(reason, capacity,
                   "holds a stability curve that no chip has (%llu points, margin %llu ppm)",
                   state->silicon.points, state->silicon.margin_ppm);
    }
    if (state->hung > 1 || state->last_run.judged > 1)
        return say(reason, capacity, "holds a hang or run record of no known kind");
    return false;
}

bool processes_out_of_range(const SocState* state, char* reason, size_t capacity)
{
    for (const SocProcessSlot& p : state->processes) {
        // A slot is either free, with word and attachments both 0, or in use, with neither 0; a
        // word of 0 with 1 attachment is refused.
        if ((p.word == 0) != (p.attachments == 0) || p.attachments > SOC_ATTACHMENTS_MAX || p.observer > 1) {
            return say(reason, capacity, "holds an attached process of no known kind (%llu attachments)",
                       p.attachments);
        }
        for (const SocProcessSlot& other : state->processes) {
            // Free slots share the word 0, so only slots in use are compared.
            if (&other != &p && p.word != 0 && other.word == p.word)
                return say(reason, capacity, "holds an attached process twice");
        }
    }
    return false;
}

// The counters and records behind a sound header, as the accessors rely on them.
bool out_of_range(const SocState* state, char* reason, size_t capacity)
{
    // Sequence numbers start at 1, so a first of 0 is damage; equal counters are accepted.
    if (state->log_first == 0 || state->log_next < state->log_first) {
        return say(reason, capacity, "holds log counters out of order (first %llu, next %llu)",
                   state->log_first, state->log_next);
    }
    if (state->log_next > SOC_LOG_SEQUENCE_LIMIT)
        return say(reason, capacity, "holds a log sequence that no chip reaches (%llu)", state->log_next);
    uint32_t active = 0;
    for (const SocFaultSlot& f : state->faults) {
        // What an inactive slot still holds in its other fields is not judged.
        if (f.active == 0)
            continue;
        ++active;
        bool known = f.access == static_cast<uint32_t>(SocAccess::read) ||
                     f.access == static_cast<uint32_t>(SocAccess::write) ||
                     f.access == static_cast<uint32_t>(SocAccess::ignore);
        // passed may reach after_n but not exceed it: with after_n 2, a passed of 2 means that the
        // next access meets the fault, and 3 is damage.
        if (f.active != 1 || !known || !in_register_blocks(f.address) || f.once > 1 || f.passed > f.after_n)
            return say(reason, capacity, "holds a fault of no known kind at 0x%08llX", f.address);
    }
    // The count is stored apart from the table, so the two are held against each other.
    if (active != state->fault_count) {
        return say(reason, capacity, "counts %llu faults where its table holds %llu", state->fault_count,
                   active);
    }
    if (state->device_next_id == 0)
        return say(reason, capacity, "holds a next device id of 0");
    for (const SocDevice& d : state->devices) {
        if (d.id == 0)
            continue;
        // With a next id of 4, a device may have id 3 but not 4, which is still to be given out.
        if (d.id >= state->device_next_id) {
            return say(reason, capacity, "holds a device id %llu beyond the next one, %llu", d.id,
                       state->device_next_id);
        }
        // These names are later read as terminated strings, so a missing end would let a reader
        // run on into the fields behind.
        if (!terminated(d.prefix, sizeof d.prefix / sizeof d.prefix[0]) ||
            !terminated(d.dll, sizeof d.dll / sizeof d.dll[0])) {
            return say(reason, capacity, "holds the name of device %llu without an end", d.id);
        }
        for (const SocDevice& other : state->devices) {
            if (&other != &d && other.id == d.id)
                return say(reason, capacity, "holds device id %llu twice", d.id);
        }
    }
    if (memchr(state->damage, 0, sizeof state->damage) == nullptr)
        return say(reason, capacity, "holds a note of damage without an end");
    // The second check runs only if the first finds nothing, so the reason is that of the first
    // damage found.
    return silicon_out_of_range(state, reason, capacity) || processes_out_of_range(state, reason, capacity);
}

}  // namespace

// Sums the state on both sides of the checksum and the lock word. The lock is left out because
// taking and releasing it changes the word without changing the chip's state.
uint32_t soc_state_checksum(const SocState* state)
{
    return CHECKSUM_SEED + word_sum(state, 0, offsetof(SocState, checksum)) +
           word_sum(state, LOCK_END, sizeof(SocState));
}

// Brackets a change to one part of the state: create it before the part is written and let it end
// afterwards, and the checksum is right again without summing the whole state. The part must lie
// outside the checksum and the lock word. Two of these alive over the same words would add a
// change twice.
SocChange::SocChange(SocState* state, const void* part, size_t size) : state_(state)
{
    uint32_t offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(part) -
                                            reinterpret_cast<const uint8_t*>(state));
    // Widened to whole words, as the checksum adds them: a part of 3 bytes at offset 6 gives
    // first_ 4 and end_ 12.
    first_ = offset / WORD_BYTES * WORD_BYTES;
    end_ = (offset + static_cast<uint32_t>(size) + WORD_BYTES - 1) / WORD_BYTES * WORD_BYTES;
    before_ = word_sum(state_, first_, end_);
}

SocChange::~SocChange()
{
    // Unsigned wrapping makes this right for a falling sum too: from 10 to 7 it adds 0xFFFFFFFD,
    // which takes 3 away.
    state_->checksum += word_sum(state_, first_, end_) - before_;
}

// Goes from the header to the contents, because the checksum and the fields can be trusted to lie
// where SocState puts them only once magic, version and size agree. Returns true with the reason
// at the first damage found; reason is left untouched when the state is sound.
bool soc_state_damaged(const SocState* state, uint64_t file_length, char* reason, size_t capacity)
{
    const unsigned long long expected = sizeof(SocState);
    if (state->magic != SOC_STATE_MAGIC)
        return say(reason, capacity, "is not a state file of the chip");
    if (state->version != SOC_STATE_VERSION) {
        return say(reason, capacity,
                   state->version < SOC_STATE_VERSION ? "has an older layout (version %llu, not %llu)"
                                                      : "has another layout (version %llu, not %llu)",
                   state->version, SOC_STATE_VERSION);
    }
    if (state->size != sizeof(SocState))
        return say(reason, capacity, "names a size of %llu bytes, not %llu", state->size, expected);
    // A file length of 0 passes both length checks, so a caller can leave the length unjudged.
    if (file_length != 0 && file_length < expected)
        return say(reason, capacity, "is cut short (%llu of %llu bytes)", file_length, expected);
    if (file_length > expected)
        return say(reason, capacity, "is too long (%llu bytes, not %llu)", file_length, expected);
    if (soc_state_checksum(state) != state->checksum)
        return say(reason, capacity, "does not match its checksum");
    // A matching checksum shows that the bytes belong together, not that the values are in range,
    // so they are still checked one by one.
    return out_of_range(state, reason, capacity);
}
