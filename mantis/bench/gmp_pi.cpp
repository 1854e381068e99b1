// The series and its splitting as the textbook gives them (the terms' common factors are not
// removed): for a range [a, b) of terms
//   P = p(a) ... p(b - 1),  Q = q(a) ... q(b - 1),  T = T1 Q2 + P1 T2
// with p(k) = (6k - 5)(2k - 1)(6k - 1), q(k) = k^3 640320^3 / 24 and the signed leaf
// T = (-1)^k p(k) (A + B k); pi = 426880 sqrt(10005) Q / T.  P of a range that ends the
// series is never used and not formed.
#include "gmp_pi.h"

#include <gmp.h>

#include <cstring>

namespace {

constexpr unsigned long series_a = 13591409;
constexpr unsigned long series_b = 545140134;
// 640320^3 / 24, two limbs even on a 32-bit machine.
const char* const c3_over_24 = "10939058860032000";
constexpr double digits_per_term = 14.18;
// Digits beyond the last one, so that the truncated result is exact but for runs of nines.
constexpr long guard_digits = 16;

struct Constant {
  mpz_t v;
  Constant() { mpz_init_set_str(v, c3_over_24, 10); }
  ~Constant() { mpz_clear(v); }
};

struct Split {
  mpz_t p, q, t;
  Split() { mpz_inits(p, q, t, nullptr); }
  ~Split() { mpz_clears(p, q, t, nullptr); }
  Split(const Split&) = delete;
  Split& operator=(const Split&) = delete;
};

void split(const Constant& c3, long a, long b, bool need_p, Split& out) {
  if (b - a == 1) {
    if (a == 0) {
      mpz_set_ui(out.p, 1);
      mpz_set_ui(out.q, 1);
    } else {
      mpz_set_ui(out.p, 6 * (unsigned long)a - 5);
      mpz_mul_ui(out.p, out.p, 2 * (unsigned long)a - 1);
      mpz_mul_ui(out.p, out.p, 6 * (unsigned long)a - 1);
      mpz_set_ui(out.q, (unsigned long)a);
      mpz_mul_ui(out.q, out.q, (unsigned long)a);
      mpz_mul_ui(out.q, out.q, (unsigned long)a);
      mpz_mul(out.q, out.q, c3.v);
    }
    mpz_set_ui(out.t, series_b);
    mpz_mul_ui(out.t, out.t, (unsigned long)a);
    mpz_add_ui(out.t, out.t, series_a);
    mpz_mul(out.t, out.t, out.p);
    if (a % 2 == 1) mpz_neg(out.t, out.t);
    return;
  }
  long m = (a + b) / 2;
  Split right;
  split(c3, a, m, true, out);
  split(c3, m, b, need_p, right);
  mpz_mul(out.t, out.t, right.q);
  mpz_addmul(out.t, out.p, right.t);
  mpz_mul(out.q, out.q, right.q);
  if (need_p) mpz_mul(out.p, out.p, right.p);
}

}  // namespace

std::string gmp_pi_digits(long digits) {
  long work = digits + guard_digits;
  long terms = long(double(work) / digits_per_term) + 2;
  Constant c3;
  Split s;
  split(c3, 0, terms, false, s);
  // pi 10^work = 426880 sqrt(10005 10^(2 work)) Q / T
  mpz_t one, root, x;
  mpz_inits(one, root, x, nullptr);
  mpz_ui_pow_ui(one, 10, (unsigned long)work);
  mpz_mul(root, one, one);
  mpz_mul_ui(root, root, 10005);
  mpz_sqrt(root, root);
  mpz_mul(x, s.q, root);
  mpz_mul_ui(x, x, 426880);
  mpz_tdiv_q(x, x, s.t);
  char* text = mpz_get_str(nullptr, 10, x);
  std::string out(text, std::size_t(digits));
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, std::strlen(text) + 1);
  mpz_clears(one, root, x, nullptr);
  return out;
}
