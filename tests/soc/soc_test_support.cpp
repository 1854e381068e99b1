/*
 * Gives each test a state file of its own and runs programs of the build as child processes whose
 * output and exit code the test can judge. FreshChip makes a new path, attaches this process to it
 * as an outside observer, and on destruction detaches before it deletes the file. run_program
 * hands the child pipes for its output and reads them to their end before it waits for the exit.
 * peek and in_power_on_state look at the chip this process is attached to, so they need an
 * attachment first.
 */
#include "soc_test_support.h"
#include "soc/soc.h"

namespace {

LONG state_counter = 0;

}  // namespace

std::wstring binary_folder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring fresh_state_path()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t program[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring name(program, n);
    name = name.substr(name.find_last_of(L'\\') + 1);
    // The folder is cut off first, then the extension: C:\b\tool_test.exe becomes tool_test.exe,
    // then tool_test. The first path of process 1234 then ends in
    // halyx-tests\tool_test-1234\chip-1.state.
    name = name.substr(0, name.find_last_of(L'.'));
    // Folder per run and program: runs in parallel never share a chip.
    return std::wstring(temp) + L"halyx-tests\\" + name + L"-" + std::to_wstring(GetCurrentProcessId()) +
           L"\\chip-" + std::to_wstring(InterlockedIncrement(&state_counter)) + L".state";
}

namespace {

// Reads a pipe to its end on a thread of its own, so that neither of a child's two pipes can
// fill up while the other is read.
struct PipeReader {
    HANDLE pipe;
    std::string* text;
};

DWORD WINAPI read_to_end(void* parameter)
{
    PipeReader* reader = static_cast<PipeReader*>(parameter);
    char buffer[4096];
    DWORD got = 0;
    // ReadFile fails once the last write handle of the pipe is closed and the data is drained;
    // that is how the loop ends.
    while (ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        reader->text->append(buffer, got);
    return 0;
}

}  // namespace

bool run_program(const std::wstring& command_line, std::string* output, DWORD* exit_code, DWORD* process_id,
                 std::string* errors)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    HANDLE error_read = nullptr;
    HANDLE error_write = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0))
        return false;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    if (errors != nullptr) {
        if (!CreatePipe(&error_read, &error_write, &inherit, 0)) {
            CloseHandle(read_end);
            CloseHandle(write_end);
            return false;
        }
        SetHandleInformation(error_read, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write_end;
    startup.hStdError = errors != nullptr ? error_write : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets a copy it can change.
    std::wstring line = command_line;
    BOOL started =
        CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // Saved at once, as the calls below could overwrite the last error; it is set again just
    // before the return.
    const DWORD start_error = started ? ERROR_SUCCESS : GetLastError();
    // This process must give up its own write ends, or the reads below would never see the end of
    // the pipe.
    CloseHandle(write_end);
    if (error_write != nullptr)
        CloseHandle(error_write);
    output->clear();
    if (errors != nullptr)
        errors->clear();
    HANDLE error_thread = nullptr;
    // Lives on this stack while the thread uses it, so the function must not return before the
    // wait for error_thread.
    PipeReader error_reader = {error_read, errors};
    if (started && errors != nullptr)
        error_thread = CreateThread(nullptr, 0, read_to_end, &error_reader, 0, nullptr);
    if (started) {
        PipeReader reader = {read_end, output};
        read_to_end(&reader);
    }
    if (error_thread != nullptr) {
        WaitForSingleObject(error_thread, INFINITE);
        CloseHandle(error_thread);
    }
    CloseHandle(read_end);
    if (error_read != nullptr)
        CloseHandle(error_read);
    if (!started) {
        SetLastError(start_error);
        return false;
    }
    // Waited for only now, with the output drained: a child blocked on a full pipe would never
    // end.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, exit_code);
    if (process_id != nullptr)
        *process_id = process.dwProcessId;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

uint8_t peek(uint32_t address)
{
    uint8_t byte = 0;
    EXPECT_TRUE(soc_peek(address, &byte)) << std::hex << address;
    return byte;
}

::testing::AssertionResult in_power_on_state()
{
    const struct {
        uint32_t address;
        uint8_t byte;
    } fields[] = {{CPUFRAC_ADDRESS, SOC_POWER_ON_CPUFRAC},
                  {DIV_CPU_ADDRESS, SOC_POWER_ON_DIV_CPU},
                  {DIV_CPU_FRAC_EN_ADDRESS, SOC_POWER_ON_DIV_CPU_FRAC_EN},
                  {VDDD_TRG_ADDRESS, SOC_POWER_ON_VDDD_TRG}};
    for (const auto& f : fields) {
        uint8_t byte = peek(f.address);
        if (byte != f.byte) {
            return ::testing::AssertionFailure()
                   << std::hex << "byte 0x" << f.address << " is 0x" << int(byte);
        }
    }
    if (soc_fault_count() != 0)
        return ::testing::AssertionFailure() << soc_fault_count() << " faults";
    if (soc_log_count() != 0)
        return ::testing::AssertionFailure() << soc_log_count() << " log entries";
    SocDevice device;
    if (soc_device_find(L"HWB", 0, &device))
        return ::testing::AssertionFailure() << "HWB0: registered";
    return ::testing::AssertionSuccess();
}

bool attach_from_outside(const std::wstring& path)
{
    soc_observe_from_outside();
    return soc_attach_path(path.c_str());
}

// path_ is declared before attached_ and so is initialised first, which attaching relies on. A
// failed attach shows only in attached().
FreshChip::FreshChip() : path_(fresh_state_path()), attached_(attach_from_outside(path_)) { }

FreshChip::~FreshChip()
{
    // Comes before the delete, so that this process's own attachment no longer holds the file.
    soc_detach();
    // A driver of this process may still map the file; then it stays behind in the temp folder.
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(path_.substr(0, path_.find_last_of(L'\\')).c_str());  // once it is empty
}
