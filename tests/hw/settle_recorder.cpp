/*
 * Places each settle_vddd call among the chip's writes: a recorded 2 means two writes were logged
 * before it.
 */
#include "settle_recorder.h"
#include "hw/clock_regs.h"
#include "soc/soc.h"

std::vector<uint32_t> settle_calls;

void settle_vddd()
{
    settle_calls.push_back(soc_log_count());
}
