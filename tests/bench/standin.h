// What the stand-ins for Mantis.dll and the tests that deploy them agree on.
#pragma once

// The blocking stand-in reads the name of its two events from this variable: it sets
// "<name>.entered" when its call begins and returns once "<name>.release" is set (or after
// STANDIN_BLOCK_MAX_MS, so that a lost test never keeps a process alive for good).  Without the
// variable it takes STANDIN_SLOW_MS, as a slow device would, so that a person can watch the
// running view.
const wchar_t STANDIN_EVENTS_VARIABLE[] = L"HALYX_STANDIN_EVENTS";
const unsigned long STANDIN_BLOCK_MAX_MS = 60000;
const unsigned long STANDIN_SLOW_MS = 5000;

// The wrong-digits stand-in writes this byte first and then the digits 1, 2, ... 9, 0, 1, ...
const char STANDIN_WRONG_FIRST = '7';
inline char standin_wrong_digit(int i)
{
    return i == 0 ? STANDIN_WRONG_FIRST : static_cast<char>('0' + i % 10);
}
