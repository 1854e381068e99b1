// The activity log: the line of every kind of event, its date and time, UTF-8 text, the
// bound with its rotation, and a log that cannot be written.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "log_lines.h"
#include "scratch_folder.h"
#include "records/activity_log.h"

namespace {

// The two differ only in their first field, which divides the clock: 540.0 * 16 = 8640, and 8640 /
// 19 = 454.7, the figures in the expected lines.
const ClockSettings FAST = {16, 1, 0, 30};
const ClockSettings DEFAULTS = {19, 1, 0, 30};

// Points the global activity_log_path at halyx.log in a scratch folder for the length of one test.
// TearDown empties the path again, so that nothing logged later goes to that folder.
class ActivityLog : public ::testing::Test {
protected:
    void SetUp() override { lstrcpyW(activity_log_path, path(L"halyx.log").c_str()); }
    void TearDown() override { activity_log_path[0] = 0; }
    std::wstring path(const wchar_t* name) const { return folder_.path(name); }
    std::string log() const { return folder_.read(L"halyx.log"); }
    std::string old_log() const { return folder_.read(L"halyx.log.old"); }
    void write(const wchar_t* name, const std::string& bytes) const { folder_.write(name, bytes); }

    // gtest builds a new fixture object for each test, so no two tests share this member.
    ScratchFolder folder_ {L"halyx-log-"};
};

// One logging call, held back until the loop runs it, and the text it must write, without the date
// and time that change from run to run.
struct Event {
    std::function<bool()> log;
    const char* line;
};

// All calls write to the same log, and the whole list is compared at the end, so a missing, extra
// or misplaced line fails as well as a wrong one.
TEST_F(ActivityLog, EveryKindOfEventHasItsLine)
{
    // The line break in this message must come out as a single space, since an event takes one
    // line.
    const wchar_t* load_failed = L"Cannot load profile \"nosuch\".\nProfile file not found.";
    const wchar_t* skipped =
        L"The last start-up apply of \"fast\" did not finish, so it was skipped. Open Halyx "
        L"to apply a profile again.";
    // Null arguments are cases of their own: without settings the line says that nothing was read
    // back, or that the clock was not read, and without a message its last part is left out.
    // APPLY_CONTINUES stands in place of an exit code and gives a wording that depends on the
    // guarded flag.
    const std::vector<Event> events = {
        {[] { return log_startup_apply(L"fast", false, 0, &FAST, nullptr); },
         "Start-up apply of \"fast\": exit 0; read back 540.0 MHz, 1.550 V"},
        {[&] { return log_startup_apply(L"nosuch", false, 3, nullptr, load_failed); },
         "Start-up apply of \"nosuch\": exit 3; nothing read back; Cannot load profile \"nosuch\". Profile "
         "file "
         "not found."},
        {[] { return log_startup_apply(L"fast", false, 4, &DEFAULTS, L"Failed."); },
         "Start-up apply of \"fast\": exit 4; read back 454.7 MHz, 1.550 V; Failed."},
        {[] { return log_startup_apply(L"fast", false, APPLY_CONTINUES, &FAST, nullptr); },
         "Start-up apply of \"fast\": applied, on to the window; read back 540.0 MHz, 1.550 V"},
        {[] { return log_startup_apply(L"fast", true, APPLY_CONTINUES, &FAST, nullptr); },
         "Guarded start-up apply of \"fast\": applied, the soak begins; read back 540.0 MHz, 1.550 V"},
        {[] { return log_guard_soak_over(L"fast", true); },
         "Guarded start-up apply of \"fast\": exit 0; the device ran through the soak, marker removed"},
        {[] { return log_guard_soak_over(L"fast", false); },
         "Guarded start-up apply of \"fast\": exit 0; the device ran through the soak, but the marker could "
         "not "
         "be removed"},
        {[&] { return log_startup_apply(L"fast", true, 5, nullptr, skipped); },
         "Guarded start-up apply of \"fast\": exit 5; nothing read back; The last start-up apply of \"fast\" "
         "did "
         "not finish, so it was skipped. Open Halyx to apply a profile again."},
        {[] { return log_guard_cleared(L"fast"); },
         "Window opened after the unfinished start-up apply of \"fast\"; marker removed"},
        {[] { return log_window_action(WindowAction::apply, L"Applied.", &FAST); },
         "Apply in the window: read back 540.0 MHz, 1.550 V; Applied."},
        {[] {
             return log_window_action(WindowAction::apply, L"Failed to write one or more registers.",
                                      nullptr);
         },
         "Apply in the window: nothing read back; Failed to write one or more registers."},
        {[] { return log_window_action(WindowAction::defaults, L"Factory defaults applied.", &DEFAULTS); },
         "Default in the window: read back 454.7 MHz, 1.550 V; Factory defaults applied."},
        {[] {
             // The last field is 10 below that of FAST and the voltage 0.250 V lower, 1.300 V
             // against 1.550 V: 0.025 V a step.
             return log_profile_saved(L"fast", {33, 48, 1, 20});
         },
         "Saved profile \"fast\": 196.4 MHz, 1.300 V"},
        {[] { return log_benchmark(true, 1234, true, &DEFAULTS); },
         "Benchmark: 1234 ms, digest correct; at the start 454.7 MHz, 1.550 V"},
        {[] { return log_benchmark(true, 99, false, nullptr); },
         "Benchmark: 99 ms, SHA-256 MISMATCH; clock at the start not read"},
        {[] { return log_benchmark(false, 0, false, &FAST); },
         "Benchmark: Mantis_Compute failed; at the start 540.0 MHz, 1.550 V"},
    };
    std::vector<std::string> expected;
    for (const Event& e : events) {
        // EXPECT rather than ASSERT: after a failed call the others still run, and the message
        // names the line concerned.
        EXPECT_TRUE(e.log()) << e.line;
        expected.push_back(e.line);
    }
    EXPECT_EQ(log_events(log()), expected);
}

TEST_F(ActivityLog, LinesCarryTheLocalDateAndTime)
{
    SYSTEMTIME before, after, stamped;
    GetLocalTime(&before);
    ASSERT_TRUE(log_guard_cleared(L"fast"));
    GetLocalTime(&after);
    ASSERT_TRUE(log_line_time(log(), &stamped));
    FILETIME b, a, s;
    // FILETIME gives counts that can be compared. The conversion takes its input as UTC, but all
    // three times are local, so their order and distances hold.
    SystemTimeToFileTime(&before, &b);
    SystemTimeToFileTime(&after, &a);
    SystemTimeToFileTime(&stamped, &s);
    const ULONGLONG second = 10000000;  // in 100 ns
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    auto value = [](const FILETIME& t) { return ((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime; };
    // The stamp has whole seconds: it lies within the second before the call and the call's end.
    EXPECT_GE(value(s) + second, value(b));
    // Dropping the fraction only moves the stamp back, so this side needs no allowance. A call
    // from 12:00:05.700 to 12:00:05.900 is stamped 12:00:05.000: before the end, and 0.7 s before
    // the start, which the second added above covers.
    EXPECT_LE(value(s), value(a));
}

TEST_F(ActivityLog, TextsBecomeOneLineOfUtf8)
{
    // Names that differ only beyond ASCII stay apart: every letter is written as UTF-8.
    const struct {
        const wchar_t* name;
        // A hex escape takes in every hex digit that follows, so the literal is split before BERK:
        // unsplit, the B and E would join the escape.
        const char* written;
    } names[] = {
        {L"caf\u00e9 \u20ac", "caf\xC3\xA9 \xE2\x82\xAC"},
        {L"\u65e5\u672c\u8a9e", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {L"\u20acuro", "\xE2\x82\xAC"
                       "uro"},
        {L"\u00dcBERK\u00d6STLICH", "\xC3\x9C"
                                    "BERK"
                                    "\xC3\x96"
                                    "STLICH"},
        {L"\U0001F680 ship", "\xF0\x9F\x9A\x80 ship"},    // a pair of surrogates is one letter
        {L"lone \xD800 high", "lone \xEF\xBF\xBD high"},  // a unit that is no letter
        {L"lone \xDC00 low", "lone \xEF\xBF\xBD low"},
    };
    for (const auto& n : names)
        ASSERT_TRUE(log_profile_saved(n.name, FAST));
    // Each control character becomes one space, so the pair \r\n leaves two between "second" and
    // "third" in the line expected below.
    ASSERT_TRUE(log_startup_apply(L"fast", false, 3, nullptr, L"first\nsecond\r\nthird\tend"));
    // An over-long text is cut, and the line still ends where it should.
    ASSERT_TRUE(log_startup_apply(L"fast", false, 3, nullptr, std::wstring(1000, L'x').c_str()));
    // A short line after the cut one: it is found as an event of its own only if the cut line kept
    // its line end.
    ASSERT_TRUE(log_guard_cleared(L"next"));
    std::vector<std::string> events = log_events(log());
    ASSERT_EQ(events.size(), 3u + sizeof names / sizeof names[0]);
    size_t i = 0;
    for (const auto& n : names)
        EXPECT_EQ(events[i++], std::string("Saved profile \"") + n.written + "\": 540.0 MHz, 1.550 V");
    EXPECT_EQ(events[i++], "Start-up apply of \"fast\": exit 3; nothing read back; first second  third end");
    // log_events gives the text without its stamp and line end; with those 20 and 2 bytes added
    // back, the cut line fills the limit exactly.
    EXPECT_EQ(events[i++].size() + 20 + 2, ACTIVITY_LINE_MAX);
    EXPECT_EQ(events[i++], "Window opened after the unfinished start-up apply of \"next\"; marker removed");
}

TEST_F(ActivityLog, ALetterIsNeverCutAtTheEndOfALongLine)
{
    // Three-byte letters after a prefix that leaves one or two bytes of room: the letter that no
    // longer fits is left out whole.
    const std::string prefix = "Saved profile \"";
    // The euro sign takes three bytes: with 1 or 2 bytes of room none is written, with 3 the first
    // one is and the second is left out.
    for (size_t room = 1; room <= 3; ++room) {
        // Each round starts without a log, so that it finds exactly one event.
        DeleteFileW(path(L"halyx.log").c_str());
        // What the limit leaves after the line end, the stamp, the prefix and the room: after this
        // many letters "a", exactly `room` bytes are free.
        const size_t ascii = ACTIVITY_LINE_MAX - 2 - 20 - prefix.size() - room;
        std::wstring name = std::wstring(ascii, L'a') + L"\u20ac\u20ac";
        ASSERT_TRUE(log_profile_saved(name.c_str(), FAST));
        std::vector<std::string> events = log_events(log());
        ASSERT_EQ(events.size(), 1u);
        // The text ends at the first letter that does not fit. The closing quote, a single byte,
        // is not moved up into the free room, so it is missing here in all three rounds.
        std::string expected = prefix + std::string(ascii, 'a') + (room == 3 ? "\xE2\x82\xAC" : "");
        EXPECT_EQ(events[0], expected) << room << " bytes of room";
    }
}

TEST_F(ActivityLog, FullLogBecomesTheOldOneAndANewOneStarts)
{
    // The length of one line, learnt from the log itself.
    ASSERT_TRUE(log_guard_cleared(L"fast"));
    // The whole file, stamp and line end included, since the limit counts those bytes too. The
    // next call logs the same name and so writes a line of the same length.
    const std::string line = log();
    DeleteFileW(path(L"halyx.log").c_str());

    // A line that just fits stays in the log; the next one no longer fits.
    const std::string filler(ACTIVITY_LOG_LIMIT - line.size(), '#');
    write(L"halyx.log", filler);
    ASSERT_TRUE(log_guard_cleared(L"fast"));
    // The limit itself is allowed: filler and line together reach it exactly, and no old log has
    // appeared yet.
    EXPECT_EQ(log().size(), ACTIVITY_LOG_LIMIT);
    EXPECT_EQ(GetFileAttributesW(path(L"halyx.log.old").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(log_guard_cleared(L"next"));
    // The full log moves as a whole, and the line that did not fit opens the new one instead of
    // being split or lost.
    EXPECT_EQ(old_log().size(), ACTIVITY_LOG_LIMIT);
    EXPECT_EQ(old_log().substr(0, filler.size()), filler);
    EXPECT_EQ(log_events(log()),
              std::vector<std::string> {
                  "Window opened after the unfinished start-up apply of \"next\"; marker removed"});

    // The next rotation replaces the older file.
    write(L"halyx.log", std::string(ACTIVITY_LOG_LIMIT, 'B'));
    // The log is already at its limit, so a line of any length brings on the rotation.
    ASSERT_TRUE(log_guard_cleared(L"again"));
    EXPECT_EQ(old_log(), std::string(ACTIVITY_LOG_LIMIT, 'B'));
    EXPECT_EQ(log_events(log()).size(), 1u);
}

TEST_F(ActivityLog, LogThatCannotBeMovedAsideStartsAfresh)
{
    // Where the old log cannot go, the log is emptied rather than left to grow.
    ASSERT_TRUE(CreateDirectoryW(path(L"halyx.log.old").c_str(), nullptr));
    write(L"halyx.log", std::string(ACTIVITY_LOG_LIMIT, 'B'));
    ASSERT_TRUE(log_guard_cleared(L"fast"));
    EXPECT_EQ(log_events(log()).size(), 1u);
    EXPECT_TRUE(GetFileAttributesW(path(L"halyx.log.old").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(ActivityLog, LogThatCannotBeOpenedIsReportedAndLeftAlone)
{
    // A folder in the log's place cannot be opened as a file for writing, so each call has to
    // return false.
    ASSERT_TRUE(CreateDirectoryW(path(L"halyx.log").c_str(), nullptr));
    EXPECT_FALSE(log_startup_apply(L"fast", false, 0, &FAST, nullptr));
    EXPECT_FALSE(log_benchmark(true, 1, true, &FAST));
    EXPECT_TRUE(GetFileAttributesW(path(L"halyx.log").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // A log that fails to open is not taken for a full one: nothing was moved aside.
    EXPECT_EQ(GetFileAttributesW(path(L"halyx.log.old").c_str()), INVALID_FILE_ATTRIBUTES);

    // With the path emptied, as TearDown leaves it, logging reports failure too.
    activity_log_path[0] = 0;
    EXPECT_FALSE(log_guard_cleared(L"fast"));
}

// Two threads append to one log. Their lines may mix in any order, but none may be lost or broken
// up by the other's.
TEST_F(ActivityLog, WritersAtTheSameMomentTakeTurns)
{
    // Both writers' 300 lines have to fit within ACTIVITY_LOG_LIMIT: a rotation would take some
    // out of halyx.log, the only file counted below.
    const int per_writer = 150;
    auto writer = [](const wchar_t* profile) {
        for (int i = 0; i < per_writer; ++i)
            log_profile_saved(profile, FAST);
    };
    std::thread a(writer, L"a"), b(writer, L"b");
    // Both threads must be over before the log is read, or lines still to come would be missing
    // from the counts.
    a.join();
    b.join();
    int from_a = 0, from_b = 0;
    for (const std::string& e : log_events(log())) {
        // Each comparison adds 0 or 1. Only a complete line matches, so one with the other
        // writer's bytes in it counts for neither and leaves a total short.
        from_a += e == "Saved profile \"a\": 540.0 MHz, 1.550 V";
        from_b += e == "Saved profile \"b\": 540.0 MHz, 1.550 V";
    }
    EXPECT_EQ(from_a, per_writer);
    EXPECT_EQ(from_b, per_writer);
}

}  // namespace
