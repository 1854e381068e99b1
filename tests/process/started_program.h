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
    // Ends the process at once, wherever it is, and waits until it is gone.
    void kill();

private:
    HANDLE process_ = nullptr;
};
