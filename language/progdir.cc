#include "language/progdir.h"

namespace {

// Function-local so that it is usable from any static constructor.
gText &Directory() {
  static gText directory;
  return directory;
}

}  // namespace

void SetProgramDirectory(const char *dir) { Directory() = dir ? dir : ""; }

const char *ProgramDirectory() {
  const gText &dir = Directory();
  return dir.Length() == 0 ? nullptr : static_cast<const char *>(dir);
}
