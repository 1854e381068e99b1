/*
 * Turns a TuneJournal into text and back. The writing half appends lines through a Writer that
 * stops at the end of its room. The reading half steps a Reader from line to line and expects the
 * same keys in the same order, so a change to format_tune_journal needs the matching change in
 * parse_body. Each value is checked as it is read: numbers against a maximum, names against the
 * tables, settings by validate_settings. The output journal may be partly filled when the result
 * is not sound.
 */
#include "records/tune_journal_text.h"

namespace {

const char TITLE_LINE[] = "# Halyx tuning journal";
const char END_LINE[] = "end";
const char LINE_END[] = "\r\n";

const char KEY_VERSION[] = "version";
const char KEY_SEARCH[] = "search";
const char KEY_VOLTAGE[] = "voltage";
const char KEY_STEP_MS[] = "step_ms";
const char KEY_START[] = "start";
const char KEY_PAST_RATED[] = "past_rated";
const char KEY_TESTING[] = "testing";

// Both name tables are indexed by enum value, so their order must stay that of TuneKind and
// StepVerdict. Renaming an entry makes journals already on storage read as damaged.
const char* const KIND_NAMES[] = {"fastest-clock", "lowest-voltage"};
const char* const VERDICT_NAMES[] = {"passed", "failed", "hang"};
const int32_t KIND_COUNT = 2;
const int32_t VERDICT_COUNT = 3;

// The journal's own numbers are far below this; more digits are damage, not a number.
const uint32_t NUMBER_MAX = 99999999;

// Bytes being written, never past the end of their room.
struct Writer {
    char* bytes;
    uint32_t used;
};

void put(Writer* w, const char* text)
{
    // Text past the limit is dropped without a sign. A journal cut this way lacks its complete end
    // line, so parse_tune_journal calls it damaged.
    for (; *text != 0 && w->used < TUNE_JOURNAL_BYTES_MAX; ++text)
        w->bytes[w->used++] = *text;
}

void put_number(Writer* w, uint32_t value)
{
    // A uint32_t has at most ten digits, so twelve leave room for the terminator. 30 is collected
    // as '0', '3' and then turned round; the do loop gives 0 its single digit.
    char digits[12];
    int32_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[12];
    for (int32_t i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    put(w, text);
}

void put_line(Writer* w, const char* key, const char* value)
{
    put(w, key);
    put(w, "=");
    put(w, value);
    put(w, LINE_END);
}

void put_number_line(Writer* w, const char* key, uint32_t value)
{
    put(w, key);
    put(w, "=");
    put_number(w, value);
    put(w, LINE_END);
}

// "19,1,0,30": the four fields in the profile's order.
void put_settings_line(Writer* w, const char* key, const ClockSettings& s)
{
    put(w, key);
    put(w, "=");
    const int32_t fields[4] = {s.cpufrac, s.div_cpu, s.div_cpu_frac_en, s.vddd_trg};
    for (int32_t i = 0; i < 4; ++i) {
        if (i > 0)
            put(w, ",");
        // A negative field would become a number of ten digits here, which read_number refuses as
        // past NUMBER_MAX.
        put_number(w, static_cast<uint32_t>(fields[i]));
    }
    put(w, LINE_END);
}

// The text being read, one CR LF line at a time.
struct Reader {
    const char* bytes;
    uint32_t count;
    uint32_t pos;
    const char* line;  // the current line, without its CR LF
    uint32_t length;
};

// The next line; false at the end or when the text ends without CR LF.
bool next_line(Reader* r)
{
    uint32_t start = r->pos;
    // The bound keeps the look at the LF inside the text. A CR or LF on its own does not end a
    // line; it stays in the line, where the exact matches below refuse it.
    for (uint32_t i = start; i + 1 < r->count; ++i) {
        if (r->bytes[i] == '\r' && r->bytes[i + 1] == '\n') {
            r->line = r->bytes + start;
            r->length = i - start;
            r->pos = i + 2;
            return true;
        }
    }
    return false;
}

bool line_is(const Reader& r, const char* text)
{
    uint32_t i = 0;
    for (; i < r.length; ++i) {
        // Testing for the terminator first keeps a line longer than text from reading past the end
        // of text.
        if (text[i] == 0 || r.line[i] != text[i])
            return false;
    }
    // Refuses a line that is only the beginning of text, such as "en" for "end".
    return text[i] == 0;
}

// When the line is "key=value", the value and its length.
bool value_of(const Reader& r, const char* key, const char** value, uint32_t* length)
{
    uint32_t i = 0;
    for (; key[i] != 0; ++i) {
        if (i >= r.length || r.line[i] != key[i])
            return false;
    }
    // The '=' must follow the key at once, so a longer key that begins with this one does not
    // match. The value has no terminator and may be empty; its readers go by length.
    if (i >= r.length || r.line[i] != '=')
        return false;
    *value = r.line + i + 1;
    *length = r.length - i - 1;
    return true;
}

// Digits only, as the writer writes them (no leading zero), up to NUMBER_MAX, from *pos to a stop
// byte or the end; *pos passes them.
bool read_number(const char* value, uint32_t length, uint32_t* pos, char stop, uint32_t* out)
{
    uint32_t n = 0, digits = 0;
    for (; *pos < length && value[*pos] != stop; ++*pos, ++digits) {
        char c = value[*pos];
        // The limit is tested before multiplying, so n cannot overflow: 9999999 may take one more
        // digit and reach 99999999, while 10000000 may not. The last test refuses "07", since a
        // second digit follows a lone 0, but lets "0" itself through.
        if (c < '0' || c > '9' || n > NUMBER_MAX / 10 || (digits == 1 && n == 0))
            return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    *out = n;
    return digits > 0 && n <= NUMBER_MAX;
}

bool number_value(const Reader& r, const char* key, uint32_t max, uint32_t* out)
{
    const char* value = nullptr;
    uint32_t length = 0, pos = 0;
    // With 0 as the stop byte, a NUL inside the value ends the number early, and pos == length
    // then refuses the line.
    return value_of(r, key, &value, &length) && read_number(value, length, &pos, 0, out) && pos == length &&
           *out <= max;
}

bool parse_settings(const char* value, uint32_t length, ClockSettings* out)
{
    uint32_t fields[4];
    uint32_t pos = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // In "19,1,0,30" the first number stops with pos at 2, on the comma; this test steps over
        // it to 3, where the next number starts. A missing comma fails here, and a trailing one
        // fails the length test after the loop.
        if (i > 0 && (pos >= length || value[pos++] != ','))
            return false;
        if (!read_number(value, length, &pos, ',', &fields[i]))
            return false;
    }
    if (pos != length)
        return false;
    ClockSettings s = {static_cast<int32_t>(fields[0]), static_cast<int32_t>(fields[1]),
                       static_cast<int32_t>(fields[2]), static_cast<int32_t>(fields[3])};
    const text16* unused = nullptr;
    // Only the 0 and 1 that the program writes: a sound journal holds nothing it did not.
    if (s.div_cpu_frac_en > 1 || !validate_settings(s, &unused))
        return false;
    *out = s;
    return true;
}

bool settings_value(const Reader& r, const char* key, ClockSettings* out)
{
    const char* value = nullptr;
    uint32_t length = 0;
    return value_of(r, key, &value, &length) && parse_settings(value, length, out);
}

// The index of the name that the line gives as key's value, or -1.
int32_t name_value(const Reader& r, const char* key, const char* const* names, int32_t count)
{
    const char* value = nullptr;
    uint32_t length = 0;
    if (!value_of(r, key, &value, &length))
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t n = 0;
        while (names[i][n] != 0 && n < length && names[i][n] == value[n])
            ++n;
        // Both must end together, so neither a shortened name nor one with extra text is accepted.
        if (names[i][n] == 0 && n == length)
            return i;
    }
    return -1;
}

// "passed=...", "failed=..." or "hang=...": one tested step.
bool step_line(const Reader& r, TunedStep* step)
{
    for (int32_t v = 0; v < VERDICT_COUNT; ++v) {
        // The setting is stored only once the whole line has passed, so trying the names in turn
        // leaves no half-read step. The matching index is the verdict.
        if (settings_value(r, VERDICT_NAMES[v], &step->setting)) {
            step->verdict = static_cast<StepVerdict>(v);
            return true;
        }
    }
    return false;
}

// The lines after the version, in the writer's order.
bool parse_body(Reader* r, TuneJournal* out)
{
    uint32_t voltage = 0, past_rated = 0;
    if (!next_line(r))
        return false;
    int32_t kind = name_value(*r, KEY_SEARCH, KIND_NAMES, KIND_COUNT);
    // The order within this chain is the file's order: each next_line moves on to the line that
    // the following check reads, and the first failure stops the chain.
    if (kind < 0 || !next_line(r) || !number_value(*r, KEY_VOLTAGE, VDDD_TRG_MAX, &voltage) ||
        !next_line(r) || !number_value(*r, KEY_STEP_MS, TUNE_STEP_MS_MAX, &out->step_ms) ||
        out->step_ms == 0 || !next_line(r) || !settings_value(*r, KEY_START, &out->start) || !next_line(r) ||
        !number_value(*r, KEY_PAST_RATED, 1, &past_rated) || !next_line(r))
        return false;
    out->kind = static_cast<TuneKind>(kind);
    out->vddd_trg = static_cast<int32_t>(voltage);
    out->past_rated = past_rated != 0;
    out->step_count = 0;
    // The loop ends on the first line that is not a step, leaving it current for the testing or
    // end check. After 32 steps it stops without reading another into steps, so a further step
    // line fails as a wrong end line.
    while (out->step_count < TUNE_STEPS_MAX && step_line(*r, &out->steps[out->step_count])) {
        ++out->step_count;
        if (!next_line(r))
            return false;
    }
    out->under_test = settings_value(*r, KEY_TESTING, &out->testing);
    if (out->under_test && !next_line(r))
        return false;
    // Nothing may follow the end line, not even an empty line.
    return line_is(*r, END_LINE) && r->pos == r->count;
}

}  // namespace

uint32_t format_tune_journal(const TuneJournal& journal, char* bytes)
{
    Writer w = {bytes, 0};
    put(&w, TITLE_LINE);
    put(&w, LINE_END);
    put_number_line(&w, KEY_VERSION, TUNE_JOURNAL_VERSION);
    put_line(&w, KEY_SEARCH, KIND_NAMES[static_cast<int32_t>(journal.kind)]);
    put_number_line(&w, KEY_VOLTAGE, static_cast<uint32_t>(journal.vddd_trg));
    put_number_line(&w, KEY_STEP_MS, journal.step_ms);
    put_settings_line(&w, KEY_START, journal.start);
    put_number_line(&w, KEY_PAST_RATED, journal.past_rated ? 1 : 0);
    for (int32_t i = 0; i < journal.step_count; ++i)
        put_settings_line(&w, VERDICT_NAMES[static_cast<int32_t>(journal.steps[i].verdict)],
                          journal.steps[i].setting);
    if (journal.under_test)
        put_settings_line(&w, KEY_TESTING, journal.testing);
    put(&w, END_LINE);
    put(&w, LINE_END);
    return w.used;
}

JournalReading parse_tune_journal(const char* bytes, uint32_t count, TuneJournal* out)
{
    Reader r = {bytes, count, 0, nullptr, 0};
    uint32_t version = 0;
    if (!next_line(&r) || !line_is(r, TITLE_LINE) || !next_line(&r) ||
        !number_value(r, KEY_VERSION, NUMBER_MAX, &version))
        return JournalReading::damaged;
    // Decided before the body is read, because another version may lay its body out differently
    // and would otherwise be reported as damaged.
    if (version != TUNE_JOURNAL_VERSION)
        return JournalReading::other_version;
    return parse_body(&r, out) ? JournalReading::sound : JournalReading::damaged;
}
