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
#include "support/oracle.h"

namespace plottest {

inline std::string Fixture(const std::string &name) {
  return std::string(ZEM_TEST_DATA) + "/plotter/" + name;
}

inline std::string ReadFile(const std::string &path) { return golden::FileText(path); }

inline void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The support library's scratch folder, with dir / "name" for a path in it.
class ScratchDir : public oracle::ScratchDir {
 public:
  ScratchDir() : oracle::ScratchDir("plottest") {}
  std::string operator/(const std::string &name) const { return File(name); }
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
