// One chip per device, also when its state file goes: a process that maps the file notices at
// its next access that the path names another file, or none, and goes on with the chip the path
// names now, as after a reboot.  Each test with two real processes on a device of its own.
#include <gtest/gtest.h>
#include "ce_layer.h"
#include <commctrl.h>
#include <string>
#include "device_test.h"
#include "soc_test_support.h"
#include "started_program.h"
#include "wait.h"
#include "driver/hwbridge_ioctl.h"
#include "soc/soc.h"
#include "ui/control_ids.h"
#include "ui/main_window.h"

namespace {

const DWORD DEADLINE_MS = 20000;
// The CPUFRAC slider runs from 35 at position 0 down to 12.
const int32_t CPUFRAC_17_POSITION = 35 - 17;

// As `rm` on the desktop removes the state file: the path names no file from then on, while the
// processes that map the old one keep it.  Wine, as Windows, would defer a DeleteFileW of a
// mapped file until its last mapping goes, but renames it at once.
void remove_state_file(const DeployedProgram& program)
{
    std::wstring path = program.path(L"soc.state");
    std::wstring removed = path + L".removed";
    ASSERT_TRUE(MoveFileExW(path.c_str(), removed.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    DeleteFileW(removed.c_str());
}

std::string tool_output(const std::wstring& arguments)
{
    std::string output;
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(run_program(L"\"" + build_folder() + L"\\halyx-soc.exe\" " + arguments, &output, &code));
    EXPECT_EQ(code, 0u) << output;
    return output;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

class StateFile : public DeviceTest { };

// The user's way: with the window open, the state file removed; the control tool then finds a
// chip that has just powered on, and the window's next Apply writes to that chip, not to the
// removed one.
TEST_F(StateFile, WindowGoesOnWithTheChipThePathNamesNow)
{
    ASSERT_TRUE(soc_update(CPUFRAC_ADDRESS, CPUFRAC_MASK, 21));
    StartedProgram window(program, L"");
    ASSERT_TRUE(window.started());
    HWND main = nullptr;
    ASSERT_TRUE(wait_until(DEADLINE_MS, [&] {
        main = process_window(window.process_id(), MAIN_WINDOW_CLASS);
        return main != nullptr && IsWindowVisible(main);
    })) << "no main window";

    remove_state_file(program);
    std::string status = tool_output(L"status");
    EXPECT_TRUE(contains(status, "CPU clock        454.7 MHz")) << status;
    EXPECT_TRUE(contains(status, "HWB0:            not registered")) << status;
    EXPECT_TRUE(contains(status, "log              empty")) << status;

    // CPUFRAC 17 on the slider, then Apply, as a person's keys and click would make them.
    HWND slider = GetDlgItem(main, IDC_CPUFRAC);
    ASSERT_NE(slider, (HWND) nullptr);
    SendMessageW(slider, TBM_SETPOS, TRUE, CPUFRAC_17_POSITION);
    SendMessageW(main, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, CPUFRAC_17_POSITION),
                 reinterpret_cast<LPARAM>(slider));
    PostMessageW(GetDlgItem(main, IDC_APPLY), BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until(DEADLINE_MS, [] { return cpufrac() == 17; }))
        << "the window's Apply did not reach the chip the path names:\n"
        << tool_output(L"log");
    EXPECT_EQ(soc_log_count(), 3u) << "CPUFRAC, DIV_CPU and DIV_CPU_FRAC_EN";
    EXPECT_TRUE(contains(tool_output(L"status"), "CPU clock        508.2 MHz"));

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(window.wait_ended(DEADLINE_MS, &code));
    EXPECT_EQ(code, 0u);
}

// A holder of a loaded driver learns that its device rebooted: its open handle reaches the new
// chip, and once closed the driver goes, so that the next open finds what the new chip has
// registered, which is nothing.
TEST_F(StateFile, HolderOfTheDriverLearnsThatTheDeviceRebooted)
{
    std::wstring dll = program.path(L"Hwbridge.dll");
    SocDevice registered;
    ASSERT_TRUE(soc_device_find(L"HWB", 0, &registered));
    HANDLE device =
        ce_CreateFileW(L"HWB0:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
    uint64_t boot = soc_boot_id();

    remove_state_file(program);
    EXPECT_TRUE(contains(tool_output(L"status"), "HWB0:            not registered"));
    EXPECT_NE(soc_boot_id(), boot) << "this process goes on with the new chip";

    BridgeRequest write = {VDDD_TRG_ADDRESS, 1, SOC_POWER_ON_VDDD_TRG - 2};
    DWORD returned = 0;
    EXPECT_TRUE(
        ce_DeviceIoControl(device, IOCTL_BRIDGE_WRITE, &write, sizeof write, nullptr, 0, &returned, nullptr));
    EXPECT_TRUE(contains(tool_output(L"log"), "0x80044040 <- 0xDC  454.7 MHz  1.500 V"))
        << "the write did not reach the chip the path names";
    EXPECT_TRUE(ce_CloseHandle(device));
    EXPECT_EQ(GetModuleHandleW(dll.c_str()), (HMODULE) nullptr) << "the driver of the old chip stayed loaded";
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ce_CreateFileW(L"HWB0:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
