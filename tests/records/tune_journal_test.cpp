// The tuning journal's file: written whole and read back, replaced so that an interruption at
// any moment leaves a complete journal, removed, and set aside when it cannot be trusted.
#include <gtest/gtest.h>
#include <string>
#include "records/tune_journal.h"
#include "scratch_folder.h"

namespace {

class TuneJournalFile : public ::testing::Test {
protected:
    void SetUp() override { lstrcpyW(tune_journal_path, path(L"halyx.tune").c_str()); }
    void TearDown() override { tune_journal_path[0] = 0; }
    std::wstring path(const wchar_t* name) const { return folder_.path(name); }
    bool exists(const wchar_t* name) const
    {
        return GetFileAttributesW(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    static TuneJournal journal(int32_t steps)
    {
        TuneJournal j = {};
        j.kind = TuneKind::lowest_voltage;
        j.start = {16, 1, 0, 30};
        j.vddd_trg = 30;
        j.step_ms = 20000;
        j.step_count = steps;
        for (int32_t i = 0; i < steps; ++i)
            j.steps[i] = {{16, 1, 0, 30 - i}, StepVerdict::passed};
        j.under_test = true;
        j.testing = {16, 1, 0, 30 - steps};
        return j;
    }
    static std::string text(const TuneJournal& j)
    {
        char bytes[TUNE_JOURNAL_BYTES_MAX];
        return std::string(bytes, format_tune_journal(j, bytes));
    }
    // The number of steps of the journal read, -1 when none is sound.
    static int32_t steps_read()
    {
        TuneJournal j;
        return read_tune_journal(&j) == JournalFound::sound ? j.step_count : -1;
    }

    ScratchFolder folder_ {L"halyx-journal-"};
};

TEST_F(TuneJournalFile, IsWrittenWholeAndReadBack)
{
    TuneJournal read;
    EXPECT_EQ(read_tune_journal(&read), JournalFound::none);
    for (int32_t steps : {0, 1, 2}) {
        ASSERT_TRUE(write_tune_journal(journal(steps)));
        EXPECT_EQ(folder_.read(L"halyx.tune"), text(journal(steps)));
        EXPECT_EQ(steps_read(), steps);
    }
    // Nothing is left beside it.
    EXPECT_FALSE(exists(L"halyx.tune.new"));
    EXPECT_FALSE(exists(L"halyx.tune.old"));
    EXPECT_TRUE(remove_tune_journal());
    EXPECT_FALSE(exists(L"halyx.tune"));
    EXPECT_EQ(read_tune_journal(&read), JournalFound::none);
    EXPECT_TRUE(remove_tune_journal());  // nothing left to remove is no failure
}

// What a replacement stopped at each of its steps leaves, and the journal read afterwards: never
// a cut one, and the new one once it was complete.
TEST_F(TuneJournalFile, AnInterruptedReplacementLeavesACompleteJournal)
{
    const std::string one = text(journal(1)), two = text(journal(2));
    const struct {
        const char* when;
        const char* journal;  // the files left: null for none
        const char* fresh;
        const char* old;
        int32_t steps;
    } cases[] = {
        {"while the new one is written", one.c_str(), "# Halyx tuning jou", nullptr, 1},
        {"after the journal stepped aside", nullptr, two.c_str(), one.c_str(), 2},
        {"after the new one took its place", two.c_str(), nullptr, one.c_str(), 2},
        {"while the first journal is written", nullptr, "# Halyx tun", nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        remove_tune_journal();
        if (c.journal)
            folder_.write(L"halyx.tune", c.journal);
        if (c.fresh)
            folder_.write(L"halyx.tune.new", c.fresh);
        if (c.old)
            folder_.write(L"halyx.tune.old", c.old);
        EXPECT_EQ(steps_read(), c.steps);
        EXPECT_FALSE(exists(L"halyx.tune.new"));
        EXPECT_FALSE(exists(L"halyx.tune.old"));
    }
}

TEST_F(TuneJournalFile, AJournalThatCannotBeTrustedIsSetAside)
{
    std::string too_long = text(journal(1));
    too_long.insert(too_long.size() - 5, TUNE_JOURNAL_BYTES_MAX, '#');
    const struct {
        const char* name;
        std::string bytes;
        JournalFound found;
    } cases[] = {
        {"cut short", text(journal(2)).substr(0, 40), JournalFound::damaged},
        {"empty", "", JournalFound::damaged},
        {"too long", too_long, JournalFound::damaged},
        {"of another version", "# Halyx tuning journal\r\nversion=2\r\n", JournalFound::other_version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write(L"halyx.tune", c.bytes);
        TuneJournal read;
        EXPECT_EQ(read_tune_journal(&read), c.found);
        EXPECT_TRUE(set_aside_tune_journal());
        EXPECT_EQ(read_tune_journal(&read), JournalFound::none);
        // The last one set aside replaces the one before.
        EXPECT_EQ(folder_.read(L"halyx.tune.bad"), c.bytes);
    }
}

TEST_F(TuneJournalFile, AJournalThatCannotBeWrittenIsReported)
{
    lstrcpyW(tune_journal_path, path(L"missing\\halyx.tune").c_str());
    EXPECT_FALSE(write_tune_journal(journal(1)));
    tune_journal_path[0] = 0;
    EXPECT_FALSE(write_tune_journal(journal(1)));
    TuneJournal read;
    EXPECT_EQ(read_tune_journal(&read), JournalFound::none);
}

}  // namespace
