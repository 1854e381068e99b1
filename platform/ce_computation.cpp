// The handheld's processor computes with the errors of its operating point; the desktop's never
// errs.  A digit computation that the program looks up in a library (Mantis.dll's
// Mantis_Compute) is therefore handed out wrapped: the simulated chip judges each run by the
// point it ran at and spoils the digits the program receives as that chip would have got them
// wrong.  The library and the program stay as they are.
#include <cstring>
#include "ce_layer.h"
#include "soc/soc.h"

namespace {

// The export's interface: the number of digits, the buffer and its capacity; a result whose low
// 16 bits are 0 is a failure, which leaves no digits to spoil.
typedef int (*DigitComputation)(int digits, char* buffer, int capacity);
const char DIGIT_COMPUTATION[] = "Mantis_Compute";
const int RESULT_BITS = 0xFFFF;

// One wrapper per library function seen; a program loads one library, the tests a few.
const uint32_t WRAPPERS = 8;
DigitComputation volatile wrapped[WRAPPERS];
volatile LONG next_wrapper = 0;

int judged(DigitComputation compute, int digits, char* buffer, int capacity)
{
    SocRun run;
    bool began = soc_run_begin(&run);
    int result = compute(digits, buffer, capacity);
    if (began && (result & RESULT_BITS) != 0 && buffer != nullptr && digits > 0 && capacity > 0) {
        int count = digits < capacity ? digits : capacity;
        soc_run_end(run, buffer, static_cast<uint32_t>(count));
    }
    return result;
}

template <uint32_t N>
int wrapper(int digits, char* buffer, int capacity)
{
    return judged(wrapped[N], digits, buffer, capacity);
}

typedef int (*Wrapper)(int, char*, int);
const Wrapper WRAPPER_FUNCTIONS[WRAPPERS] = {wrapper<0>, wrapper<1>, wrapper<2>, wrapper<3>,
                                             wrapper<4>, wrapper<5>, wrapper<6>, wrapper<7>};

}  // namespace

FARPROC ce_judged_export(const char* name, FARPROC entry)
{
    if (entry == nullptr || strcmp(name, DIGIT_COMPUTATION) != 0)
        return entry;
    DigitComputation compute = reinterpret_cast<DigitComputation>(reinterpret_cast<void (*)()>(entry));
    uint32_t slot = WRAPPERS;
    for (uint32_t i = 0; i < WRAPPERS; ++i) {
        if (wrapped[i] == compute)
            slot = i;
    }
    // The oldest slot goes to a new function; a run still inside the old one has its own copy.
    if (slot == WRAPPERS) {
        slot = static_cast<uint32_t>(InterlockedIncrement(&next_wrapper) - 1) % WRAPPERS;
        wrapped[slot] = compute;
    }
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(WRAPPER_FUNCTIONS[slot]));
}
