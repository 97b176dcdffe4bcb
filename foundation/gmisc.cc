#include "foundation/gmisc.h"

#include <locale.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/gmath.h"

// ---------------------------------------------------------------- errors

gNewFailed::~gNewFailed() = default;

gText gNewFailed::Message() const { return "Memory exhausted in call to new"; }

const char *gNewFailed::what() const noexcept { return "Memory exhausted in call to new"; }

// ---------------------------------------------------------------- text

namespace {

int textWidth = 0;
int textPrecision = 6;

// The "C" locale, made once and never freed, so that the decimal point of
// every text form is '.' whatever locale the process runs in.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Formats one value with snprintf in the "C" locale; the text is complete
// however long it is.
template <class... Args>
gText FormatC(const char *format, Args... args) {
  locale_t c = CLocale();
  locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
  char small[64];
  int n = std::snprintf(small, sizeof small, format, args...);
  gText result;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    result = small;
  } else if (n >= 0) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, args...);
    result = big.c_str();
  }
  if (previous) uselocale(previous);
  return result;
}

}  // namespace

gText gmisc_detail::FormatFixed(double x, int width, int precision) {
  return FormatC("%*.*f", width, precision, x);
}

namespace {

// Decimal digits of an integer: what "%d" and "%ld" write, in any locale,
// without the cost of a formatted print (names of millions of strategies
// are made this way).
template <class I>
gText IntegerText(I n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits - 1, n).ptr;
  *end = '\0';
  return gText(digits);
}

}  // namespace

gText ToText(int n) { return IntegerText(n); }

gText ToText(long n) { return IntegerText(n); }

gText ToText(double x) {
  return gmisc_detail::FormatFixed(x, textWidth, textPrecision);
}

gText ToText(gTriBool b) {
  switch (static_cast<int>(b)) {
    case T_NO:
      return "N";
    case T_YES:
      return "Y";
    default:
      return "DK";
  }
}

void ToTextWidth(int width) { textWidth = width; }

void ToTextPrecision(int precision) { textPrecision = precision; }

gText EscapeQuotes(const gText &s) {
  gText result;
  for (const char *p = s; *p; ++p) {
    if (*p == '"' || *p == '\\') result += '\\';
    result += *p;
  }
  return result;
}

// ---------------------------------------------------------------- random

namespace {

uint32_t rand15State = 1;

constexpr long kModulus = 2147483647;  // 2^31 - 1, a prime
constexpr long kTableSize = 32;
// kModulus / kTableSize, rounded up: maps a draw in 1..kModulus-1 to a slot.
constexpr long kSlotDivisor = 1 + (kModulus - 1) / kTableSize;

long shuffleTable[kTableSize];
long lastDraw = 0;  // 0: the table is not set up

// s * 16807 mod (2^31 - 1) by Schrage's method, for s in 1..2^31-2; the
// result is in the same range.
long MinimalStandardStep(long s) {
  long k = s / 127773;
  s = 16807 * (s - k * 127773) - 2836 * k;
  if (s < 0) s += kModulus;
  return s;
}

// Maps any non-negative long into 1..2^31-2, leaving that range as it is.
// Values outside it (possible with 64-bit seeds) would take the step out of
// range, and a multiple of the modulus would stick at 0.
long ReduceSeed(long s) {
  if (s >= 1 && s < kModulus) return s;
  s %= kModulus;
  return s == 0 ? 1 : s;
}

}  // namespace

int gRand() {
  rand15State = rand15State * 214013u + 2531011u;
  return static_cast<int>((rand15State >> 16) & 0x7fff);
}

double Uniform() { return gRand() * (1.0 / gRandMax); }

long RandomInteger(long &seed) {
  static_assert(kSlotDivisor == 67108864);
  if (seed <= 0 || lastDraw == 0) {
    // -(seed % m) rather than -seed: no overflow for the most negative long.
    seed = seed < 0 ? ReduceSeed(-(seed % kModulus)) : 1;
    for (int j = kTableSize + 7; j >= 0; --j) {
      seed = MinimalStandardStep(seed);
      if (j < kTableSize) shuffleTable[j] = seed;
    }
    lastDraw = shuffleTable[0];
  }
  seed = MinimalStandardStep(ReduceSeed(seed));
  long j = lastDraw / kSlotDivisor;
  long output = shuffleTable[j];
  shuffleTable[j] = seed;
  lastDraw = output;
  return output;
}

// ---------------------------------------------------------------- tolerances

void Epsilon(double &e, int n) { e = gPow(10.0, -static_cast<double>(n)); }

// ---------------------------------------------------------------- arithmetic

double Abs(double x) { return std::fabs(x); }

double Pow(int x, long n) {
  return gPow(static_cast<double>(x), static_cast<double>(n));
}

double Pow(double x, long n) { return gPow(x, static_cast<double>(n)); }
