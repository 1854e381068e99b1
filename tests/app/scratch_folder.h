// A fresh folder of one test under the temporary folder, removed with all it holds.
#pragma once
#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const wchar_t* prefix);
    ~ScratchFolder();

    std::wstring path(const wchar_t* name) const { return folder_ + L"\\" + name; }
    std::string read(const wchar_t* name) const;
    void write(const wchar_t* name, const std::string& bytes) const;

private:
    std::wstring folder_;
};
