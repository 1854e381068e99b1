// Where the apply waits for the voltage, with a stand-in for the 10 ms wait that only notes
// when it came: once, straight after a voltage raise that a faster clock needs, and nowhere
// else.  Without the real wait a large sample of raises stays quick.
#include <random>
#include "apply_support.h"
#include "hw/clock_regs.h"
#include "settle_recorder.h"

namespace {

// The wait after the first write, the voltage raise.
const std::vector<uint32_t> PAUSE_AFTER_FIRST = {1};
const std::vector<uint32_t> NO_PAUSE = {};

class PauseTest : public TransitionTest {
protected:
    void SetUp() override
    {
        TransitionTest::SetUp();
        settle_calls.clear();
    }
};

TEST_F(PauseTest, WaitsOnlyAfterARaiseThatAFasterClockNeeds)
{
    for (const OrderCase& c : order_cases()) {
        SCOPED_TRACE(c.name);
        set_registers(c.current);
        ASSERT_TRUE(soc_log_clear());
        settle_calls.clear();
        EXPECT_TRUE(apply_clock_settings(c.target));
        EXPECT_EQ(settle_calls, c.pause_after_first ? PAUSE_AFTER_FIRST : NO_PAUSE);
    }
}

TEST_F(PauseTest, UnreadableRegistersAreWrittenWithoutWaiting)
{
    // Voltage and clock both go up, but the apply cannot know it.
    ASSERT_TRUE(soc_fail(SocAccess::read, VDDD_TRG_ADDRESS, true, 0));
    set_registers({19, 1, 0, 20});
    EXPECT_TRUE(apply_clock_settings({16, 1, 0, 30}));
    EXPECT_EQ(settle_calls, NO_PAUSE);
}

TEST_F(PauseTest, FailedRaiseIsNotWaitedFor)
{
    ASSERT_TRUE(soc_fail(SocAccess::write, VDDD_TRG_ADDRESS, false, 0));
    set_registers({19, 1, 0, 20});
    EXPECT_FALSE(apply_clock_settings({16, 1, 0, 30}));
    EXPECT_EQ(settle_calls, NO_PAUSE);
}

TEST_F(PauseTest, VoltageRisesAndSettlesFirstOverASampleOfPairsWithVoltageRaised)
{
    std::vector<ClockSettings> grid = slider_grid();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<size_t> pick(0, grid.size() - 1);
    std::uniform_int_distribution<int32_t> voltage(0, 29);
    const int samples = 3000;
    int faults = 0;
    for (int i = 0; i < samples; i++) {
        ClockSettings from = grid[pick(random)], to = grid[pick(random)];
        from.vddd_trg = voltage(random);
        to.vddd_trg = std::uniform_int_distribution<int32_t>(from.vddd_trg + 1, 30)(random);
        settle_calls.clear();
        std::string fault = transition_fault(from, to);
        bool faster = cpu_clock_khz(to) > cpu_clock_khz(from);
        if (fault.empty() && settle_calls != (faster ? PAUSE_AFTER_FIRST : NO_PAUSE))
            fault = "waited " + std::to_string(settle_calls.size()) + " times";
        if (!fault.empty() && faults++ < 10)
            ADD_FAILURE() << describe(from) << " -> " << describe(to) << ": " << fault;
    }
    EXPECT_EQ(faults, 0);
}

}  // namespace
