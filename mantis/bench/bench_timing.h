// What the pi benchmarks share: a clock, medians, and runs of two contenders spread over
// rounds that visit every size, so that the drifting speed of a shared machine weighs alike
// on every figure.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "mantis.h"

inline double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times of Mantis and of the other side at every size, in seconds.
struct PairedTimes {
  std::vector<std::vector<double>> ours, theirs;
  // The median of the ratios of runs taken one right after the other: a slow spell of the
  // machine that spans a pair weighs on both of its runs alike.
  double paired_ratio(std::size_t k) const {
    std::vector<double> r;
    for (std::size_t i = 0; i < ours[k].size(); ++i) r.push_back(ours[k][i] / theirs[k][i]);
    return median(r);
  }
};

// Runs run_pair(size index, &ours, &theirs) reps(size) times for every size, spread over
// `rounds` rounds; false as soon as one run fails.
template <typename Reps, typename RunPair>
bool measure_interleaved(std::size_t sizes, int rounds, Reps reps, RunPair run_pair, PairedTimes* out) {
  out->ours.assign(sizes, {});
  out->theirs.assign(sizes, {});
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < sizes; ++k) {
      int n = reps(k);
      // This round's share of the size's runs, spread evenly over the rounds.
      int share = (round + 1) * n / rounds - round * n / rounds;
      for (int i = 0; i < share; ++i) {
        double a = 0, b = 0;
        if (!run_pair(k, &a, &b)) return false;
        out->ours[k].push_back(a);
        out->theirs[k].push_back(b);
      }
    }
  }
  return true;
}

// One timed run of Mantis_Compute and then of reference(digits), which returns the same digits
// as a string; *agree turns false when they differ.  False when Mantis_Compute fails.
template <typename Reference>
bool time_against(long digits, std::vector<char>& buffer, Reference reference, double* ours, double* theirs,
                  bool* agree) {
  double t0 = seconds_now();
  int result = Mantis_Compute(int(digits), buffer.data(), int(digits) + 1);
  double t1 = seconds_now();
  std::string other = reference(digits);
  double t2 = seconds_now();
  if ((result & 0xFFFF) == 0) {
    std::fprintf(stderr, "Mantis_Compute(%ld) failed\n", digits);
    return false;
  }
  *agree = *agree && other == std::string(buffer.data(), std::size_t(digits));
  *ours = t1 - t0;
  *theirs = t2 - t1;
  return true;
}
