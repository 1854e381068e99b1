// Start-up of the real program as a process: the usage box, the driver's installation and the
// exit codes, seen through the watcher as a user would see them.
#include <gtest/gtest.h>
#include "program.h"
#include "soc/soc.h"

namespace {

const wchar_t USAGE[] =
    L"Halyx.exe [profile] [/gui]\n\n  profile : name of profiles\\<profile>.ini\n"
    L"            applies it and exits (no window)\n  /gui    : keep the window open after applying\n"
    L"  /guard  : if the device then hangs, skip it next time\n"
    L"  /tune   : open the window with the tuning window over it\n  (none)  : just open the window\n";
const wchar_t INSTALLED_DRIVER[] = L"C:\\windows\\Hwbridge.dll";

void expect_box(const MessageBoxSeen& box, const wchar_t* caption, const wchar_t* icon, const wchar_t* text)
{
    EXPECT_STREQ(box.caption, caption);
    EXPECT_STREQ(box.icon, icon);
    EXPECT_STREQ(box.text, text);
}

// The step of the installation that failed, then start-up's box for the device that does not
// open; exit code 2.
void expect_driver_not_opened(const WatchResult& r, const wchar_t* install_message)
{
    EXPECT_EQ(r.exit_code, 2u);
    ASSERT_EQ(r.box_count, 2);
    expect_box(r.boxes[0], L"Error", L"error", install_message);
    expect_box(r.boxes[1], L"Error", L"error",
               L"Failed to load/open the Hwbridge driver.\nMake sure Hwbridge.dll is next to this exe.");
}

TEST(Startup, HelpShowsTheUsageAndEndsWithZero)
{
    DeployedProgram program;
    WatchResult r = program.run(L"/?");
    EXPECT_EQ(r.exit_code, 0u);
    ASSERT_EQ(r.box_count, 1);
    expect_box(r.boxes[0], L"VireoSPDSET", L"information", USAGE);
    // Nothing else happens on this path: no profiles folder, no hardware touched.
    EXPECT_EQ(GetFileAttributesW(program.path(L"profiles").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(program.path(L"soc.state").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Startup, UnknownSwitchShowsTheUsageAndEndsWithOne)
{
    DeployedProgram program;
    for (const wchar_t* arguments : {L"/bogus", L"/? --nope", L"one two", L"/", L"fast /guard /tune"}) {
        WatchResult r = program.run(arguments);
        EXPECT_EQ(r.exit_code, 1u) << narrow(arguments);
        ASSERT_EQ(r.box_count, 1) << narrow(arguments);
        expect_box(r.boxes[0], L"VireoSPDSET", L"information", USAGE);
    }
}

TEST(Startup, MissingDriverIsReportedTwiceAndEndsWithTwo)
{
    DeployedProgram program(false);
    DeleteFileW(INSTALLED_DRIVER);
    WatchResult r = program.run(L"");
    expect_driver_not_opened(r, L"Failed to copy Hwbridge.dll to \\Windows.");
    // The folder for profiles is made before the driver is tried.
    EXPECT_NE(GetFileAttributesW(program.path(L"profiles").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Startup, SecondStartFindsTheDeviceRegistered)
{
    DeployedProgram program;
    WatchResult first = program.run_window(L"");
    EXPECT_EQ(first.exit_code, 0u);
    EXPECT_EQ(first.box_count, 0);
    const std::string driver = read_whole_file(build_folder() + L"\\Hwbridge.dll");
    ASSERT_EQ(read_whole_file(INSTALLED_DRIVER), driver);

    // Were the driver copied or registered again, this stand-in would replace the real one.
    program.write_file(L"Hwbridge.dll", "not a driver");
    WatchResult second = program.run_window(L"/gui");
    EXPECT_EQ(second.exit_code, 0u);
    EXPECT_EQ(second.box_count, 0);
    EXPECT_EQ(read_whole_file(INSTALLED_DRIVER), driver);
}

// Puts the real driver at the installed copy's place and holds it open without sharing, as a
// copy in use would be: it can neither be copied over nor loaded.
class HeldInstalledDriver {
public:
    HeldInstalledDriver()
    {
        EXPECT_TRUE(CopyFileW((build_folder() + L"\\Hwbridge.dll").c_str(), INSTALLED_DRIVER, FALSE));
        handle_ = CreateFileW(INSTALLED_DRIVER, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    ~HeldInstalledDriver() { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

TEST(Startup, DriverIsRegisteredByItsBareNameWhenTheInstalledCopyFails)
{
    DeployedProgram program;
    {
        HeldInstalledDriver held;
        WatchResult r = program.run_window(L"");
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.box_count, 0);
    }
    // "Hwbridge.dll" is found beside the program.
    ASSERT_TRUE(program.attach_chip());
    SocDevice device;
    ASSERT_TRUE(soc_device_find(L"HWB", 0, &device));
    EXPECT_EQ(lstrcmpiW(device.dll, program.path(L"Hwbridge.dll").c_str()), 0) << narrow(device.dll);
}

TEST(Startup, DriverThatCannotBeRegisteredEndsWithTwo)
{
    DeployedProgram program(false);
    HeldInstalledDriver held;
    WatchResult r = program.run(L"");
    expect_driver_not_opened(r, L"Failed to register Hwbridge driver.");
}

TEST(Startup, FolderTooLongForTheDriverPathIsRefused)
{
    // The program's own path still fits a path buffer, "\\Hwbridge.dll" after its folder does not.
    const size_t folder_length = MAX_PATH - 12;
    DeployedProgram program(true, folder_length);
    ASSERT_EQ(program.path(L"").size(), folder_length + 1);
    DeleteFileW(INSTALLED_DRIVER);
    WatchResult r = program.run(L"");
    expect_driver_not_opened(r, L"Failed to copy Hwbridge.dll to \\Windows.");

    // With a driver installed by an earlier run the program goes on with it; the profile's path
    // does not fit either, so the profile cannot be found.
    ASSERT_TRUE(CopyFileW((build_folder() + L"\\Hwbridge.dll").c_str(), INSTALLED_DRIVER, FALSE));
    r = program.run(L"fast");
    EXPECT_EQ(r.exit_code, 3u);
    ASSERT_EQ(r.box_count, 1);
    EXPECT_STREQ(r.boxes[0].text, L"Cannot load profile \"fast\".\nProfile file not found.");
}

}  // namespace
