// The integer kernels of the exact tableau against GMP, on operands at the
// edges of the machine-word road: around 2^31, 2^62 and 2^63 (the first
// magnitude a gInteger holds outside a word), beyond 2^64, and 0 and +-1.

#include "pivoting/fractionfree.h"

#include <gmp.h>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

gInteger FromMpz(const mpz_class &v) { return TextToInteger(v.get_str(16).c_str(), 16); }

std::string Dec(const gInteger &x) { return std::string(static_cast<const char *>(IntegerToText(x))); }

std::vector<mpz_class> EdgeValues() {
  mpz_class two31, two62, two63, two64, three50;
  mpz_ui_pow_ui(two31.get_mpz_t(), 2, 31);
  mpz_ui_pow_ui(two62.get_mpz_t(), 2, 62);
  mpz_ui_pow_ui(two63.get_mpz_t(), 2, 63);
  mpz_ui_pow_ui(two64.get_mpz_t(), 2, 64);
  mpz_ui_pow_ui(three50.get_mpz_t(), 3, 50);
  std::vector<mpz_class> values = {0, 1, 7, two31 + 1, two62 + 3, two63 - 1, two63, two64 + 1, three50};
  const std::size_t positive = values.size();
  for (std::size_t k = 1; k < positive; k++) values.push_back(-values[k]);
  return values;
}

TEST(FractionFree, KernelsAgreeWithGmpAcrossTheWordEdge) {
  const std::vector<mpz_class> values = EdgeValues();
  std::vector<gInteger> ours;
  for (const mpz_class &v : values) ours.push_back(FromMpz(v));
  // Divisors of the elimination step: +-1, and the common part of the
  // numerator with a few values of every size, so that the division is
  // exact with small and big divisors alike.
  const std::vector<mpz_class> divisorSeeds = {1, -1, values[3], -values[5], values[7], values[8]};
  gInteger term, product;
  const std::size_t n = values.size();
  for (std::size_t a = 0; a < n; a++)
    for (std::size_t b = 0; b < n; b++)
      for (std::size_t c = 0; c < n; c++)
        for (std::size_t d = 0; d < n; d++) {
          const mpz_class &p = values[a], &e = values[b], &r = values[c], &k = values[d];
          SCOPED_TRACE(p.get_str() + " " + e.get_str() + " " + r.get_str() + " " + k.get_str());

          const mpz_class difference = p * e - r * k;
          const int want = sgn(difference);
          EXPECT_EQ(fractionfree::CompareProducts(ours[a], ours[b], ours[c], ours[d]), want);

          gInteger sum = ours[a];
          fractionfree::AddProduct(sum, ours[b], ours[c], product);
          ASSERT_EQ(Dec(sum), mpz_class(p + e * r).get_str());

          for (const mpz_class &seed : divisorSeeds) {
            mpz_class divisor;
            mpz_gcd(divisor.get_mpz_t(), difference.get_mpz_t(), seed.get_mpz_t());
            if (sgn(seed) < 0) divisor = -divisor;
            gInteger entry = ours[b];
            fractionfree::EliminationStep(entry, ours[a], ours[c], ours[d], FromMpz(divisor), term,
                                          product);
            ASSERT_EQ(Dec(entry), mpz_class(difference / divisor).get_str())
                << "divided by " << divisor.get_str();
          }
        }
}

}  // namespace
