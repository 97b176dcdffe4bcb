#ifndef TESTS_PLOTTER_PLOT_TEST_UTIL_H
#define TESTS_PLOTTER_PLOT_TEST_UTIL_H

// Small helpers of the plotter tests: fixture paths, a scratch folder,
// whole-file reads and writes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace plottest {

inline std::string Fixture(const std::string &name) {
  return std::string(ZEM_TEST_DATA) + "/plotter/" + name;
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A fresh folder under the system's temporary one, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plottestXXXXXX").string();
    char *made = mkdtemp(tmpl.data());
    path = made ? made : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string &name) const { return path + "/" + name; }
  std::string path;
};

}  // namespace plottest

#endif  // TESTS_PLOTTER_PLOT_TEST_UTIL_H
