// The 16-bit text unit of the system.  On the device (and the Windows build) it is WCHAR; the
// host build of the portable core uses char16_t, because the host's wchar_t is 32 bits wide.
// T16("...") makes a literal of that unit.
#pragma once
#include <cwchar>

#if WCHAR_MAX == 0xFFFF
typedef wchar_t text16;
#define T16(s) L##s
#else
typedef char16_t text16;
#define T16(s) u##s
#endif
