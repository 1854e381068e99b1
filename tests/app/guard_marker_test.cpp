// The guard marker: written and read back with its profile name, removed, and taken by the
// window's start, which logs that the next guarded start-up apply runs again.
#include <gtest/gtest.h>
#include <string>
#include "log_lines.h"
#include "scratch_folder.h"
#include "records/activity_log.h"
#include "records/guard.h"
#include "profiles/profile_name.h"

namespace {

class GuardMarker : public ::testing::Test {
protected:
    void SetUp() override
    {
        lstrcpyW(guard_marker_path, path(L"halyx.guard").c_str());
        lstrcpyW(activity_log_path, path(L"halyx.log").c_str());
    }
    void TearDown() override
    {
        guard_marker_path[0] = 0;
        activity_log_path[0] = 0;
    }
    std::wstring path(const wchar_t* name) const { return folder_.path(name); }

    ScratchFolder folder_ {L"halyx-guard-"};
};

TEST_F(GuardMarker, HoldsTheProfileNameUntilRemoved)
{
    wchar_t name[PROFILE_NAME_UNITS];
    EXPECT_FALSE(guard_marker_present(name));
    EXPECT_STREQ(name, L"");

    // Any name the profiles allow comes back exactly, the longest and one beyond ASCII too.
    const std::wstring longest = L"\u00c9t\u00e9 " + std::wstring(PROFILE_NAME_MAX - 4, L'z');
    for (const std::wstring& profile : {std::wstring(L"fast"), longest}) {
        ASSERT_TRUE(write_guard_marker(profile.c_str()));
        ASSERT_TRUE(guard_marker_present(name));
        EXPECT_EQ(std::wstring(name), profile);
    }
    EXPECT_TRUE(remove_guard_marker());
    EXPECT_FALSE(guard_marker_present(name));
    EXPECT_TRUE(remove_guard_marker());  // nothing left to remove is no failure
}

TEST_F(GuardMarker, MarkerWithoutAReadableNameStillCounts)
{
    wchar_t name[PROFILE_NAME_UNITS];
    for (const std::string& bytes : {std::string(), std::string("\x01\x00", 2), std::string("*\0?\0", 4)}) {
        folder_.write(L"halyx.guard", bytes);
        EXPECT_TRUE(guard_marker_present(name));
        EXPECT_STREQ(name, L"");
    }
}

TEST_F(GuardMarker, MarkerThatCannotBeWrittenIsReported)
{
    lstrcpyW(guard_marker_path, path(L"missing\\halyx.guard").c_str());
    EXPECT_FALSE(write_guard_marker(L"fast"));
    guard_marker_path[0] = 0;
    EXPECT_FALSE(write_guard_marker(L"fast"));
}

TEST_F(GuardMarker, WindowTakesTheMarkerAndLogsIt)
{
    wchar_t name[PROFILE_NAME_UNITS] = L"junk";
    EXPECT_FALSE(take_guard_marker(name));
    EXPECT_STREQ(name, L"");

    ASSERT_TRUE(write_guard_marker(L"fast"));
    EXPECT_TRUE(take_guard_marker(name));
    EXPECT_STREQ(name, L"fast");
    EXPECT_FALSE(guard_marker_present(name));
    EXPECT_EQ(log_events(folder_.read(L"halyx.log")),
              std::vector<std::string> {
                  "Window opened after the unfinished start-up apply of \"fast\"; marker removed"});
}

TEST_F(GuardMarker, MarkerThatCannotBeRemovedIsNotTaken)
{
    // A folder of the marker's name blocks every guarded apply; the window cannot clear it either
    // and must not claim to have.
    ASSERT_TRUE(CreateDirectoryW(guard_marker_path, nullptr));
    wchar_t name[PROFILE_NAME_UNITS];
    EXPECT_TRUE(guard_marker_present(name));
    EXPECT_FALSE(remove_guard_marker());
    EXPECT_FALSE(take_guard_marker(name));
    EXPECT_EQ(GetFileAttributesW(path(L"halyx.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
