// The tuning journal's reader on any bytes.  A second, plainer reading of the format (lines
// split at CR LF and matched whole, the ranges and the validation) must give the same verdict and
// journal, and a sound journal must be exactly the bytes the writer writes for it.
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "fuzz_check.h"
#include "records/tune_journal_text.h"

namespace {

// One capture group, so that the nth number of a pattern is group n. At most eight digits and no
// leading zero: 0 and 99999999 match, 007 and 100000000 do not, and every match fits in an
// int32_t.
const char NUMBER[] = "(0|[1-9][0-9]{0,7})";

// The reading starts as damaged, so each early return in plain_reading gives that verdict without
// setting it.
struct Plain {
    JournalReading reading = JournalReading::damaged;
    TuneJournal journal = {};
};

// Each pattern is compiled once: compiling dominates a run otherwise.
bool match(const std::string& line, const std::string& pattern, std::smatch* m)
{
    // Keyed by the pattern's text. The patterns come from a fixed set of keys, not from the input,
    // so the map stops growing however many inputs are run.
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.emplace(pattern, std::regex(pattern)).first;
    // The groups in m point into line, so line must outlive them and stay unchanged while they are
    // read.
    return std::regex_match(line, *m, found->second);
}

// Takes only groups matched by NUMBER, so std::stoul finds digits and cannot go out of range.
uint32_t number(const std::ssub_match& m)
{
    return static_cast<uint32_t>(std::stoul(m.str()));
}

// Writes *out only when the line matches and the settings are valid. The caller can thus try
// several keys on one slot without a failed try disturbing it.
bool settings(const std::string& line, const std::string& key, ClockSettings* out)
{
    std::smatch m;
    std::string n = NUMBER;
    if (!match(line, key + "=" + n + "," + n + "," + n + "," + n, &m))
        return false;
    ClockSettings s = {static_cast<int32_t>(number(m[1])), static_cast<int32_t>(number(m[2])),
                       static_cast<int32_t>(number(m[3])), static_cast<int32_t>(number(m[4]))};
    const text16* unused = nullptr;
    if (s.div_cpu_frac_en > 1 || !validate_settings(s, &unused))
        return false;
    *out = s;
    return true;
}

// Stores the number before checking its range, so *out may hold a refused value when this returns
// false.
bool value(const std::string& line, const std::string& key, uint32_t low, uint32_t high, uint32_t* out)
{
    std::smatch m;
    if (!match(line, key + "=" + NUMBER, &m))
        return false;
    *out = number(m[1]);
    return *out >= low && *out <= high;
}

Plain plain_reading(const std::string& text)
{
    Plain p;
    std::vector<std::string> lines;
    size_t at = 0;
    // Leaves at just past the last CR LF: "a\r\nb" gives the one line "a" and at 3, with "b" left
    // over. A lone CR or LF stays inside its line, which then matches nothing.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (lines.size() < 2 || lines[0] != "# Halyx tuning journal")
        return p;
    uint32_t version = 0, voltage = 0, past_rated = 0;
    if (!value(lines[1], "version", 0, 99999999, &version))
        return p;
    // Of another version only the version line counts: its body may be anything.
    if (version != TUNE_JOURNAL_VERSION) {
        p.reading = JournalReading::other_version;
        return p;
    }
    // Bytes after the last CR LF make the journal damaged.
    if (at != text.size())
        return p;
    TuneJournal& j = p.journal;
    size_t i = 2;
    // The shortest journal has eight lines: title, version, search, voltage, step_ms, start,
    // past_rated and end. This also keeps the ++i below, which reach index 6, inside the vector.
    if (lines.size() < 8)
        return p;
    if (lines[i] == "search=fastest-clock")
        j.kind = TuneKind::fastest_clock;
    else if (lines[i] == "search=lowest-voltage")
        j.kind = TuneKind::lowest_voltage;
    else
        return p;
    if (!value(lines[++i], "voltage", 0, 30, &voltage) ||
        !value(lines[++i], "step_ms", 1, 3600000, &j.step_ms) || !settings(lines[++i], "start", &j.start) ||
        !value(lines[++i], "past_rated", 0, 1, &past_rated))
        return p;
    j.vddd_trg = static_cast<int32_t>(voltage);
    j.past_rated = past_rated != 0;
    const char* const verdicts[] = {"passed", "failed", "hang"};
    // Stops at the first line that is no step, or when the array is full. One step too many is
    // then left at i, where "end" is expected, and the journal is damaged.
    for (++i; i < lines.size() && j.step_count < TUNE_STEPS_MAX; ++i) {
        bool step = false;
        // The index becomes the StepVerdict, so the order of verdicts must follow the enum's
        // values.
        for (int32_t v = 0; v < 3 && !step; ++v) {
            step = settings(lines[i], verdicts[v], &j.steps[j.step_count].setting);
            j.steps[j.step_count].verdict = static_cast<StepVerdict>(v);
        }
        if (!step)
            break;
        ++j.step_count;
    }
    // At most one setting under test, and only after all the steps.
    if (i < lines.size() && settings(lines[i], "testing", &j.testing)) {
        j.under_test = true;
        ++i;
    }
    if (i + 1 == lines.size() && lines[i] == "end")
        p.reading = JournalReading::sound;
    return p;
}

// Compares only what counts: testing when a setting is under test, and steps below step_count,
// since a failed match may leave a verdict in the slot after the last one.
bool same(const TuneJournal& a, const TuneJournal& b)
{
    bool ok = a.kind == b.kind && settings_equal(a.start, b.start) && a.vddd_trg == b.vddd_trg &&
              a.step_ms == b.step_ms && a.past_rated == b.past_rated && a.step_count == b.step_count &&
              a.under_test == b.under_test && (!a.under_test || settings_equal(a.testing, b.testing));
    for (int32_t i = 0; ok && i < a.step_count; ++i)
        ok = settings_equal(a.steps[i].setting, b.steps[i].setting) &&
             a.steps[i].verdict == b.steps[i].verdict;
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same limit sizes the writer's buffer below.
    if (size > TUNE_JOURNAL_BYTES_MAX)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    TuneJournal real;
    JournalReading reading = parse_tune_journal(text.data(), static_cast<uint32_t>(size), &real);
    Plain plain = plain_reading(text);
    FUZZ_CHECK(reading == plain.reading, "both readings give the same verdict");
    if (reading != JournalReading::sound)
        return 0;
    FUZZ_CHECK(same(real, plain.journal), "both readings find the same journal");
    char bytes[TUNE_JOURNAL_BYTES_MAX];
    // Catches a leniency that both readers share: a text they accept but the writer would spell
    // differently fails here.
    FUZZ_CHECK(std::string(bytes, format_tune_journal(real, bytes)) == text,
               "a sound journal is what the writer writes for it");
    return 0;
}
