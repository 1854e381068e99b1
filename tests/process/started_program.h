// The deployed program started without a watcher and not waited for, so that a test can end it
// as a crash, a hang or a power cut would.
#pragma once
#include <windows.h>
#include <string>
#include "program.h"

class StartedProgram {
public:
    StartedProgram(const DeployedProgram& program, const std::wstring& arguments);
    // Ends the program if it still runs.
    ~StartedProgram();

    bool started() const { return process_ != nullptr; }
    DWORD process_id() const { return process_id_; }
    // True once the program has ended by itself, within timeout_ms; *exit_code is then its code.
    bool wait_ended(DWORD timeout_ms, DWORD* exit_code) const;
    // Ends the process at once, wherever it is, and waits until it is gone.
    void kill();

private:
    HANDLE process_ = nullptr;
    DWORD process_id_ = 0;
};
