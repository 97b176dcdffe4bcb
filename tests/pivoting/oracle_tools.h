// Plumbing for running the independent oracles of the pivoting code (lrs,
// lrsnash, glpsol) as external processes: finding them on PATH, a private
// scratch folder, capturing a command's output, and writers of their input
// files for the problems the tests and benchmarks pose.
//
// Shared by the oracle tests and the benchmarks; it needs no test framework.
// The oracles are found on PATH and never linked into the product libraries.

#ifndef TESTS_PIVOTING_ORACLE_TOOLS_H
#define TESTS_PIVOTING_ORACLE_TOOLS_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace oracle {

// Whether the tool can be run by its name.
inline bool OnPath(const char *tool) {
  const std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A fresh folder named prefix + six random characters, removed with all it
// holds when the object goes; path is empty when it could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string &prefix) {
    std::string pattern = prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char *made = mkdtemp(buffer.data());
    if (made != nullptr) path = made;
  }
  ~TempDir() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  std::string path;
};

// The standard output of a shell command (empty when it cannot start).
inline std::string Run(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Writes the polytope {y >= 0, A y <= 1} (A given row by row, every row of
// the same length) as an lrs H-representation.
inline void WriteLrsPolytope(const std::string &file, const std::vector<std::vector<int>> &A) {
  const int m = static_cast<int>(A.size()), n = static_cast<int>(A[0].size());
  std::ofstream f(file);
  f << "polytope\nH-representation\nbegin\n" << m + n << " " << n + 1 << " rational\n";
  for (const auto &row : A) {
    f << 1;
    for (int a : row) f << " " << -a;
    f << "\n";
  }
  for (int j = 0; j < n; j++) {
    f << 0;
    for (int k = 0; k < n; k++) f << " " << (k == j ? 1 : 0);
    f << "\n";
  }
  f << "end\n";
}

// One term of a CPLEX LP format expression: " + 3 x2" or " - 3 x2".
inline std::string LpTerm(int coefficient, int j) {
  std::ostringstream t;
  t << (coefficient < 0 ? " - " : " + ") << std::abs(coefficient) << " x" << j;
  return t.str();
}

// Writes "maximise c x subject to A x <= b, x >= 0" in CPLEX LP format, the
// last `nequals` rows held as equalities (A given row by row).
inline void WriteCplexLp(const std::string &file, const std::vector<std::vector<int>> &A,
                         const std::vector<int> &b, const std::vector<int> &c, int nequals) {
  const int m = static_cast<int>(A.size()), N = static_cast<int>(c.size());
  std::ofstream f(file);
  f << "Maximize\n obj:";
  for (int j = 0; j < N; j++) f << LpTerm(c[j], j + 1);
  f << "\nSubject To\n";
  for (int i = 0; i < m; i++) {
    f << " r" << i + 1 << ":";
    for (int j = 0; j < N; j++) f << LpTerm(A[i][j], j + 1);
    f << (i >= m - nequals ? " = " : " <= ") << b[i] << "\n";
  }
  f << "End\n";
}

}  // namespace oracle

#endif  // TESTS_PIVOTING_ORACLE_TOOLS_H
