// The tuning journal's text: the writer's exact bytes, every journal read back as written, and
// every way a file can be cut, mangled or of another version told apart from a sound one.
#include <gtest/gtest.h>
#include <string>
#include "records/tune_journal_text.h"

namespace {

// The sound journal most tests start from. It must agree field by field with FASTEST_TEXT: three
// passed steps at 19, 18 and 17, and 16 still under test.
TuneJournal fastest_journal()
{
    TuneJournal j = {};
    j.kind = TuneKind::fastest_clock;
    j.start = {19, 1, 0, 30};
    j.vddd_trg = 30;
    j.step_ms = 20000;
    j.past_rated = true;
    j.step_count = 3;
    j.steps[0] = {{19, 1, 0, 30}, StepVerdict::passed};
    j.steps[1] = {{18, 1, 0, 30}, StepVerdict::passed};
    j.steps[2] = {{17, 1, 0, 30}, StepVerdict::passed};
    j.under_test = true;
    j.testing = {16, 1, 0, 30};
    return j;
}

// The other tests cut or edit this text, so it has to stay sound. The testing line is there
// because under_test is set, and the end line shows that the text is complete.
const char FASTEST_TEXT[] = "# Halyx tuning journal\r\n"
                            "version=1\r\n"
                            "search=fastest-clock\r\n"
                            "voltage=30\r\n"
                            "step_ms=20000\r\n"
                            "start=19,1,0,30\r\n"
                            "past_rated=1\r\n"
                            "passed=19,1,0,30\r\n"
                            "passed=18,1,0,30\r\n"
                            "passed=17,1,0,30\r\n"
                            "testing=16,1,0,30\r\n"
                            "end\r\n";

std::string formatted(const TuneJournal& j)
{
    char bytes[TUNE_JOURNAL_BYTES_MAX];
    // The formatter returns the number of bytes written, which sets the string's length, so no
    // closing zero is needed in the buffer.
    return std::string(bytes, format_tune_journal(j, bytes));
}

// Callers interested only in the verdict leave out null, and the parsed journal is dropped. The
// size is passed along, so zero bytes in the text count as well.
JournalReading reading(const std::string& text, TuneJournal* out = nullptr)
{
    TuneJournal unused;
    return parse_tune_journal(text.data(), static_cast<uint32_t>(text.size()), out ? out : &unused);
}

// Compares only what is meaningful: testing when a step is under test, and steps up to step_count.
// The counts are compared first, so the loop never passes the end of either list.
bool same(const TuneJournal& a, const TuneJournal& b)
{
    if (a.kind != b.kind || !settings_equal(a.start, b.start) || a.vddd_trg != b.vddd_trg ||
        a.step_ms != b.step_ms || a.past_rated != b.past_rated || a.step_count != b.step_count ||
        a.under_test != b.under_test || (a.under_test && !settings_equal(a.testing, b.testing)))
        return false;
    for (int32_t i = 0; i < a.step_count; ++i) {
        if (!settings_equal(a.steps[i].setting, b.steps[i].setting) ||
            a.steps[i].verdict != b.steps[i].verdict)
            return false;
    }
    return true;
}

// Changes the first occurrence only. If the searched text is absent, the check reports it and
// replace throws, so a row that no longer fits FASTEST_TEXT can't pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(TuneJournalText, IsWrittenLineByLine)
{
    EXPECT_EQ(formatted(fastest_journal()), FASTEST_TEXT);
}

TEST(TuneJournalText, EveryJournalReadsBackAsWritten)
{
    TuneJournal lowest = {};
    lowest.kind = TuneKind::lowest_voltage;
    lowest.start = {16, 48, 1, 30};
    lowest.vddd_trg = 30;
    lowest.step_ms = 5000;
    lowest.step_count = 2;
    lowest.steps[0] = {{16, 48, 1, 30}, StepVerdict::passed};
    lowest.steps[1] = {{16, 48, 1, 29}, StepVerdict::failed};
    TuneJournal hung = fastest_journal();
    // The step under test becomes the fourth step, with a hang as its verdict. The testing field
    // keeps its old value, which same() ignores once under_test is off.
    hung.steps[3] = {hung.testing, StepVerdict::hang};
    hung.step_count = 4;
    hung.under_test = false;
    // No steps and none under test, so the text has neither passed nor testing lines.
    TuneJournal empty = fastest_journal();
    empty.step_count = 0;
    empty.under_test = false;
    empty.past_rated = false;
    TuneJournal full = lowest;
    full.step_count = TUNE_STEPS_MAX;
    // The remainder keeps the voltage within 0-30 however many steps there are, so each setting
    // stays valid. This also shows that the greatest step count is still accepted.
    for (int32_t i = 0; i < TUNE_STEPS_MAX; ++i)
        full.steps[i] = {{35, 6, 0, i % 31}, StepVerdict::passed};
    for (const TuneJournal& j : {fastest_journal(), lowest, hung, empty, full}) {
        std::string text = formatted(j);
        TuneJournal read;
        // Stops here if the text is not sound, because the record read may then hold nothing worth
        // comparing.
        ASSERT_EQ(reading(text, &read), JournalReading::sound) << text;
        EXPECT_TRUE(same(read, j)) << text;
    }
}

TEST(TuneJournalText, AJournalCutShortIsDamaged)
{
    const std::string whole = FASTEST_TEXT;
    // The uncut text has to be sound first, or the results below would say nothing about cutting.
    ASSERT_EQ(reading(whole), JournalReading::sound);
    // Runs from no bytes at all to a text that lacks only its last line feed. A cut inside or
    // right after version=1 must give damaged too, not other_version.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_EQ(reading(whole.substr(0, n)), JournalReading::damaged) << n << " bytes";
}

TEST(TuneJournalText, AJournalWithoutOneOfItsLinesIsDamaged)
{
    const std::string whole = FASTEST_TEXT;
    // Without one of its step lines it is still a journal; what it says is the search's to check.
    for (size_t begin = 0; begin < whole.size(); begin = whole.find("\r\n", begin) + 2) {
        // The line is taken with its CR LF, so removing it leaves no blank line that could be the
        // cause of the verdict.
        std::string line = whole.substr(begin, whole.find("\r\n", begin) + 2 - begin);
        // rfind with position 0 looks only at the start, so this asks whether the line begins with
        // the key.
        if (line.rfind("passed=", 0) == 0 || line.rfind("testing=", 0) == 0)
            continue;
        EXPECT_EQ(reading(replaced(whole, line, "")), JournalReading::damaged) << line;
    }
}

TEST(TuneJournalText, WhatNoSearchWritesIsDamaged)
{
    const std::string whole = FASTEST_TEXT;
    // Each row makes one edit to a sound text. Numbers must be spelt exactly as the writer does,
    // so 030 is damaged although its value is in range. An added step of 40 breaks the 12-35
    // range, while 15 is a valid setting that fails only because it follows the testing line.
    // Nothing may follow the end line, not even a blank one.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"# Halyx tuning journal", "# Halyx tuning journal "},
        {"search=fastest-clock", "search=fastest"},
        {"search=fastest-clock", "search=Fastest-clock"},
        {"voltage=30", "voltage=31"},
        {"voltage=30", "voltage=-1"},
        {"voltage=30", "voltage= 30"},
        {"voltage=30", "voltage=30 "},
        {"voltage=30", "voltage="},
        {"voltage=30", "voltage=3x"},
        {"voltage=30", "voltage=030"},
        {"start=19,1,0,30", "start=19,01,0,30"},
        {"step_ms=20000", "step_ms=0"},
        {"step_ms=20000", "step_ms=3600001"},
        {"step_ms=20000", "step_ms=99999999999"},
        {"start=19,1,0,30", "start=11,1,0,30"},  // CPUFRAC outside 12-35
        {"start=19,1,0,30", "start=19,7,0,30"},  // an integer divider beyond 6
        {"start=19,1,0,30", "start=19,1,2,30"},  // a mode flag no search writes
        {"start=19,1,0,30", "start=19,1,0,31"},  // above 1.550 V
        {"start=19,1,0,30", "start=19,1,0"},
        {"start=19,1,0,30", "start=19,1,0,30,1"},
        {"start=19,1,0,30", "start=19,,0,30"},
        {"start=19,1,0,30", "start=19;1;0;30"},
        {"past_rated=1", "past_rated=2"},
        {"passed=18,1,0,30", "pass=18,1,0,30"},
        {"passed=18,1,0,30", "passed=18,1,0,30\r\npassed=40,1,0,30"},
        {"testing=16,1,0,30", "testing=16,1,0,30\r\npassed=15,1,0,30"},
        {"testing=16,1,0,30", "testing=16,1,0,30\r\ntesting=15,1,0,30"},
        {"\r\nend\r\n", "\r\nend\r\nend\r\n"},
        {"\r\nend\r\n", "\r\nend\r\n\r\n"},
        {"\r\nend\r\n", "\r\nend"},
        {"\r\nend\r\n", "\r\nEND\r\n"},
        {"version=1\r\n", "version=1\n"},
        {"version=1\r\n", "version=1\r\n\r\n"},
        {"version=1", "version=one"},
        {"version=1", "version="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reading(replaced(whole, c.from, c.to)), JournalReading::damaged) << c.to;
    // The added zero byte is part of the size handed to the parser and counts as text after the
    // end line.
    EXPECT_EQ(reading(whole + '\0'), JournalReading::damaged);
    // A byte-order mark makes the first line differ from the expected heading; the journal has no
    // allowance for one.
    EXPECT_EQ(reading(std::string("\xEF\xBB\xBF") + whole), JournalReading::damaged);
}

TEST(TuneJournalText, MoreStepsThanASearchTakesIsDamaged)
{
    TuneJournal j = fastest_journal();
    // With no testing line the step added below follows the other steps directly. Otherwise it
    // would be damaged for its position, and the count would go untested.
    j.under_test = false;
    j.step_count = TUNE_STEPS_MAX;
    for (int32_t i = 0; i < TUNE_STEPS_MAX; ++i)
        j.steps[i] = {{19, 1, 0, 30}, StepVerdict::passed};
    std::string text = formatted(j);
    // The text already holds TUNE_STEPS_MAX steps, so the one put in before the end line is the
    // first too many.
    EXPECT_EQ(reading(replaced(text, "end\r\n", "passed=19,1,0,30\r\nend\r\n")), JournalReading::damaged);
}

TEST(TuneJournalText, AnotherVersionIsToldApart)
{
    const std::string whole = FASTEST_TEXT;
    // Any of these numbers marks another version, lower or higher than 1. A version that is no
    // number, such as one or an empty value, counts as damaged in the cases above.
    for (const char* version : {"version=0", "version=2", "version=99999999"})
        EXPECT_EQ(reading(replaced(whole, "version=1", version)), JournalReading::other_version) << version;
    // Only the version line counts: another version's body may be anything.
    EXPECT_EQ(reading("# Halyx tuning journal\r\nversion=2\r\nsomething else\r\n"),
              JournalReading::other_version);
}

}  // namespace
