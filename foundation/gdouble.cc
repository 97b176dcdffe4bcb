/*
 * Holds the tolerant double's rarely taken comparison and division paths, along with its text
 * output.
 */
#include "foundation/gdouble.h"

#include "foundation/gmisc.h"
#include "foundation/gstream.h"

gDouble::DivideByZero::~DivideByZero() = default;

gText gDouble::DivideByZero::Message() const {
  return "Divide by zero in gDouble";
}

bool gDouble::NearlyEqualHuge(double a, double b) {
  double ha = a * 0.5, hb = b * 0.5;
  // An infinity against a finite value gives infinity over infinity, a NaN, so the test fails.
  return Magnitude(ha - hb) / (Magnitude(ha) + Magnitude(hb)) < Tolerance;
}

void gDouble::RefuseDivision() {
  gerr << "gDouble class error: " << "Attempt to divide by 0." << '\n';
  throw DivideByZero();
}

gText ToText(gDouble x) {
  return gmisc_detail::FormatFixed(x.ToDouble(), 0, 2);
}

gOutput &operator<<(gOutput &out, const gDouble &x) {
  return out << x.ToDouble();
}
