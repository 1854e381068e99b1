// What the user may call a profile: a name that is also a safe file name in the profiles folder.
#pragma once
#include <cstdint>
#include "base/text16.h"

const int32_t PROFILE_NAME_MAX = 40;
const int32_t PROFILE_NAME_UNITS = PROFILE_NAME_MAX + 1;  // a name and its terminator

// 1 to PROFILE_NAME_MAX units, no control unit, none of \/:*?"<>|, no space first, no space or
// full stop last.
bool profile_name_valid(const text16* name);
