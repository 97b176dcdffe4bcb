/*
 * Text reading and writing over C FILE streams that each stream object owns and closes. Numeric
 * input runs in two stages: ScanNumber collects the characters of one number, looking one
 * character ahead and pushing it back, and ReadLong or ReadDouble then converts that text as a
 * whole. The extraction operators turn the result into the valid flag and leave their target
 * unchanged on failure. Formatted output funnels through Print, while Write hands over finished
 * text directly; write errors held back by buffering show up in Close.
 */
#include "plotter/tarvikio.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "plotter/plotassert.h"
#include "plotter/plotformat.h"

namespace {

// Takes an int so that EOF can be passed, which matches nothing here. The set is fixed, unlike
// isspace, whose answer depends on the locale.
bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number longer than this is not one a writer made; it is cut off (and
// then fails to convert) rather than held without bound.
constexpr std::size_t kMaxNumberText = 400;

}  // namespace

// --------------------------------------------------------------- input

PlotFileInput::PlotFileInput(const char *path)
    : file(path ? std::fopen(path, "r") : nullptr), valid(file != nullptr) {}

PlotFileInput::PlotFileInput(std::FILE *f) : file(f), valid(f != nullptr) {}

PlotFileInput::~PlotFileInput() {
  if (file) std::fclose(file);
}

// The returned character is already consumed, so the caller has to use it or push it back.
int PlotFileInput::SkipSpace() {
  int c;
  do {
    c = std::fgetc(file);
  } while (c != EOF && IsSpace(c));
  return c;
}

// number := [sign] ( digits [ '.' digits* ] | '.' digits ) [ exponent ]   (reals)
//         | [sign] letters                              (reals: inf, nan)
//         | [sign] digits                               (integers)
// exponent := ('e' | 'E') [sign] digits
bool PlotFileInput::ScanNumber(std::string &buf, bool real) {
  buf.clear();
  int c = SkipSpace();
  if (c == '+' || c == '-') {
    buf += static_cast<char>(c);
    c = std::fgetc(file);
  }
  // The limit of 16 counts the sign too; the longest plain word that converts, a signed
  // "infinity", needs 9.
  if (real && IsAlpha(c)) {
    while (IsAlpha(c) && buf.size() < 16) {
      buf += static_cast<char>(c);
      c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    return true;  // inf and nan convert; anything else fails there
  }
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." alone fails.
  std::size_t digits = 0;
  while (IsDigit(c) && buf.size() < kMaxNumberText) {
    buf += static_cast<char>(c);
    digits++;
    c = std::fgetc(file);
  }
  if (real && c == '.') {
    buf += '.';
    c = std::fgetc(file);
    while (IsDigit(c) && buf.size() < kMaxNumberText) {
      buf += static_cast<char>(c);
      digits++;
      c = std::fgetc(file);
    }
  }
  // Only the last character goes back, since C guarantees just one of pushback. From "-x" the sign
  // stays consumed and the next read starts at "x".
  if (digits == 0) {
    if (c != EOF) std::ungetc(c, file);
    return false;
  }
  if (real && (c == 'e' || c == 'E')) {
    buf += 'e';
    c = std::fgetc(file);
    if (c == '+' || c == '-') {
      buf += static_cast<char>(c);
      c = std::fgetc(file);
    }
    std::size_t exp_digits = 0;
    while (IsDigit(c) && buf.size() < kMaxNumberText) {
      buf += static_cast<char>(c);
      exp_digits++;
      c = std::fgetc(file);
    }
    if (exp_digits == 0) {  // "1e" or "1e+": a matching failure, as in scanf
      if (c != EOF) std::ungetc(c, file);
      return false;
    }
  }
  if (c != EOF) std::ungetc(c, file);
  // 399 characters still pass; at 400 the read fails and the remaining digits stay in the stream.
  return buf.size() < kMaxNumberText;
}

bool PlotFileInput::ReadLong(long &x) {
  std::string buf;
  if (!ScanNumber(buf, false)) return false;
  const char *first = buf.c_str();
  // from_chars accepts a leading minus but no plus.
  if (*first == '+') first++;
  long value = 0;
  const auto [end, ec] = std::from_chars(first, buf.c_str() + buf.size(), value);
  if (ec != std::errc() || end != buf.c_str() + buf.size()) return false;
  x = value;
  return true;
}

bool PlotFileInput::ReadDouble(double &x) {
  std::string buf;
  if (!ScanNumber(buf, true)) return false;
  char *end = nullptr;
  errno = 0;
  const double value = strtod_l(buf.c_str(), &end, PlotCLocale());
  // The whole text must convert: for "info" strtod stops after "inf", so the read fails.
  if (end != buf.c_str() + buf.size() || buf.empty()) return false;
  x = value;  // overflow gives +-HUGE_VAL and underflow 0, as scanf's do
  return true;
}

PlotFileInput &PlotFileInput::operator>>(int &x) {
  PLOT_ASSERT(file != nullptr);
  long v = 0;
  valid = ReadLong(v) && v >= INT_MIN && v <= INT_MAX;
  if (valid) x = static_cast<int>(v);
  return *this;
}

PlotFileInput &PlotFileInput::operator>>(unsigned &x) {
  PLOT_ASSERT(file != nullptr);
  long v = 0;
  valid = ReadLong(v) && v >= INT_MIN && v <= INT_MAX;
  // The accepted range is that of int: "-1" is stored as UINT_MAX, and a value above INT_MAX
  // fails.
  if (valid) x = static_cast<unsigned>(static_cast<int>(v));
  return *this;
}

PlotFileInput &PlotFileInput::operator>>(long &x) {
  PLOT_ASSERT(file != nullptr);
  valid = ReadLong(x);
  return *this;
}

// Skips no white space, unlike the numeric reads: a blank or newline is itself the value.
PlotFileInput &PlotFileInput::operator>>(char &x) {
  PLOT_ASSERT(file != nullptr);
  const int c = std::fgetc(file);
  valid = c != EOF;
  if (valid) x = static_cast<char>(c);
  return *this;
}

PlotFileInput &PlotFileInput::operator>>(double &x) {
  PLOT_ASSERT(file != nullptr);
  valid = ReadDouble(x);
  return *this;
}

PlotFileInput &PlotFileInput::operator>>(float &x) {
  PLOT_ASSERT(file != nullptr);
  double v = 0;
  valid = ReadDouble(v);
  if (valid) {
    // Out-of-range values become infinities, as scanf's "%f" gives them,
    // never an undefined conversion.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
      x = v > 0 ? HUGE_VALF : -HUGE_VALF;
    } else {
      // Infinities and NaN read as such also arrive here, because isfinite keeps them out of the
      // branch above.
      x = static_cast<float>(v);
    }
  }
  return *this;
}

PlotFileInput &PlotFileInput::ReadText(char *buf, std::size_t size) {
  PLOT_ASSERT(file != nullptr);
  PLOT_ASSERT(buf != nullptr && size >= 2);
  std::size_t n = 0;
  int c = SkipSpace();
  // With size 4 and the word "abcdef", buf gets "abc" and the next read starts at "def".
  while (c != EOF && !IsSpace(c) && n < size - 1) {
    buf[n++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  if (c != EOF) std::ungetc(c, file);
  buf[n] = '\0';
  valid = n > 0;
  return *this;
}

// Consumes the word to its end even when it is too long, unlike ReadText. The result and the flag
// are independent: at end of file it returns true with an empty word and valid false.
bool PlotFileInput::ReadWord(std::string &word, std::size_t max) {
  PLOT_ASSERT(file != nullptr);
  word.clear();
  bool fits = true;
  int c = SkipSpace();
  valid = c != EOF;
  while (c != EOF && !IsSpace(c)) {
    if (word.size() < max) {
      word += static_cast<char>(c);
    } else {
      fits = false;
    }
    c = std::fgetc(file);
  }
  if (c != EOF) std::ungetc(c, file);
  return fits;
}

// Leaves the valid flag alone. Reading the last character still returns true, as the indicator is
// set only by a read past it.
bool PlotFileInput::GetChar(char &c) {
  PLOT_ASSERT(file != nullptr);
  const int got = std::fgetc(file);
  if (got != EOF) c = static_cast<char>(got);
  return !std::feof(file);
}

void PlotFileInput::UngetChar(char c) {
  PLOT_ASSERT(file != nullptr);
  // Without the cast, a char of value -1 would equal EOF and nothing would be pushed back.
  std::ungetc(static_cast<unsigned char>(c), file);
}

bool PlotFileInput::AtEnd() const {
  PLOT_ASSERT(file != nullptr);
  return std::feof(file) != 0;
}

// Also drops a pushed-back character; the valid flag stays as it was.
void PlotFileInput::Seek(long offset) {
  PLOT_ASSERT(file != nullptr);
  std::fseek(file, offset, SEEK_SET);
}

// --------------------------------------------------------------- output

PlotFileOutput::PlotFileOutput(const char *path)
    : file(path ? std::fopen(path, "w") : nullptr), valid(file != nullptr) {}

PlotFileOutput::PlotFileOutput(std::FILE *f) : file(f), valid(f != nullptr) {}

PlotFileOutput::~PlotFileOutput() {
  if (file) std::fclose(file);
}

bool PlotFileOutput::Print(const char *format, ...) {
  PLOT_ASSERT(file != nullptr);
  CLocaleScope c_locale;
  va_list args;
  va_start(args, format);
  // Success means the stream took the text, which may still sit in its buffer.
  const int n = std::vfprintf(file, format, args);
  va_end(args);
  return n >= 0;
}

PlotFileOutput &PlotFileOutput::operator<<(int x) {
  Print("%d", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::WriteInt(int x) {
  valid = Print("%d", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(long x) {
  valid = Print("%ld", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(char x) {
  valid = Print("%c", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(double x) {
  // Pads to six columns and keeps six significant digits: 0.5 becomes three blanks and "0.5",
  // 1234567 becomes "1.23457e+06".
  valid = Print("%6.6g", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(float x) {
  valid = Print("%f", static_cast<double>(x));
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(const char *x) {
  // A null pointer writes nothing, as "%s" with null is undefined.
  valid = Print("%s", x ? x : "");
  return *this;
}
PlotFileOutput &PlotFileOutput::operator<<(const void *x) {
  valid = Print("%p", x);
  return *this;
}
PlotFileOutput &PlotFileOutput::Write(const std::string &text) {
  PLOT_ASSERT(file != nullptr);
  // Goes by length and not through a format, so percent signs and embedded zero bytes are written
  // unchanged.
  valid = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return *this;
}

bool PlotFileOutput::Close() {
  PLOT_ASSERT(file != nullptr);
  // ferror remembers earlier failures, including those of operator<<(int), which never reach the
  // valid flag.
  const bool ok = std::ferror(file) == 0 && std::fclose(file) == 0;
  // Keeps the destructor from closing again and makes IsOpen() false.
  file = nullptr;
  valid = valid && ok;
  return ok;
}
