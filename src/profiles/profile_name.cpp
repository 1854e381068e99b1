/*
 * Tests a profile name by its length, then unit by unit, and last by its two ends.
 */
#include "profiles/profile_name.h"
#include "base/text.h"

namespace {

const text16 FORBIDDEN_UNITS[] = T16("\\/:*?\"<>|");

bool forbidden(text16 unit)
{
    if (unit < 0x20)
        return true;
    for (const text16* f = FORBIDDEN_UNITS; *f != 0; ++f) {
        if (unit == *f)
            return true;
    }
    return false;
}

}  // namespace

bool profile_name_valid(const text16* name)
{
    int32_t length = text_length(name);
    if (length < 1 || length > PROFILE_NAME_MAX)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        if (forbidden(name[i]))
            return false;
    }
    // The length test above leaves at least one unit, so length - 1 is a valid index.
    text16 last = name[length - 1];
    return last != ' ' && last != '.' && name[0] != ' ';
}
