// A fresh simulated chip for each test, reached as the program reaches it: the real
// Hwbridge.dll registered with the device manager and opened through "HWB0:".
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "clock/clock_model.h"
#include "soc/soc.h"

class ChipTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the four fields into the registers directly, keeping the other bits of their bytes.
    static void set_registers(const ClockSettings& s);
    static ClockSettings registers();
    static std::vector<SocLogEntry> log();
    static uint8_t peek(uint32_t address);

private:
    std::wstring state_path_;
};
