/*
 * Reads the executable's path from the kernel's link, else takes argv0; the directory is cut from
 * the text alone.
 */
#include "console/progpath.h"

#include <unistd.h>

#include <string>

gText FindProgramPath(const char *argv0) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) break;
    // readlink truncates silently, so a completely filled buffer counts as cut off.
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return gText(buf.c_str());
    }
    buf.resize(buf.size() * 2);  // cut off: try again with more room
  }
  return gText(argv0);
}

gText ProgramDirectoryOf(const gText &path) {
  const int slash = path.LastIndexOf('/');  // 1-based, 0 when absent
  if (slash <= 1) return gText();
  // For "/usr/zem" slash is 5, giving "/usr".
  return path.Left(slash - 1);
}
