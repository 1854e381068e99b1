/*
 * Puts a simulated chip under each test and gives the tests a way to its registers that does not
 * pass through the driver. Setup attaches a state file before it registers and opens the driver;
 * teardown closes the driver before it detaches the chip. The helpers call soc_peek and soc_poke
 * directly, so what a test sets or checks does not depend on the bridge functions being tested.
 */
#include "chip.h"
#include <windows.h>
#include "ce_layer.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"

static std::wstring test_folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\'));
}

void ChipTest::SetUp()
{
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running at once, the serial the tests within one
    // process.
    state_path_ = std::wstring(temp) + L"halyx-chip-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(++serial) + L".state";
    DeleteFileW(state_path_.c_str());
    ASSERT_TRUE(soc_attach_path(state_path_.c_str()));
    HANDLE device = RegisterDevice(L"HWB", 0, (test_folder() + L"\\Hwbridge.dll").c_str(), 0);
    ASSERT_NE(device, (HANDLE) nullptr) << GetLastError();
    ASSERT_TRUE(bridge_open());
}

void ChipTest::TearDown()
{
    bridge_close();
    soc_detach();
    DeleteFileW(state_path_.c_str());
}

uint8_t ChipTest::peek(uint32_t address)
{
    uint8_t byte = 0;
    EXPECT_TRUE(soc_peek(address, &byte));
    return byte;
}

static void poke_field(uint32_t address, uint8_t mask, int32_t value)
{
    uint8_t byte = 0;
    soc_peek(address, &byte);
    // With mask 0x3F, a byte of 0x93 and a value of 0x23 give 0x80 | 0x23 = 0xA3.
    soc_poke(address, (uint8_t)((byte & ~mask) | (value & mask)));
}

void ChipTest::set_registers(const ClockSettings& s)
{
    poke_field(CPUFRAC_ADDRESS, CPUFRAC_MASK, s.cpufrac);
    poke_field(DIV_CPU_ADDRESS, DIV_CPU_MASK, s.div_cpu);
    // poke_field does not shift, so the flag goes in as the mask itself; registers() shifts it
    // back down to 0 or 1.
    poke_field(DIV_CPU_FRAC_EN_ADDRESS, DIV_CPU_FRAC_EN_MASK, s.div_cpu_frac_en ? DIV_CPU_FRAC_EN_MASK : 0);
    poke_field(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, s.vddd_trg);
}

ClockSettings ChipTest::registers()
{
    ClockSettings s;
    s.cpufrac = peek(CPUFRAC_ADDRESS) & CPUFRAC_MASK;
    s.div_cpu = peek(DIV_CPU_ADDRESS) & DIV_CPU_MASK;
    s.div_cpu_frac_en = (peek(DIV_CPU_FRAC_EN_ADDRESS) >> DIV_CPU_FRAC_EN_SHIFT) & 1;
    s.vddd_trg = peek(VDDD_TRG_ADDRESS) & VDDD_TRG_MASK;
    return s;
}

std::vector<SocLogEntry> ChipTest::log()
{
    std::vector<SocLogEntry> entries(soc_log_count());
    for (uint32_t i = 0; i < entries.size(); i++)
        EXPECT_TRUE(soc_log_entry(i, &entries[i]));
    return entries;
}
