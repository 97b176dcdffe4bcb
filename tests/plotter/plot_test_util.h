#ifndef TESTS_PLOTTER_PLOT_TEST_UTIL_H
#define TESTS_PLOTTER_PLOT_TEST_UTIL_H

// Small helpers of the plotter tests: fixture paths, a scratch folder,
// whole-file reads and writes, and the header of a data file.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "plotter/equdata.h"
#include "support/golden.h"

namespace plottest {

inline std::string Fixture(const std::string &name) {
  return std::string(ZEM_TEST_DATA) + "/plotter/" + name;
}

inline std::string ReadFile(const std::string &path) { return golden::FileText(path); }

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

// The header of a data file with one information set per entry of
// strategies (its number of strategies), lambda from 0.01 to 10.3 in steps
// of 0.1, and data between 0 and 1 of the given type.
inline DataHeader HeaderOf(const std::vector<int> &strategies, int data_type = 1) {
  DataHeader h;
  h.num_infosets = static_cast<int>(strategies.size());
  for (int s : strategies) h.strategies.Append(s);
  h.lambda_start = 0.01;
  h.lambda_stop = 10.3;
  h.lambda_step = 0.1;
  h.data_min = 0;
  h.data_max = 1;
  h.data_type = data_type;
  return h;
}

}  // namespace plottest

#endif  // TESTS_PLOTTER_PLOT_TEST_UTIL_H
