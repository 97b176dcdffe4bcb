#ifndef PLOTTER_PLOTFORMAT_H
#define PLOTTER_PLOTFORMAT_H

// Formatting and number reading that never depend on the process's locale.
// The window toolkit may switch the locale of the whole process (a German
// desktop writes 0,5); the plotter's files and texts always use the C
// locale's decimal point.

#include <cstdarg>
#include <string>

#include <locale.h>

// The C locale object, made once.
locale_t PlotCLocale();

// While alive, the calling thread formats and parses in the C locale.
class CLocaleScope {
 public:
  CLocaleScope() : previous(uselocale(PlotCLocale())) {}
  ~CLocaleScope() { uselocale(previous); }
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

 private:
  locale_t previous;
};

// printf into a growing string, in the C locale.
std::string PlotPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string PlotVPrintf(const char *format, va_list args);

// The name part of a path: what follows the last '/' or '\\'.
std::string PlotFileNamePart(const std::string &path);

#endif  // PLOTTER_PLOTFORMAT_H
