/*
 * Prepares the device for a process test and then observes the program from outside, through its
 * marker file, its log and the chip's register, so the checks don't depend on what the program
 * says of itself.
 */
#include "device_test.h"
#include "log_lines.h"
#include "wait.h"
#include "soc/soc.h"

const char FAST_PROFILE[] = "CPUFRAC=16\r\nDIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n";
// These figures follow from FAST_PROFILE, so the two strings must change together.
const char FAST_APPLIED[] = "Start-up apply of \"fast\": exit 0; read back 540.0 MHz, 1.550 V";

void DeviceTest::SetUp()
{
    ASSERT_TRUE(program.register_driver());
    program.write_file(L"profiles\\fast.ini", FAST_PROFILE);
}

bool DeviceTest::marker_present() const
{
    return GetFileAttributesW(program.path(L"halyx.guard").c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> DeviceTest::events() const
{
    return log_events(program.read_file(L"halyx.log"));
}

bool DeviceTest::wait_for_event(const std::string& event, DWORD timeout_ms) const
{
    // The program writes each line whole, so a line in the file is a line finished.
    const std::string line = " " + event + "\r\n";
    // The log is read afresh at each poll; the space before and the line end after keep a longer
    // event that merely starts with this text from matching.
    return wait_until(timeout_ms,
                      [&] { return program.read_file(L"halyx.log").find(line) != std::string::npos; });
}

uint8_t DeviceTest::cpufrac()
{
    uint8_t byte = 0;
    soc_peek(CPUFRAC_ADDRESS, &byte);
    return byte & CPUFRAC_MASK;
}

void DeviceTest::expect_box(const MessageBoxSeen& box, const wchar_t* caption, const wchar_t* icon,
                            const wchar_t* text)
{
    EXPECT_STREQ(box.caption, caption);
    EXPECT_STREQ(box.icon, icon);
    EXPECT_STREQ(box.text, text);
}
