// startup_bench [--smoke]
// What a boot-time apply costs: `Halyx.exe fast` (a verified apply without a window) against a
// trivial program that imports the window library and ends at once, started alternately in the
// same Wine session, each run timed from CreateProcessW to its end.  Prints both medians and
// their ratio.  --smoke runs a few of each, to show that the apply works.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "soc/soc.h"

namespace {

const int RUNS = 20;
const int SMOKE_RUNS = 3;
const DWORD RUN_TIMEOUT_MS = 30000;
const char FAST_PROFILE[] = "[SPDSET]\r\nCPUFRAC=16\r\nDIV_CPU=1\r\nDIV_CPU_FRAC_EN=0\r\nVDDD_TRG=30\r\n";

std::wstring build_folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\'));
}

double now_ms()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool write_file(const std::wstring& path, const char* bytes)
{
    HANDLE f =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = static_cast<DWORD>(lstrlenA(bytes)), written = 0;
    bool ok = WriteFile(f, bytes, size, &written, nullptr) && written == size;
    CloseHandle(f);
    return ok;
}

// A folder of its own holding the program, its driver and the profile, on a chip of its own on
// which that driver is already registered, as after the device's first start.
bool deploy(const std::wstring& folder)
{
    std::wstring bin = build_folder();
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\profiles").c_str(), nullptr);
    if (!CopyFileW((bin + L"\\Halyx.exe").c_str(), (folder + L"\\Halyx.exe").c_str(), FALSE) ||
        !CopyFileW((bin + L"\\Hwbridge.dll").c_str(), (folder + L"\\Hwbridge.dll").c_str(), FALSE) ||
        !write_file(folder + L"\\profiles\\fast.ini", FAST_PROFILE))
        return false;
    std::wstring state = folder + L"\\soc.state";
    // The programs started below inherit it.
    SetEnvironmentVariableW(L"HALYX_SOC", state.c_str());
    SocDevice device = {};
    lstrcpyW(device.prefix, L"HWB");
    std::wstring dll = folder + L"\\Hwbridge.dll";
    if (dll.size() >= SOC_PATH_UNITS)
        return false;
    lstrcpyW(device.dll, dll.c_str());
    bool registered = soc_attach_path(state.c_str()) && soc_device_add(&device);
    soc_detach();
    return registered;
}

// Milliseconds from the start of `command` to its end, or a negative figure when it could not
// be started or did not end with `expected`.
double timed_run(const std::wstring& command, const std::wstring& folder, DWORD expected)
{
    std::wstring line = command;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    double t0 = now_ms();
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        std::fprintf(stderr, "startup_bench: cannot start %ls (error %lu)\n", command.c_str(),
                     GetLastError());
        return -1;
    }
    DWORD waited = WaitForSingleObject(process.hProcess, RUN_TIMEOUT_MS);
    double elapsed = now_ms() - t0;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0 || code != expected) {
        std::fprintf(stderr, "startup_bench: %ls %s %lu\n", command.c_str(),
                     waited != WAIT_OBJECT_0 ? "did not end; exit code" : "ended with", code);
        return -1;
    }
    return elapsed;
}

void remove_folder(const std::wstring& folder)
{
    const wchar_t* files[] = {L"profiles\\fast.ini", L"Halyx.exe", L"Hwbridge.dll", L"soc.state",
                              L"halyx.log"};
    for (const wchar_t* f : files)
        DeleteFileW((folder + L"\\" + f).c_str());
    RemoveDirectoryW((folder + L"\\profiles").c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = argc > 1 && lstrcmpW(argv[1], L"--smoke") == 0 ? SMOKE_RUNS : RUNS;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder =
        std::wstring(temp) + L"halyx-startup-bench-" + std::to_wstring(GetCurrentProcessId());
    if (!deploy(folder)) {
        std::fprintf(stderr, "startup_bench: cannot deploy the program into %ls\n", folder.c_str());
        remove_folder(folder);
        return 1;
    }
    std::wstring apply = L"\"" + folder + L"\\Halyx.exe\" fast";
    std::wstring trivial = L"\"" + build_folder() + L"\\trivial_program.exe\"";
    std::vector<double> apply_ms, trivial_ms;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
        double a = timed_run(apply, folder, 0);
        double t = timed_run(trivial, folder, 0);
        ok = a >= 0 && t >= 0;
        apply_ms.push_back(a);
        trivial_ms.push_back(t);
    }
    remove_folder(folder);
    if (!ok)
        return 1;
    double a = median(apply_ms), t = median(trivial_ms);
    std::printf("Halyx.exe fast (a verified apply, no window): median %.1f ms over %d runs\n", a, runs);
    std::printf("a trivial program importing user32:           median %.1f ms over %d runs\n", t, runs);
    std::printf("ratio: %.2f\n", a / t);
    return 0;
}
