// The device manager and the device paths that the platform layer gives the desktop: the
// registrations it refuses, the files and handles it leaves to the desktop, and how a path rooted
// in the device's one file system lands on the device's drive.
#include "ce_api.h"

#include <gtest/gtest.h>
#include <string>
#include "driver/hwbridge_ioctl.h"
#include "soc/soc.h"
#include "soc_test_support.h"

namespace {

const DWORD READ_WRITE = GENERIC_READ | GENERIC_WRITE;

std::wstring bridge_dll()
{
    return binary_folder() + L"\\Hwbridge.dll";
}

// One refused registration: real_dll chooses between Hwbridge.dll and a path with no file, and
// error is the last error expected beside the null result.
struct RegistrationFailure {
    const char* what;
    const wchar_t* prefix;
    DWORD index;
    bool real_dll;
    DWORD error;
};

// The first row has a well-formed prefix and index, so only the missing DLL can be the reason; the
// later rows use the real DLL, so the fault lies in prefix or index.
const RegistrationFailure registration_failures[] = {
    {"missing DLL", L"HWB", 1, false, ERROR_MOD_NOT_FOUND},
    {"no entry points for the prefix", L"XYZ", 0, true, ERROR_PROC_NOT_FOUND},
    {"prefix of two letters", L"HW", 0, true, ERROR_INVALID_PARAMETER},
    {"prefix of four letters", L"HWBX", 0, true, ERROR_INVALID_PARAMETER},
    {"prefix with a digit", L"HW1", 0, true, ERROR_INVALID_PARAMETER},
    {"index 10", L"HWB", 10, true, ERROR_INVALID_PARAMETER},
};

TEST(DeviceManager, RefusedRegistrationsLeaveNoDevice)
{
    FreshChip chip;
    ASSERT_TRUE(chip.attached());
    std::wstring missing = binary_folder() + L"\\NoSuchDriver.dll";
    for (const RegistrationFailure& f : registration_failures) {
        // Cleared before each call, so that an error left by the row before cannot pass for this
        // one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(RegisterDevice(f.prefix, f.index, f.real_dll ? bridge_dll().c_str() : missing.c_str(), 0),
                  nullptr)
            << f.what;
        EXPECT_EQ(GetLastError(), f.error) << f.what;
    }
    // HWB1: and XYZ0: are the names the first two rows would have made; HWB0: is what the
    // four-letter prefix would give if it were cut to three.
    const wchar_t* names[] = {L"HWB1:", L"XYZ0:", L"HWB0:"};
    for (const wchar_t* name : names) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateFileW(name, READ_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
    EXPECT_EQ(RegisterDevice(L"HWB", 0, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(DeviceManager, OtherFilesAndHandlesReachTheDesktop)
{
    FreshChip chip;
    std::wstring path = chip.path() + L".txt";
    HANDLE file =
        CreateFileW(path.c_str(), READ_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    // A bridge code on a file is the desktop's business, not the driver's.
    uint8_t out[4] = {0xAA, 0, 0, 0};
    BridgeRequest request = {CPUFRAC_ADDRESS, 1, 0};
    DWORD returned = 0;
    EXPECT_FALSE(
        DeviceIoControl(file, IOCTL_BRIDGE_READ, &request, sizeof request, out, 4, &returned, nullptr));
    // The byte set before the call is unchanged, so no register value landed in it.
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_TRUE(CloseHandle(file));
    SetLastError(ERROR_SUCCESS);
    // Keep the two closes together: a handle opened between them could reuse the value, and this
    // one would then close it.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // INVALID_FILE_ATTRIBUTES has the directory bit set as well, so this check also fails if the
    // file is missing.
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(DevicePaths, RootedPathsLieOnTheDeviceDrive)
{
    // Only a single leading backslash gets the drive C: in front; drive paths, network paths and
    // relative names come back unchanged.
    const struct {
        const wchar_t* path;
        const wchar_t* desktop;
    } cases[] = {
        {L"\\Windows\\Hwbridge.dll", L"C:\\Windows\\Hwbridge.dll"},
        {L"\\", L"C:\\"},
        {L"Z:\\work\\Hwbridge.dll", L"Z:\\work\\Hwbridge.dll"},
        {L"\\\\server\\share\\x", L"\\\\server\\share\\x"},
        {L"Hwbridge.dll", L"Hwbridge.dll"},
    };
    for (const auto& c : cases) {
        wchar_t out[MAX_PATH];
        ASSERT_TRUE(ce_desktop_path(c.path, out, MAX_PATH));
        EXPECT_STREQ(out, c.desktop);
    }
    // The test runs in a folder of another drive: only the device's own folder answers.
    EXPECT_NE(GetFileAttributesW(L"\\Windows") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(DevicePaths, PathTooLongForTheBufferIsRefused)
{
    // MAX_PATH is 260, so rooted has 1 + 257 = 258 characters and takes 259 with its terminator;
    // with C: in front it would take 261.
    std::wstring rooted = L"\\" + std::wstring(MAX_PATH - 3, L'a');  // fits without the drive only
    wchar_t out[MAX_PATH];
    // Without its backslash the name is relative, gets no drive and fits.
    EXPECT_TRUE(ce_desktop_path(rooted.c_str() + 1, out, MAX_PATH));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ce_desktop_path(rooted.c_str(), out, MAX_PATH));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

}  // namespace
