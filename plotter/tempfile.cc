/*
 * Lets a file be rewritten without exposing a half-written one: CreateTempBeside opens a hidden
 * temporary next to the target, the caller fills and closes it, and ReplaceWithTemp moves it into
 * place.
 */
#include "plotter/tempfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "plotter/onedot.h"

std::FILE *CreateTempBeside(const std::string &path, std::string *name) {
  // The slash stays in the prefix: "out/a.txt" gives "out/.quvXXXXXX", and a bare "a.txt" gives
  // ".quvXXXXXX" in the current directory.
  const std::size_t cut = path.find_last_of('/');
  const std::string tmpl =
      (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + ".quvXXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) return nullptr;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    fchmod(fd, st.st_mode & 07777);
  } else {
    // mkstemp makes the file private; a new target gets the mode that
    // opening it for writing would have given.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value goes back at once.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  std::FILE *f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(buf.data());
    return nullptr;
  }
  *name = buf.data();
  return f;
}

bool ReplaceWithTemp(const std::string &temp, const std::string &path) {
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  const bool copied = CopyFileBytes(temp.c_str(), path.c_str());
  std::remove(temp.c_str());
  return copied;
}
