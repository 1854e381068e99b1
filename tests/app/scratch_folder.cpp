/*
 * Makes a folder whose name joins the prefix, the process id and a running number, so that test
 * processes running side by side and folders within one process stay apart.
 */
#include "scratch_folder.h"
#include <gtest/gtest.h>
#include <windows.h>
#include "program.h"

ScratchFolder::ScratchFolder(const wchar_t* prefix)
{
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial);
    // Process ids are reused, so an earlier run may have left a folder of this name.
    remove_tree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    remove_tree(folder_);
}

std::string ScratchFolder::read(const wchar_t* name) const
{
    return read_whole_file(path(name));
}

void ScratchFolder::write(const wchar_t* name, const std::string& bytes) const
{
    HANDLE f = CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(f);
    ASSERT_EQ(written, bytes.size());
}
