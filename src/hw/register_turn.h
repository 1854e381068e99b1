// One program at a time changes and verifies the clock registers.  Two Halyx processes that
// apply at the same moment (boot-time applies, or one beside the window) would otherwise write
// between each other's writes and read-back, and each would report the other's fields as a
// mismatch, or verify what the other is about to overwrite.
#pragma once
#include <windows.h>

// How long a turn waits for another program's: far longer than any apply takes (a few
// milliseconds and the settle time), and short enough that a program hung inside its turn
// cannot stop a boot-time apply for good.  After it the turn is taken anyway.
const DWORD REGISTER_TURN_WAIT_MS = 5000;

// Holds the device-wide turn for its lifetime.  A turn that a program left by ending inside it
// passes on at once.
class RegisterTurn {
public:
    RegisterTurn();
    ~RegisterTurn();
    RegisterTurn(const RegisterTurn&) = delete;
    RegisterTurn& operator=(const RegisterTurn&) = delete;

private:
    HANDLE mutex_;  // null when the turn was not had
};
