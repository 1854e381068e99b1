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

// The silicon stand-in computes the true digits and spoils them as a chip past its stability
// limit would, reading the operating point from the simulated chip (HALYX_SOC).  This variable
// holds its curve, for example "560000@1550/400 hang 5% every 3": the highest stable clock is
// 560000 kHz at 1550 mV and rises by 400 kHz per mV; a clock above it by at most 5 % of it
// computes one wrong digit in every third call there, one further above hangs the device.
// Without the variable the stand-in is an ideal chip.
const wchar_t STANDIN_SILICON_VARIABLE[] = L"HALYX_STANDIN_SILICON";
const wchar_t STANDIN_SILICON_FORMAT[] = L"%u@%u/%u hang %u%% every %u";
// A hang: the chip powers on afresh and the process ends with this code, as a frozen device
// takes every program with it.
const unsigned STANDIN_HANG_EXIT = 0x48414E47;  // "HANG"
