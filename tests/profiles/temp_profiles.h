// A fresh profiles folder of the test's own under the temporary folder, set as profiles_dir
// for the duration of one test and removed with everything in it afterwards.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

class TempProfiles : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring path_of(const std::wstring& file) const { return folder + L"\\" + file; }
    void write_file(const std::wstring& file, const std::string& bytes) const;
    std::string read_file(const std::wstring& file) const;
    bool exists(const std::wstring& file) const;
    void make_folder(const std::wstring& file) const;
    // The folder spelt out to exactly `length` units with "\." steps, which name it all the
    // same: for paths near the length limit without folders that deep.
    std::wstring padded_folder(size_t length) const;
    // The names in the folder, sorted, folders marked with a trailing "\".
    std::wstring listing() const;

    std::wstring folder;

private:
    std::wstring saved_profiles_dir;
};

// Removes a folder and everything below it, read-only files too.
void remove_tree(const std::wstring& path);
