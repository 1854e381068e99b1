// Files as the tests read them: whole, as bytes.
#pragma once
#include <string>

// The file's bytes; empty when it cannot be opened.
std::string read_whole_file(const std::wstring& path);
