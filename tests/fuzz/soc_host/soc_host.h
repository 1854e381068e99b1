// The one state file of the host's SoC fuzz target, held in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The file's bytes before it is mapped: a mapping grows a shorter file with zeros, as on Windows.
std::vector<uint8_t>& soc_host_file();
