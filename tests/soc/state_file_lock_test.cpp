// A state file left locked by a process that died is attached again, also when the process that
// attaches it now has the dead one's id (ids are reused).
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>
#include "soc/soc_state.h"
#include "soc_test_support.h"

namespace {

const DWORD ATTACH_DEADLINE_MS = 10000;

TEST(StateFileLock, LockLeftUnderThisProcessIdIsTakenOverOnAttach)
{
    const std::wstring path = fresh_state_path();
    ASSERT_TRUE(soc_attach_path(path.c_str()));
    ASSERT_TRUE(soc_poke(SOC_CPUFRAC_ADDRESS, 0x15));
    soc_state()->lock = static_cast<LONG>(GetCurrentProcessId());
    soc_detach();

    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(done, nullptr);
    bool attached = false;
    std::thread attach([&] {
        attached = soc_attach_path(path.c_str());
        SetEvent(done);
    });
    if (WaitForSingleObject(done, ATTACH_DEADLINE_MS) != WAIT_OBJECT_0) {
        attach.detach();  // stuck in the lock; the process ends with it
        FAIL() << "attaching a file left locked under this process's id did not end within "
               << ATTACH_DEADLINE_MS << " ms";
    }
    attach.join();
    CloseHandle(done);
    EXPECT_TRUE(attached);
    EXPECT_EQ(peek(SOC_CPUFRAC_ADDRESS), 0x15) << "the chip kept its registers";
    soc_detach();
}

}  // namespace
