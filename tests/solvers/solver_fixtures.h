// Game builders and small helpers shared by the solver tests.

#ifndef TESTS_SOLVERS_SOLVER_FIXTURES_H
#define TESTS_SOLVERS_SOLVER_FIXTURES_H

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gnumber.h"
#include "foundation/gstream.h"
#include "games/efg.h"
#include "games/efgfile.h"
#include "games/nfg.h"
#include "support/bimatrix.h"
#include "support/golden.h"
#include "support/randomnfg.h"

namespace fixtures {

// The two-person games of the support library (shared with the benchmarks).
using bimatrix::Bimatrix;
using bimatrix::IntMatrix;
using bimatrix::RandomMatrix;

// The game of an .efg text; fails the test when the text is refused.
inline std::unique_ptr<FullEfg> EfgFromText(const std::string &text) {
  gStringInput in(text.c_str());
  gText reason;
  std::unique_ptr<FullEfg> game(ReadEfgFile(in, &reason));
  EXPECT_TRUE(game) << static_cast<const char *>(reason);
  return game;
}

// Compares text with the golden file tests/data/solvers/<name>; when the
// file is missing, writes <name>.new beside it and fails.
inline void ExpectGolden(const std::string &text, const std::string &name) {
  golden::ExpectMatches(text, std::string(ZEM_TEST_DATA) + "/solvers/" + name);
}

// Random games of any shape (shared with the benchmarks).
using randomnfg::RandomNfg;

// The game for the Python oracles: a line of dimensions, then one line of
// payoffs per player over the cells, player 1's strategy fastest.
inline void WriteNfgArrays(const Nfg &game, const std::string &path) {
  std::ofstream out(path);
  out.precision(17);
  for (int pl = 1; pl <= game.NumPlayers(); pl++) out << game.NumStrats(pl) << " ";
  out << "\n";
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    for (int c = 1; c <= game.NumCells(); c++)
      out << game.Payoff(game.CellOutcome(c), pl).ToDouble() << " ";
    out << "\n";
  }
}

// The NumPy reading of WriteNfgArrays' file: dims, and pay[i] indexed by
// the players' strategies in player order (0-based).
inline const char *kPythonReadArrays = R"(
def read_arrays(path):
    import numpy as np
    lines = open(path).read().split('\n')
    dims = list(map(int, lines[0].split())); n = len(dims)
    pay = [np.array(list(map(float, lines[1 + i].split()))).reshape(dims[::-1]).transpose(list(range(n - 1, -1, -1))) for i in range(n)]
    return dims, pay
)";
}  // namespace fixtures


#include <cstdio>
#include <cstdlib>

#include "support/oracle.h"
#include "support/requiretool.h"

namespace fixtures {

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

#endif  // TESTS_SOLVERS_SOLVER_FIXTURES_H
