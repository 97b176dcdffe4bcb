#include "plotter/plotassert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *PlotAssertFileName(const char *path) {
  // The name part only; the extension is cut when the message is printed.
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void PlotAssertFailed(const char *condition, const char *file, int line) {
  const char *dot = std::strrchr(file, '.');
  const int len = dot ? static_cast<int>(dot - file) : static_cast<int>(std::strlen(file));
  std::fprintf(stderr, "Assertion failed: %s, file %.*s, line %d\n", condition, len, file, line);
  std::fflush(stderr);
  std::abort();
}
