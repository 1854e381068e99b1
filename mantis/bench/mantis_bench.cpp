// Side-by-side figures for the benchmark's two computations:
//   pi's digits by Mantis_Compute against MPFR (mpfr_const_pi and the conversion to a decimal
//   string), and sha256_hex against OpenSSL's SHA-256, both its default code and its plain
//   integer code.
// Prints median times over many repetitions and the ratios; it asserts nothing about speed.
//
//   mantis_bench              the full table (1000 to 1000000 digits)
//   mantis_bench --smoke      a short run that proves the program works
//   mantis_bench --reference N   prints pi's first N digits by MPFR (test data)
#include <mpfr.h>
#include <openssl/sha.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "mantis.h"
#include "pi.h"
#include "sha256.h"

extern char** environ;

namespace {

// OpenSSL reads this at start-up; the value turns off SHA-NI and the vector code on x86-64.
const char* const openssl_integer_only = "OPENSSL_ia32cap=~0x1000020000000000:~0x20000020";
constexpr std::size_t sha_bytes = 10000;

// Pi's first `digits` digits by MPFR, truncated like Mantis's ("3" first, no point).
std::string mpfr_pi_digits(long digits) {
  mpfr_t x;
  mpfr_init2(x, mpfr_prec_t(double(digits) * 3.3219280948873623) + 64);
  mpfr_const_pi(x, MPFR_RNDZ);
  mpfr_exp_t exponent = 0;
  char* s = mpfr_get_str(nullptr, &exponent, 10, std::size_t(digits), x, MPFR_RNDZ);
  std::string out = s != nullptr ? s : "";
  mpfr_free_str(s);
  mpfr_clear(x);
  // mpfr_const_pi keeps pi in a cache; a fair repetition computes it again.
  mpfr_free_cache();
  return out;
}

int repetitions_for(long digits, bool smoke) {
  if (smoke) return 3;
  if (digits <= 1000) return 301;
  if (digits <= 10000) return 101;
  if (digits <= 100000) return 15;
  return 3;
}

struct PiRow {
  long digits;
  int reps;
  double mantis_ms;
  double mpfr_ms;
  std::size_t peak_bytes;
  bool agree;
};

// Mantis and MPFR alternate within rounds that visit every size (bench_timing.h): the ratios
// and the growth from one size to the next then compare figures taken under the same conditions.
bool measure_pi(const std::vector<long>& sizes, bool smoke, std::vector<PiRow>* rows) {
  std::vector<std::vector<char>> buffers;
  std::vector<char> agree(sizes.size(), 1);
  for (long d : sizes) buffers.emplace_back(std::size_t(d) + 1);
  auto reps = [&](std::size_t k) { return repetitions_for(sizes[k], smoke); };
  auto run_pair = [&](std::size_t k, double* ours, double* theirs) {
    bool same = agree[k] != 0;
    if (!time_against(sizes[k], buffers[k], mpfr_pi_digits, ours, theirs, &same)) return false;
    agree[k] = same ? 1 : 0;
    return true;
  };
  PairedTimes times;
  if (!measure_interleaved(sizes.size(), smoke ? 3 : 15, reps, run_pair, &times)) return false;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    mantis::PiStats stats;
    if (!mantis::pi_digits(sizes[k], buffers[k].data(), &stats)) return false;
    rows->push_back(PiRow{sizes[k], int(times.ours[k].size()), median(times.ours[k]) * 1e3,
                          median(times.theirs[k]) * 1e3, stats.peak_bytes, agree[k] != 0});
  }
  return true;
}

struct ShaPair {
  double ours_us;
  double openssl_us;
};

// Median microseconds of one SHA-256 of the buffer by sha256_hex and by OpenSSL, the two
// alternating so that a slow spell of the machine weighs on both.
ShaPair sha_pair(const std::vector<uint8_t>& data, int reps) {
  std::vector<double> ours, theirs;
  text16 hex[65];
  unsigned char md[SHA256_DIGEST_LENGTH];
  for (int i = 0; i < reps; ++i) {
    double t0 = seconds_now();
    sha256_hex(data.data(), uint32_t(data.size()), hex);
    double t1 = seconds_now();
    SHA256(data.data(), data.size(), md);
    double t2 = seconds_now();
    ours.push_back(t1 - t0);
    theirs.push_back(t2 - t1);
  }
  return ShaPair{median(ours) * 1e6, median(theirs) * 1e6};
}

std::vector<uint8_t> sha_input() {
  std::vector<uint8_t> data(sha_bytes);
  std::string digits = mpfr_pi_digits(long(sha_bytes));
  std::memcpy(data.data(), digits.data(), sha_bytes);
  return data;
}

// OpenSSL's integer code needs the variable at its start-up, so a child copy of this program
// measures it beside sha256_hex and prints both figures.
bool openssl_integer_sha(const char* self, int reps, ShaPair* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "OPENSSL_ia32cap=", 16) != 0) env_strings.push_back(*e);
  }
  env_strings.push_back(openssl_integer_only);
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(&s[0]);
  env.push_back(nullptr);
  std::string reps_text = std::to_string(reps);
  char mode[] = "--openssl-sha";
  char* argv[] = {const_cast<char*>(self), mode, &reps_text[0], nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char text[128] = {0};
  ssize_t got = read(fds[0], text, sizeof text - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return std::sscanf(text, "%lf %lf", &out->ours_us, &out->openssl_us) == 2;
}

int run(const char* self, bool smoke) {
  std::vector<long> sizes =
      smoke ? std::vector<long>{1000, 10000} : std::vector<long>{1000, 10000, 100000, 1000000};
  std::printf("pi digits: Mantis_Compute against MPFR %s (median of n runs, all sizes interleaved)\n\n",
              mpfr_get_version());
  std::printf("| digits | n | Mantis ms | MPFR ms | Mantis / MPFR | Mantis peak memory | digits agree |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|:---|\n");
  std::vector<PiRow> rows;
  if (!measure_pi(sizes, smoke, &rows)) return 1;
  for (const PiRow& row : rows) {
    std::printf("| %ld | %d | %.3f | %.3f | %.2f | %.1f MiB | %s |\n", row.digits, row.reps, row.mantis_ms,
                row.mpfr_ms, row.mantis_ms / row.mpfr_ms, double(row.peak_bytes) / (1024.0 * 1024.0),
                row.agree ? "yes" : "NO");
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    double ratio = double(rows[i].digits) / double(rows[i - 1].digits);
    double ours = rows[i].mantis_ms / rows[i - 1].mantis_ms, theirs = rows[i].mpfr_ms / rows[i - 1].mpfr_ms;
    std::printf("growth %ld -> %ld digits: Mantis x%.1f (N^%.2f), MPFR x%.1f (N^%.2f)\n", rows[i - 1].digits,
                rows[i].digits, ours, std::log(ours) / std::log(ratio), theirs,
                std::log(theirs) / std::log(ratio));
  }

  int reps = smoke ? 5 : 2001;
  std::vector<uint8_t> data = sha_input();
  ShaPair standard = sha_pair(data, reps);
  ShaPair integer{0, 0};
  bool have_integer = openssl_integer_sha(self, reps, &integer);
  auto mbps = [](double us) { return double(sha_bytes) / us; };
  std::printf(
      "\nSHA-256 of %zu bytes (median of %d runs, each OpenSSL figure beside its own run of sha256_hex)\n\n",
      sha_bytes, reps);
  std::printf("| code | us per call | MB/s | sha256_hex us in the same runs | sha256_hex / it |\n");
  std::printf("|:---|---:|---:|---:|---:|\n");
  std::printf("| OpenSSL default | %.2f | %.0f | %.2f | %.2f |\n", standard.openssl_us,
              mbps(standard.openssl_us), standard.ours_us, standard.ours_us / standard.openssl_us);
  if (!have_integer) {
    std::printf("| OpenSSL integer code | (child run failed) | | | |\n");
    return 1;
  }
  std::printf("| OpenSSL integer code | %.2f | %.0f | %.2f | %.2f |\n", integer.openssl_us,
              mbps(integer.openssl_us), integer.ours_us, integer.ours_us / integer.openssl_us);
  std::printf("\nsha256_hex takes %.2f times the time of OpenSSL's integer code\n",
              integer.ours_us / integer.openssl_us);
  for (const PiRow& r : rows) {
    if (!r.agree) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--openssl-sha") == 0) {
    ShaPair p = sha_pair(sha_input(), std::atoi(argv[2]));
    std::printf("%.4f %.4f\n", p.ours_us, p.openssl_us);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--reference") == 0) {
    long n = std::atol(argv[2]);
    if (n < 1) return 2;
    std::string digits = mpfr_pi_digits(n);
    std::fwrite(digits.data(), 1, digits.size(), stdout);
    return 0;
  }
  bool smoke = argc == 2 && std::strcmp(argv[1], "--smoke") == 0;
  if (argc > 1 && !smoke) {
    std::fprintf(stderr, "usage: %s [--smoke | --reference DIGITS]\n", argv[0]);
    return 2;
  }
  return run("/proc/self/exe", smoke);
}
