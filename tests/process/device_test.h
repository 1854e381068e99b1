// A test of the real program on a device of its own: the program deployed in a fresh folder, its
// driver registered on its own chip so that the test may run beside others, and the profile
// "fast" (540.0 MHz at 1.550 V) in its profiles folder.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "program.h"

extern const char FAST_PROFILE[];
extern const char FAST_APPLIED[];  // the event of a start-up apply of "fast" that ended with 0

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;

    bool marker_present() const;
    // The activity log's events, each line without its date and time.
    std::vector<std::string> events() const;
    // Waits until the activity log holds event; false when it did not come within timeout_ms.
    bool wait_for_event(const std::string& event, DWORD timeout_ms) const;
    static uint8_t cpufrac();
    static void expect_box(const MessageBoxSeen& box, const wchar_t* caption, const wchar_t* icon,
                           const wchar_t* text);

    DeployedProgram program;
};
