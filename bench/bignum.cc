// gInteger and gRational beside GMP's mpz and mpq on the same inputs.
//
// Every benchmark times a batch of our operations and the same batch in GMP
// within each iteration, and reports both per-operation times and their
// ratio (ours / GMP) as counters; the ratio is the figure that counts.

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <gmpxx.h>

#include <random>
#include <string>
#include <vector>

#include "bench/race.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

namespace {

constexpr int kBatch = 64;

// Each call of ours or the peer does the whole batch.
template <class Ours, class Peer>
void RaceBatch(benchmark::State& state, Ours ours, Peer peer) {
  Race(state, ours, peer, kBatch);
}

gInteger FromMpz(const mpz_class& v) {
  return TextToInteger(v.get_str(16).c_str(), 16);
}

std::vector<mpz_class> RandomOperands(unsigned long bits, int count,
                                      unsigned long seed) {
  gmp_randclass rs(gmp_randinit_default);
  rs.seed(seed);
  std::vector<mpz_class> out;
  for (int i = 0; i < count; ++i) {
    mpz_class v = rs.get_z_bits(bits);
    mpz_setbit(v.get_mpz_t(), bits - 1);  // exactly `bits` bits
    if (i & 1) v = -v;
    out.push_back(v);
  }
  return out;
}


struct IntPairs {
  std::vector<gInteger> x, y, r;
  std::vector<mpz_class> a, b, c;
  IntPairs(unsigned long xbits, unsigned long ybits) {
    a = RandomOperands(xbits, kBatch, 1000 + xbits);
    b = RandomOperands(ybits, kBatch, 2000 + ybits);
    c.resize(kBatch);
    r.resize(kBatch);
    for (int i = 0; i < kBatch; ++i) {
      x.push_back(FromMpz(a[i]));
      y.push_back(FromMpz(b[i]));
    }
  }
};

void BM_Multiply(benchmark::State& state) {
  IntPairs p(state.range(0), state.range(0));
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) p.r[i] = p.x[i] * p.y[i];
        benchmark::DoNotOptimize(p.r.data());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) p.c[i] = p.a[i] * p.b[i];
        benchmark::DoNotOptimize(p.c.data());
      });
}

void BM_Divide(benchmark::State& state) {
  // A dividend of twice the divisor's size.
  IntPairs p(2 * state.range(0), state.range(0));
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) p.r[i] = p.x[i] / p.y[i];
        benchmark::DoNotOptimize(p.r.data());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i)
          mpz_tdiv_q(p.c[i].get_mpz_t(), p.a[i].get_mpz_t(), p.b[i].get_mpz_t());
        benchmark::DoNotOptimize(p.c.data());
      });
}

void BM_Gcd(benchmark::State& state) {
  IntPairs p(state.range(0), state.range(0));
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) p.r[i] = Gcd(p.x[i], p.y[i]);
        benchmark::DoNotOptimize(p.r.data());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i)
          mpz_gcd(p.c[i].get_mpz_t(), p.a[i].get_mpz_t(), p.b[i].get_mpz_t());
        benchmark::DoNotOptimize(p.c.data());
      });
}

void BM_ToText(benchmark::State& state) {
  IntPairs p(state.range(0), 8);
  std::vector<gText> ours(kBatch), peer(kBatch);
  std::vector<char> buf(state.range(0) / 3 + 16);
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) ours[i] = IntegerToText(p.x[i]);
        benchmark::DoNotOptimize(ours.data());
      },
      [&] {
        // GMP writes into a buffer; the text is then made as ours is.
        for (int i = 0; i < kBatch; ++i) {
          mpz_get_str(buf.data(), 10, p.a[i].get_mpz_t());
          peer[i] = gText(buf.data());
        }
        benchmark::DoNotOptimize(peer.data());
      });
}

struct RatPairs {
  std::vector<gRational> x, y, r;
  std::vector<mpq_class> a, b, c;
  explicit RatPairs(int digits) {
    std::mt19937_64 rng(digits);
    auto number = [&](bool sign) {
      std::string s;
      if (sign && (rng() & 1)) s += '-';
      s += char('1' + rng() % 9);
      for (int i = 1; i < digits; ++i) s += char('0' + rng() % 10);
      return s;
    };
    for (int i = 0; i < kBatch; ++i) {
      std::string n = number(true), d = number(false);
      mpq_class q(n + "/" + d);
      q.canonicalize();
      a.push_back(q);
      x.push_back(gRational(TextToInteger(n.c_str()), TextToInteger(d.c_str())));
      std::string n2 = number(true), d2 = number(false);
      mpq_class q2(n2 + "/" + d2);
      q2.canonicalize();
      b.push_back(q2);
      y.push_back(gRational(TextToInteger(n2.c_str()), TextToInteger(d2.c_str())));
    }
    r.resize(kBatch);
    c.resize(kBatch);
  }
};

void BM_RationalAdd(benchmark::State& state) {
  RatPairs p(state.range(0));
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) p.r[i] = p.x[i] + p.y[i];
        benchmark::DoNotOptimize(p.r.data());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) p.c[i] = p.a[i] + p.b[i];
        benchmark::DoNotOptimize(p.c.data());
      });
}

void BM_RationalMultiply(benchmark::State& state) {
  RatPairs p(state.range(0));
  RaceBatch(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) p.r[i] = p.x[i] * p.y[i];
        benchmark::DoNotOptimize(p.r.data());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) p.c[i] = p.a[i] * p.b[i];
        benchmark::DoNotOptimize(p.c.data());
      });
}

// Operands of 31 bits keep even products within a machine word; 62-bit
// operands are word-sized but their products are not; 64 bits and up use
// limbs.
#define ZEM_BIT_SIZES Arg(31)->Arg(62)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)

BENCHMARK(BM_Multiply)->UseManualTime()->ZEM_BIT_SIZES->MinTime(0.1);
BENCHMARK(BM_Divide)->UseManualTime()->ZEM_BIT_SIZES->MinTime(0.1);
BENCHMARK(BM_Gcd)->UseManualTime()->ZEM_BIT_SIZES->MinTime(0.1);
BENCHMARK(BM_ToText)->UseManualTime()->ZEM_BIT_SIZES->MinTime(0.1);
BENCHMARK(BM_RationalAdd)->UseManualTime()->Arg(1)->Arg(10)->Arg(100)->MinTime(0.1);
BENCHMARK(BM_RationalMultiply)->UseManualTime()->Arg(1)->Arg(10)->Arg(100)->MinTime(0.1);

}  // namespace

BENCHMARK_MAIN();
