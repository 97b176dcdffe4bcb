#include "foundation/gnumber.h"

#include <cmath>
#include <string>

#include "foundation/gstream.h"

gNumber::DivideByZero::~DivideByZero() = default;

gText gNumber::DivideByZero::Message() const {
  return "Divide by zero in gNumber";
}

gNumber &gNumber::operator=(const gNumber &x) {
  if (this == &x) return *this;
  if (x.rep_ == precDOUBLE) {
    BecomeDouble(x.dbl_);
  } else if (rep_ == precRATIONAL) {
    rat_ = x.rat_;
  } else {
    new (&rat_) gRational(x.rat_);
    rep_ = precRATIONAL;
  }
  return *this;
}

gNumber &gNumber::operator=(gNumber &&x) noexcept {
  if (this == &x) return *this;
  if (x.rep_ == precDOUBLE) {
    BecomeDouble(x.dbl_);
  } else if (rep_ == precRATIONAL) {
    rat_ = std::move(x.rat_);
  } else {
    new (&rat_) gRational(std::move(x.rat_));
    rep_ = precRATIONAL;
  }
  return *this;
}

double gNumber::MixedTolerance() {
  static const double tolerance = [] {
    double e;
    Epsilon(e, 8);
    return e;
  }();
  return tolerance;
}

gRational gNumber::ToRational() const {
  return rep_ == precDOUBLE ? gRational(dbl_) : rat_;
}

bool gNumber::IsWholeDouble(double x) { return std::isfinite(x) && std::fmod(x, 1.0) == 0.0; }

// The slow paths: at least one operand is rational. Two rationals stay
// exact; otherwise both sides go to double in the order written.

gNumber &gNumber::AddSlow(const gNumber &y) {
  if (rep_ == precRATIONAL && y.rep_ == precRATIONAL)
    rat_ += y.rat_;
  else
    BecomeDouble(ToDouble() + y.ToDouble());
  return *this;
}

gNumber &gNumber::SubtractSlow(const gNumber &y) {
  if (rep_ == precRATIONAL && y.rep_ == precRATIONAL)
    rat_ -= y.rat_;
  else
    BecomeDouble(ToDouble() - y.ToDouble());
  return *this;
}

gNumber &gNumber::MultiplySlow(const gNumber &y) {
  if (rep_ == precRATIONAL && y.rep_ == precRATIONAL)
    rat_ *= y.rat_;
  else
    BecomeDouble(ToDouble() * y.ToDouble());
  return *this;
}

gNumber &gNumber::DivideSlow(const gNumber &y) {
  // The divisor is tested before anything changes, so a refused division
  // leaves the receiver as it was.
  if (y.rep_ == precRATIONAL ? y.rat_.Numerator().IsZero() : y.dbl_ == 0.0)
    throw DivideByZero();
  if (rep_ == precRATIONAL && y.rep_ == precRATIONAL)
    rat_ /= y.rat_;
  else
    BecomeDouble(ToDouble() / y.ToDouble());
  return *this;
}

gOutput &operator<<(gOutput &out, const gNumber &x) {
  if (x.rep_ == precRATIONAL) return out << x.rat_;
  return out << x.dbl_;
}

// ---------------------------------------------------------------- reading

namespace {

// White space as the C library classifies it in the "C" locale.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void FailAt(gInput &in, long start) {
  in.SetPosition(start);
  throw gFileInput::ReadFailed();
}

}  // namespace

gInput &operator>>(gInput &in, gNumber &x) {
  const long start = in.Position();
  char c;
  do {
    in >> c;
  } while (!in.AtEnd() && IsBlank(c));
  if (in.AtEnd() || !(c == '-' || IsDigit(c) || c == '.')) FailAt(in, start);

  bool negative = false;
  if (c == '-') {
    negative = true;
    in >> c;
    // A lone '-' is not a number (it would otherwise read as 0).
    if (in.AtEnd() || !(IsDigit(c) || c == '.')) FailAt(in, start);
  }

  std::string numerator, denominator = "1";
  while (IsDigit(c) && !in.AtEnd()) {
    numerator += c;
    in >> c;
  }

  if (c == '.' && !in.AtEnd()) {
    // A decimal: read it again from the start as the stream reads doubles.
    in.SetPosition(start);
    double d;
    try {
      in >> d;
    } catch (const gFileInput::ReadFailed &) {
      FailAt(in, start);
    }
    x = gNumber(d);
    return in;
  }

  if (c == '/' && !in.AtEnd()) {
    denominator.clear();
    in >> c;
    while (IsDigit(c) && !in.AtEnd()) {
      denominator += c;
      in >> c;
    }
  }
  // The character that ended the number stays unread; at the end of input
  // there is none.
  if (!in.AtEnd()) in.UngetChar(c);

  gInteger num = TextToInteger(numerator.c_str(), 10);
  if (negative) num.Negate();
  // "n/" has no denominator digits: a zero denominator, which gRational
  // reports and refuses.
  x = gNumber(gRational(num, TextToInteger(denominator.c_str(), 10)));
  return in;
}

// ---------------------------------------------------------------- utilities

gText ToText(const gRational &r) {
  gText text = IntegerToText(r.Numerator());
  if (r.Denominator() != 1) {
    text += '/';
    text += IntegerToText(r.Denominator());
  }
  return text;
}

gText ToText(const gNumber &n) {
  return n.rep_ == precRATIONAL ? ToText(n.rat_) : ToText(n.dbl_);
}

void Epsilon(gRational &e, int) { e = gRational(0); }

void Epsilon(gNumber &e, int n) {
  if (e.rep_ == precRATIONAL) {
    e.rat_ = gRational(0);
  } else {
    Epsilon(e.dbl_, n);
  }
}

gNumber Abs(const gNumber &x) { return x > gNumber(0) ? x : -x; }
