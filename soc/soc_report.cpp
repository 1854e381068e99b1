// Saying that a state file was damaged: on standard error of the process that found it, which
// is the tool's, the program's or a test's.  A file of its own, so that the fuzz target can put
// a stand-in in its place.
#include <cstdio>
#include "soc/soc_state.h"

namespace {

const int UTF8_UNITS = 4 * SOC_PATH_UNITS;

}  // namespace

void soc_report_damage(const wchar_t* path, const char* reason)
{
    char text[UTF8_UNITS];
    if (WideCharToMultiByte(CP_UTF8, 0, path, -1, text, UTF8_UNITS, nullptr, nullptr) == 0)
        text[0] = 0;
    fprintf(stderr, "Simulated chip: the state file %s %s; the chip has powered on afresh.\n", text, reason);
    fflush(stderr);
}
