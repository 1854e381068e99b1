// What the state file's checksum costs: register accesses, which keep it up to date by the words
// they change, against a whole sum, which attaching a file and every judgement of it pay; and
// the look whether the path still names the mapped file, which an access makes once a tick.
//   soc_bench.exe     prints the figures; run it under Wine from the build's bin folder
#include <windows.h>
#include <cstdio>
#include <string>
#include "soc/soc_state.h"

namespace {

const int ACCESSES = 200000;
const int SUMS = 2000;
const int ATTACHES = 200;
const int LOOKS = 2000;

double now_ns()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path =
        std::wstring(temp) + L"halyx-soc-bench-" + std::to_wstring(GetCurrentProcessId()) + L".state";
    if (!soc_attach_path(path.c_str())) {
        fprintf(stderr, "soc_bench: cannot attach a state file (error %lu)\n", GetLastError());
        return 1;
    }
    double start = now_ns();
    for (int i = 0; i < ACCESSES; ++i)
        soc_write(CPUFRAC_ADDRESS, static_cast<uint8_t>(i));
    double write_ns = (now_ns() - start) / ACCESSES;
    uint8_t byte = 0;
    start = now_ns();
    for (int i = 0; i < ACCESSES; ++i)
        soc_read(CPUFRAC_ADDRESS, &byte);
    double read_ns = (now_ns() - start) / ACCESSES;
    uint32_t sum = 0;
    start = now_ns();
    for (int i = 0; i < SUMS; ++i)
        sum += soc_state_checksum(soc_state());
    double sum_us = (now_ns() - start) / SUMS / 1000;
    start = now_ns();
    for (int i = 0; i < ATTACHES; ++i) {
        soc_detach();
        soc_attach();
    }
    double attach_us = (now_ns() - start) / ATTACHES / 1000;
    soc_detach();
    // The look: the path's file times against the mapped file's.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    WIN32_FILE_ATTRIBUTE_DATA named;
    FILE_BASIC_INFO mapped;
    start = now_ns();
    for (int i = 0; i < LOOKS; ++i) {
        GetFileInformationByHandleEx(file, FileBasicInfo, &mapped, sizeof mapped);
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &named);
    }
    double look_us = (now_ns() - start) / LOOKS / 1000;
    CloseHandle(file);
    DeleteFileW(path.c_str());
    printf("state of %u bytes (sum %08X)\n", static_cast<unsigned>(sizeof(SocState)), sum);
    printf("bus write, logged     %8.0f ns\n", write_ns);
    printf("bus read              %8.0f ns\n", read_ns);
    printf("whole checksum        %8.1f us\n", sum_us);
    printf("detach and attach     %8.1f us\n", attach_us);
    printf("look at the path      %8.1f us\n", look_us);
    return 0;
}
