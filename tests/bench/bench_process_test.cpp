// The real program as a process: the benchmark started from its main window with a stand-in
// that keeps computing, and the program told to quit meanwhile.  It must end with 0 and not crash,
// whatever the worker still inside the library does.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "program.h"
#include "standin.h"
#include "ui/control_ids.h"

namespace {

const DWORD DEADLINE_MS = 30000;
const DWORD POLL_MS = 20;  // between looks for a window of the program

// The program, ended by force if it is still running when the test is done with it.
class Running {
public:
    explicit Running(const PROCESS_INFORMATION& p) : p_(p) { }
    ~Running()
    {
        if (WaitForSingleObject(p_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(p_.hProcess, 1);
        CloseHandle(p_.hThread);
        CloseHandle(p_.hProcess);
    }
    DWORD id() const { return p_.dwProcessId; }
    // Waits for its window of that class on the screen; null when the deadline passes or the
    // program ends first.
    HWND wait_for_window(const wchar_t* class_name) const
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < DEADLINE_MS) {
            // Shown only once its creation, children included, is over.
            HWND w = process_window(p_.dwProcessId, class_name);
            if (w != nullptr && IsWindowVisible(w))
                return w;
            if (WaitForSingleObject(p_.hProcess, POLL_MS) != WAIT_TIMEOUT)
                return nullptr;
        }
        return nullptr;
    }
    // The exit code, or nothing when it does not end within the deadline.
    bool wait_for_end(DWORD* code) const
    {
        if (WaitForSingleObject(p_.hProcess, DEADLINE_MS) != WAIT_OBJECT_0)
            return false;
        return GetExitCodeProcess(p_.hProcess, code) != FALSE;
    }

private:
    PROCESS_INFORMATION p_;
};

struct Quit {
    const char* name;
    std::function<void(HWND main)> act;
};

TEST(BenchProcess, QuitWhileComputingEndsWithZero)
{
    const Quit quits[] = {
        {"quit message to the UI thread",
         [](HWND main) { PostThreadMessageW(GetWindowThreadProcessId(main, nullptr), WM_QUIT, 0, 0); }},
        {"the main window closed by the system", [](HWND main) { PostMessageW(main, WM_CLOSE, 0, 0); }},
    };
    for (const Quit& quit : quits) {
        SCOPED_TRACE(quit.name);
        DeployedProgram program;
        ASSERT_TRUE(CopyFileW((build_folder() + L"\\standin_blocking.dll").c_str(),
                              program.path(L"Mantis.dll").c_str(), FALSE));
        std::wstring events = L"halyx-bench-process-" + std::to_wstring(GetCurrentProcessId());
        HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, (events + L".entered").c_str());
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (events + L".release").c_str());
        SetEnvironmentVariableW(STANDIN_EVENTS_VARIABLE, events.c_str());

        std::wstring command = L"\"" + program.path(L"Halyx.exe") + L"\"";
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION p;
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   program.path(L"").c_str(), &startup, &p));
        Running running(p);

        HWND main = running.wait_for_window(L"HalyxMainWnd");
        ASSERT_NE(main, (HWND) nullptr) << "no main window";
        HWND benchmark = GetDlgItem(main, IDC_BENCHMARK);
        ASSERT_NE(benchmark, (HWND) nullptr);
        PostMessageW(benchmark, BM_CLICK, 0, 0);
        ASSERT_EQ(WaitForSingleObject(entered, DEADLINE_MS), WAIT_OBJECT_0)
            << "the worker never called the library";
        EXPECT_NE(running.wait_for_window(L"HalyxBenchWnd"), (HWND) nullptr);
        EXPECT_FALSE(IsWindowEnabled(main));

        quit.act(main);
        DWORD code = 1;
        EXPECT_TRUE(running.wait_for_end(&code)) << "the program did not end";
        EXPECT_EQ(code, 0u);

        SetEvent(release);
        CloseHandle(entered);
        CloseHandle(release);
        SetEnvironmentVariableW(STANDIN_EVENTS_VARIABLE, nullptr);
    }
}

}  // namespace
