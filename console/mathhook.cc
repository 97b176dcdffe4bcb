#include "console/mathhook.h"

#include <locale.h>

#include <cstdio>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"

namespace {

const char *KindName(int kind) {
  // Kinds 2 and 3 end in a blank, as the report has always written them.
  static const char *const names[] = {"argument domain error", "argument singularity ",
                                      "overflow range error ", "underflow range error",
                                      "total loss of significance",
                                      "partial loss of significance"};
  return kind >= 1 && kind <= 6 ? names[kind - 1] : "unknown math error";
}

}  // namespace

int MathErrorHook(gMathError &error) {
  // A result too small for a double is 0, which is what the callers want:
  // the quantal-response paths, for one, take exp of large negative
  // exponents all the time. Only errors that give a wrong or infinite
  // value are worth a line.
  if (error.kind == gMathError::Underflow) return 1;
  // The numbers in the C locale, whatever locale a toolkit has set.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
  char line[512];
  std::snprintf(line, sizeof line, "%s (%8g,%8g): %s\n", error.name ? error.name : "?",
                error.arg1, error.arg2, KindName(error.kind));
  if (previous) uselocale(previous);
  gerr << line;
  if (error.kind == gMathError::Singularity && error.name && gText(error.name) == "log" &&
      error.arg1 == 0.0)
    error.retval = -708.4;
  return 1;
}

void OutOfMemory() { throw gNewFailed(); }
