// What the tests of the chip, the driver and the control tool share: a chip of their own for
// every test, and running a program of the build.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

// A state file no other test uses: a new path on every call, in this program's own folder
// under the temporary folder.  The chip powers on when it is first attached.
std::wstring fresh_state_path();

// The folder of the running test program, where the build puts every binary.
std::wstring binary_folder();

// Runs a command line to its end with this process's environment; its standard output, and
// its exit code, and the id it ran under, and, when `errors` is given, its standard error
// (otherwise it goes to this process's).  False when it cannot be started, with the reason in
// GetLastError.
bool run_program(const std::wstring& command_line, std::string* output, DWORD* exit_code,
                 DWORD* process_id = nullptr, std::string* errors = nullptr);

// The register byte as it is, past any fault; a failed look fails the test.
uint8_t peek(uint32_t address);

// The chip as it powers on: the four field bytes, no faults, an empty log, no registrations.
::testing::AssertionResult in_power_on_state();

// Attaches this process to the chip of the state file at `path` as one that looks at the device
// from outside: a hang of the chip does not end it (soc_observe_from_outside).
bool attach_from_outside(const std::wstring& path);

// Attaches this process to a fresh chip, from outside, in SetUp and leaves it in TearDown.
class FreshChip {
public:
    FreshChip();
    ~FreshChip();
    bool attached() const { return attached_; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    bool attached_;
};
