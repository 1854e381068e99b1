// Windows CE's lookup of a library function by its wide name, which the platform layer gives the
// desktop: the benchmark finds Mantis_Compute with it.
#include <gtest/gtest.h>
#include <windows.h>
#include "ce_layer.h"

namespace {

TEST(GetProcAddressW, FindsWhatTheNarrowLookupFinds)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, (HMODULE) nullptr);
    EXPECT_EQ(GetProcAddressW(kernel, L"GetTickCount"), GetProcAddress(kernel, "GetTickCount"));
    EXPECT_NE(GetProcAddressW(kernel, L"GetTickCount"), (FARPROC) nullptr);
    EXPECT_EQ(GetProcAddressW(kernel, MAKEINTRESOURCEW(1)), GetProcAddress(kernel, MAKEINTRESOURCEA(1)));
    for (const wchar_t* missing : {L"NoSuchExport", L"GetTickCount\x00E9", L""}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddressW(kernel, missing), (FARPROC) nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
}

}  // namespace
