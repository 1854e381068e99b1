// The one state file of the host's SoC fuzz target, held in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The file's bytes before it is mapped: a mapping grows a shorter file with zeros, as on Windows.
std::vector<uint8_t>& soc_host_file();
// How many times the simulation has said that a state file was damaged (soc_report_damage).
uint32_t soc_host_damage_reports();
// How many times the simulation has ended this process as a hang ends a device's programs.
uint32_t soc_host_freezes();
