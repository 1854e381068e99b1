// The one-window claim within one process: threads stand in for starts of the program, each
// taking the claim before it opens a main window, as app_main does.
#include <gtest/gtest.h>
#include <memory>
#include "stand_in_window.h"
#include "app/single_window.h"

namespace {

const DWORD SETTLE_MS = 10000;

TEST(WindowClaim, FreeWhenNoWindowIsOpen)
{
    EXPECT_TRUE(claim_main_window());
    release_main_window();
    EXPECT_TRUE(claim_main_window());
    release_main_window();
}

TEST(WindowClaim, OpenWindowIsBroughtToTheFront)
{
    // A window without the claim behind it: the rule looks for the window, not only the claim.
    StandInWindow open(false);
    ASSERT_TRUE(open.settle(SETTLE_MS));
    ASSERT_TRUE(open.step_back(SETTLE_MS));
    EXPECT_FALSE(claim_main_window());
    EXPECT_TRUE(open.wait_activated(SETTLE_MS));
}

TEST(WindowClaim, OfTwoStartsAtTheSameMomentOneOpensAWindow)
{
    for (int round = 0; round < 5; ++round) {
        std::unique_ptr<StandInWindow> a(new StandInWindow(true)), b(new StandInWindow(true));
        ASSERT_TRUE(a->settle(SETTLE_MS));
        ASSERT_TRUE(b->settle(SETTLE_MS));
        EXPECT_NE(a->opened(), b->opened()) << "round " << round;
        // The window closes with its owner, and the claim is free again.
        a.reset();
        b.reset();
        EXPECT_TRUE(claim_main_window());
        release_main_window();
    }
}

TEST(WindowClaim, HolderThatEndedLeavesTheClaimFree)
{
    bool held = false;
    std::thread holder([&] { held = claim_main_window(); });  // ends without releasing
    holder.join();
    ASSERT_TRUE(held);
    DWORD start = GetTickCount();
    EXPECT_TRUE(claim_main_window());
    EXPECT_LT(GetTickCount() - start, WINDOW_CLAIM_WAIT_MS);
    release_main_window();
}

TEST(WindowClaim, HolderWithoutAWindowDoesNotKeepTheWindowShut)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE claimed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        claim_main_window();
        SetEvent(claimed);
        WaitForSingleObject(done, INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(claimed, SETTLE_MS), WAIT_OBJECT_0);
    DWORD start = GetTickCount();
    EXPECT_TRUE(claim_main_window());
    EXPECT_GE(GetTickCount() - start, WINDOW_CLAIM_WAIT_MS);
    SetEvent(done);
    holder.join();
    CloseHandle(done);
    CloseHandle(claimed);
}

}  // namespace
