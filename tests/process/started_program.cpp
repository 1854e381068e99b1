/*
 * Launches the deployed program and holds its process handle until kill(), which the destructor
 * also calls. A failed launch leaves the handle null, which wait_ended() and kill() check before
 * they use it.
 */
#include "started_program.h"

StartedProgram::StartedProgram(const DeployedProgram& program, const std::wstring& arguments)
{
    std::wstring command = L"\"" + program.path(L"Halyx.exe") + L"\" " + arguments;
    std::wstring folder = program.path(L"");
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    process_id_ = process.dwProcessId;
}

bool StartedProgram::wait_ended(DWORD timeout_ms, DWORD* exit_code) const
{
    if (!process_ || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(process_, exit_code) != FALSE;
}

StartedProgram::~StartedProgram()
{
    kill();
}

void StartedProgram::kill()
{
    if (!process_)
        return;
    TerminateProcess(process_, 1);
    // TerminateProcess only starts the ending, so this wait makes sure the process is gone before
    // kill() returns.
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    process_ = nullptr;
}
