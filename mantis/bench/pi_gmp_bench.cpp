// Mantis_Compute against a plain Chudnovsky binary splitting over GMP (gmp_pi.cpp), the two
// alternating, on whatever machine it was built for: the host, and 32-bit ARM under qemu-arm
// (mantis/bench/arm_pi_bench builds and runs it there).  Prints the medians, the median of the
// ratios of the pairs of runs, Mantis's peak memory and whether both gave the same digits; it
// asserts nothing about speed.
//
//   pi_gmp_bench [--smoke] [DIGITS ...]    default 10000 and 100000 digits
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "gmp_pi.h"
#include "limb.h"
#include "mantis.h"
#include "pi.h"

namespace {

int repetitions_for(long digits, bool smoke) {
  if (smoke) return 1;
  if (digits <= 10000) return 41;
  if (digits <= 100000) return 21;
  return 5;
}

int run(const std::vector<long>& sizes, bool smoke) {
  std::vector<std::vector<char>> buffers;
  for (long d : sizes) buffers.emplace_back(std::size_t(d) + 1);
  std::vector<char> agree(sizes.size(), 1);
  auto run_pair = [&](std::size_t k, double* ours, double* theirs) {
    bool same = agree[k] != 0;
    if (!time_against(sizes[k], buffers[k], gmp_pi_digits, ours, theirs, &same)) return false;
    agree[k] = same ? 1 : 0;
    return true;
  };
  auto reps = [&](std::size_t k) { return repetitions_for(sizes[k], smoke); };
  std::printf("pi digits: Mantis_Compute (%d-bit limbs) against Chudnovsky over GMP %s, alternating\n\n",
              mantis::limb_bits, gmp_version);
  std::printf("| digits | n | Mantis ms | GMP ms | Mantis / GMP | Mantis peak memory | digits agree |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|:---|\n");
  std::fflush(stdout);
  PairedTimes times;
  // A first run of each size outside the figures: the emulator translates the code on first use.
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    double a, b;
    if (!run_pair(k, &a, &b)) return 1;
  }
  if (!measure_interleaved(sizes.size(), smoke ? 1 : 5, reps, run_pair, &times)) return 1;
  bool all_agree = true;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    mantis::PiStats stats;
    if (!mantis::pi_digits(sizes[k], buffers[k].data(), &stats)) return 1;
    double ours = median(times.ours[k]) * 1e3, theirs = median(times.theirs[k]) * 1e3;
    std::printf("| %ld | %zu | %.2f | %.2f | %.2f | %.1f MiB | %s |\n", sizes[k], times.ours[k].size(), ours,
                theirs, times.paired_ratio(k), double(stats.peak_bytes) / (1024.0 * 1024.0),
                agree[k] ? "yes" : "NO");
    all_agree = all_agree && agree[k] != 0;
  }
  return all_agree ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
      continue;
    }
    char* end = nullptr;
    long d = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || d < 1 || d > MANTIS_MAX_DIGITS) {
      std::fprintf(stderr, "usage: %s [--smoke] [DIGITS ...] (1 to %d digits)\n", argv[0], MANTIS_MAX_DIGITS);
      return 2;
    }
    sizes.push_back(d);
  }
  if (sizes.empty()) sizes = {10000, 100000};
  return run(sizes, smoke);
}
