// Single-byte register access through the bridge driver, as the program makes it.
#include "chip.h"
#include "hw/bridge.h"
#include "hw/clock_regs.h"

namespace {

class RegisterTest : public ChipTest { };

TEST_F(RegisterTest, WritesAndReadsBackEveryByteOfTheClockFields)
{
    for (uint32_t address : {CPUFRAC_ADDRESS, DIV_CPU_ADDRESS, DIV_CPU_FRAC_EN_ADDRESS, VDDD_TRG_ADDRESS}) {
        for (uint32_t value : {0x00u, 0x5Au, 0xFFu}) {
            ASSERT_TRUE(reg_write_byte(address, 1, value));
            // The initial 1 is none of the values written, so a read that reports success without
            // storing a byte fails the comparison.
            uint8_t out[4] = {1, 2, 3, 4};
            ASSERT_TRUE(reg_read_byte(address, 1, out));
            EXPECT_EQ(out[0], value) << std::hex << address;
            // Looks at the chip itself, as a write and a read that were wrong in the same way
            // would still agree with each other.
            EXPECT_EQ(peek(address), value);
        }
    }
}

TEST_F(RegisterTest, UpdateChangesOnlyTheMaskedBits)
{
    struct Case {
        uint32_t address;
        uint8_t before, mask, value, after;
    };
    // The byte after is (before & ~mask) | (value & mask): in the third case 0x93 keeps 0x80,
    // takes 0x23 and becomes 0xA3.
    const Case cases[] = {
        {DIV_CPU_FRAC_EN_ADDRESS, 0xFF, 0x04, 0x00, 0xFB},  // clears bit 2 only
        {DIV_CPU_FRAC_EN_ADDRESS, 0xA1, 0x04, 0xFF, 0xA5},  // value bits outside the mask are ignored
        {CPUFRAC_ADDRESS, 0x93, 0x3F, 0x23, 0xA3},         {VDDD_TRG_ADDRESS, 0xDE, 0x1F, 0x00, 0xC0},
        {DIV_CPU_ADDRESS, 0x41, 0x3F, 0x41, 0x41},  // written even when nothing changes,
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(soc_poke(c.address, c.before));
        // Emptied after the poke, so that the single entry expected below can come only from the
        // update.
        ASSERT_TRUE(soc_log_clear());
        EXPECT_TRUE(reg_update_byte(c.address, c.mask, c.value));
        EXPECT_EQ(peek(c.address), c.after) << std::hex << c.address;
        std::vector<SocLogEntry> writes = log();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].address, c.address);
        EXPECT_EQ(writes[0].byte, c.after);
    }
}

TEST_F(RegisterTest, FailedReadMeansNoWrite)
{
    // With false and 0 the fault holds from the first read on: it stops the update here and the
    // plain read at the end. The peek between them still succeeds, which is how the byte can be
    // checked.
    ASSERT_TRUE(soc_fail(SocAccess::read, VDDD_TRG_ADDRESS, false, 0));
    EXPECT_FALSE(reg_update_byte(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, 3));
    EXPECT_EQ(peek(VDDD_TRG_ADDRESS), SOC_POWER_ON_VDDD_TRG);
    EXPECT_TRUE(log().empty());
    uint8_t out[4];
    EXPECT_FALSE(reg_read_byte(VDDD_TRG_ADDRESS, 1, out));
}

TEST_F(RegisterTest, InjectedWriteFailureIsReportedAndChangesNothing)
{
    // With true and 1, one write goes through, the next fails, and the fault is then used up, so
    // the repeated write of 25 succeeds.
    ASSERT_TRUE(soc_fail(SocAccess::write, CPUFRAC_ADDRESS, true, 1));
    EXPECT_TRUE(write_cpufrac(20));   // the first write passes
    EXPECT_FALSE(write_cpufrac(25));  // the second fails once
    EXPECT_EQ(peek(CPUFRAC_ADDRESS) & CPUFRAC_MASK, 20);
    EXPECT_TRUE(write_cpufrac(25));
    EXPECT_EQ(peek(CPUFRAC_ADDRESS) & CPUFRAC_MASK, 25);
    EXPECT_FALSE(reg_write_byte(0x80048000, 1, 0));  // outside the blocks the driver serves
}

TEST_F(RegisterTest, ReadsTheFourFieldsAndStopsAtTheFirstFailure)
{
    // A field masked out of a byte is never negative, so one that was not read would still show
    // -1.
    ClockSettings s = {-1, -1, -1, -1};
    ASSERT_TRUE(read_clock_settings(&s));
    EXPECT_TRUE(settings_equal(s, FACTORY_DEFAULTS));

    // With all the neighbouring bits set, the flag comes out as 1 only if it is both shifted and
    // masked.
    ASSERT_TRUE(soc_poke(DIV_CPU_FRAC_EN_ADDRESS, 0xFF));
    ASSERT_TRUE(read_clock_settings(&s));
    EXPECT_EQ(s.div_cpu_frac_en, 1);

    ASSERT_TRUE(soc_fail(SocAccess::read, DIV_CPU_FRAC_EN_ADDRESS, false, 0));
    // The fields are read in the order of the struct. The two before the fault receive the chip's
    // values, and the different markers -7 and -9 show that neither the failing field nor the one
    // after it was stored.
    ClockSettings partial = {-1, -1, -7, -9};
    EXPECT_FALSE(read_clock_settings(&partial));
    EXPECT_EQ(partial.cpufrac, 19);
    EXPECT_EQ(partial.div_cpu, 1);
    EXPECT_EQ(partial.div_cpu_frac_en, -7);
    EXPECT_EQ(partial.vddd_trg, -9);
}

TEST_F(RegisterTest, OpeningTwiceKeepsTheHandleAndClosingTwiceIsSafe)
{
    HANDLE first = bridge_handle;
    EXPECT_TRUE(bridge_open());
    EXPECT_EQ(bridge_handle, first);
    EXPECT_TRUE(bridge_probe());
    bridge_close();
    EXPECT_EQ(bridge_handle, (HANDLE) nullptr);
    bridge_close();
    uint8_t out[4];
    EXPECT_FALSE(reg_read_byte(CPUFRAC_ADDRESS, 1, out));
    // The bridge can be opened again after a close, and TearDown then closes this handle.
    EXPECT_TRUE(bridge_open());
}

}  // namespace
