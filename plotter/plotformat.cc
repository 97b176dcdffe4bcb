/*
 * Formats text with the C locale's decimal point whatever the process locale is; PlotPrintf hands
 * its arguments to PlotVPrintf, which formats a second time only when the result outgrows its
 * stack buffer.
 */
#include "plotter/plotformat.h"

#include <cstdio>

locale_t PlotCLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c_locale;
}

std::string PlotVPrintf(const char *format, va_list args) {
  CLocaleScope c_locale;
  char small[256];
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy. A result of 255
  // characters still fits; 256 leaves no room for the terminator.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return std::string();
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(again);
    return std::string(small, static_cast<std::size_t>(n));
  }
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, again);
  va_end(again);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string PlotPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = PlotVPrintf(format, args);
  va_end(args);
  return out;
}

std::string PlotFileNamePart(const std::string &path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}
