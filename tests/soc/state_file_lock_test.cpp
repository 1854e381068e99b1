// The lock inside the state file names its holder by process id and start time.  A waiter takes
// it over from a holder that has ended, also when the holder's id now belongs to another live
// process or to the waiter itself (Wine gives the first process after a server start the same id
// every time), and waits for a holder that still runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>
#include "soc/soc_state.h"
#include "soc_test_support.h"

namespace {

const DWORD TAKE_OVER_DEADLINE_MS = 10000;
// How long a write must stay blocked behind a live holder: many of the waiter's looks at it.
const DWORD HELD_FOR_MS = 500;

// A process of this program that exists but does not run: it keeps its id and start time for
// as long as the test wants.
class IdleProcess {
public:
    IdleProcess()
    {
        std::wstring line = L"\"" + binary_folder() + L"\\state_file_lock_test.exe\" --gtest_list_tests";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                  nullptr, &startup, &process_) != 0;
    }
    ~IdleProcess() { end(); }
    bool started() const { return started_; }
    DWORD id() const { return process_.dwProcessId; }
    uint64_t start_time() const
    {
        uint64_t start = 0;
        EXPECT_TRUE(soc_process_start(process_.hProcess, &start));
        return start;
    }
    void end()
    {
        if (!started_)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        started_ = false;
    }

private:
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

uint64_t own_start_time()
{
    uint64_t start = 0;
    EXPECT_TRUE(soc_process_start(GetCurrentProcess(), &start));
    return start;
}

// A register write on a thread of its own, which the test can wait for with a deadline.
class Writer {
public:
    Writer() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this] {
            written_ = soc_write(CPUFRAC_ADDRESS, 0x15);
            SetEvent(done_);
        });
    }
    ~Writer()
    {
        if (finished(TAKE_OVER_DEADLINE_MS)) {
            thread_.join();
        } else {
            thread_.detach();  // stuck in the lock; the process ends with it
        }
        CloseHandle(done_);
    }
    bool finished(DWORD within_ms) { return WaitForSingleObject(done_, within_ms) == WAIT_OBJECT_0; }
    bool written() const { return written_; }

private:
    HANDLE done_;
    bool written_ = false;
    std::thread thread_;
};

class StateFileLock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(chip_.attached()); }
    void lock_as(uint32_t process_id, uint64_t start_time)
    {
        soc_state()->lock = soc_lock_word(process_id, start_time);
    }
    FreshChip chip_;
};

TEST_F(StateFileLock, LockOfAHolderThatHasEndedIsTakenOver)
{
    IdleProcess ended;
    ASSERT_TRUE(ended.started());
    const DWORD ended_id = ended.id();
    const uint64_t ended_start = ended.start_time();
    ended.end();
    IdleProcess idle;
    ASSERT_TRUE(idle.started());
    const struct {
        const char* holder;
        uint32_t id;
        uint64_t start_time;
    } holders[] = {
        {"a process that ended", ended_id, ended_start},
        {"an earlier process of this one's id", GetCurrentProcessId(), own_start_time() - 1},
        {"an earlier process of a live one's id", idle.id(), idle.start_time() + 1},
    };
    for (const auto& h : holders) {
        lock_as(h.id, h.start_time);
        Writer writer;
        ASSERT_TRUE(writer.finished(TAKE_OVER_DEADLINE_MS))
            << "a lock left by " << h.holder << " was not taken over within " << TAKE_OVER_DEADLINE_MS
            << " ms";
        EXPECT_TRUE(writer.written()) << h.holder;
        EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x15) << h.holder;
        EXPECT_EQ(soc_state()->lock, 0) << h.holder << ": the lock is free again";
    }
}

TEST_F(StateFileLock, LockOfALiveHolderIsWaitedForUntilItEnds)
{
    IdleProcess holder;
    ASSERT_TRUE(holder.started());
    lock_as(holder.id(), holder.start_time());
    Writer writer;
    EXPECT_FALSE(writer.finished(HELD_FOR_MS)) << "the write went past the lock of a live holder";
    holder.end();
    ASSERT_TRUE(writer.finished(TAKE_OVER_DEADLINE_MS))
        << "the lock of a holder that ended was not taken over within " << TAKE_OVER_DEADLINE_MS << " ms";
    EXPECT_TRUE(writer.written());
}

TEST_F(StateFileLock, FileLeftLockedUnderThisProcessIdIsAttachedAgain)
{
    ASSERT_TRUE(soc_poke(CPUFRAC_ADDRESS, 0x15));
    lock_as(GetCurrentProcessId(), own_start_time() - 1);
    soc_detach();
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(done, nullptr);
    bool attached = false;
    std::thread attach([&] {
        attached = soc_attach_path(chip_.path().c_str());
        SetEvent(done);
    });
    if (WaitForSingleObject(done, TAKE_OVER_DEADLINE_MS) != WAIT_OBJECT_0) {
        attach.detach();  // stuck in the lock; the process ends with it
        FAIL() << "attaching a file left locked under this process's id did not end within "
               << TAKE_OVER_DEADLINE_MS << " ms";
    }
    attach.join();
    CloseHandle(done);
    EXPECT_TRUE(attached);
    EXPECT_EQ(peek(CPUFRAC_ADDRESS), 0x15) << "the chip kept its registers";
}

}  // namespace
