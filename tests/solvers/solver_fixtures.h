// Game builders and small helpers shared by the solver tests.

#ifndef TESTS_SOLVERS_SOLVER_FIXTURES_H
#define TESTS_SOLVERS_SOLVER_FIXTURES_H

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gnumber.h"
#include "games/nfg.h"
#include "support/bimatrix.h"

namespace fixtures {

// The two-person games of the support library (shared with the benchmarks).
using bimatrix::Bimatrix;
using bimatrix::IntMatrix;
using bimatrix::RandomMatrix;

// Compares text with the golden file tests/data/solvers/<name>; when the
// file is missing, writes <name>.new beside it and fails.
inline void ExpectGolden(const std::string &text, const std::string &name) {
  const std::string path = std::string(ZEM_TEST_DATA) + "/solvers/" + name;
  std::ifstream in(path);
  if (!in) {
    std::ofstream(path + ".new") << text;
    FAIL() << "missing golden file " << path << " (wrote .new)";
  }
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "golden file " << name;
}

}  // namespace fixtures


#include <cstdio>
#include <cstdlib>

#include "support/oracle.h"

namespace fixtures {

// Debian's interpreter, which the python3-numpy, -scipy and -networkx
// packages install into; another python3 may come first on PATH.
inline const char *kPython = "/usr/bin/python3";

// Whether /usr/bin/python3 imports every module of the comma-separated list.
inline bool PythonHas(const std::string &modules) {
  return oracle::Succeeds(std::string(kPython) + " -c 'import " + modules + "' > /dev/null 2>&1");
}

// Everything a function writes to a FILE *, as text.
class CapturedFile {
 public:
  CapturedFile() : file(open_memstream(&buffer, &size)) {}
  ~CapturedFile() {
    if (file) std::fclose(file);
    std::free(buffer);
  }
  CapturedFile(const CapturedFile &) = delete;
  CapturedFile &operator=(const CapturedFile &) = delete;
  FILE *File() { return file; }
  std::string Text() {
    std::fflush(file);
    return std::string(buffer, size);
  }

 private:
  char *buffer = nullptr;
  size_t size = 0;
  FILE *file;
};

}  // namespace fixtures

// In a test body: skips, or fails when oracles are required, unless
// /usr/bin/python3 has the modules.
#define ZEM_REQUIRE_PYTHON(modules)                                                   \
  do {                                                                                \
    if (!::fixtures::PythonHas(modules)) {                                            \
      const std::string why = std::string("/usr/bin/python3 lacks ") + (modules) +     \
                              " (apt-get install python3-numpy python3-scipy "        \
                              "python3-networkx)";                                    \
      if (::oracle::Required())                                                       \
        FAIL() << why << "; ZEM_REQUIRE_ORACLES is set, so this is an error";         \
      else                                                                            \
        GTEST_SKIP() << why;                                                          \
    }                                                                                 \
  } while (0)

#endif  // TESTS_SOLVERS_SOLVER_FIXTURES_H
