// Plumbing for the independent oracles (lrs, lrsnash, glpsol, phc, ...) that
// the tests and the benchmarks run as external processes: finding a tool,
// the switch that makes a missing tool an error, a private scratch folder,
// capturing a command's output, and writers of the oracles' input files.
//
// Needs no test framework; the tests' skip-or-fail rule for a missing tool
// is in support/requiretool.h. Nothing here is linked into the programs.

#ifndef TESTS_SUPPORT_ORACLE_H
#define TESTS_SUPPORT_ORACLE_H

#include <string>
#include <vector>

namespace oracle {

// Whether an executable of that name is in a folder of PATH.
bool OnPath(const std::string &tool);

// Debian's Python interpreter, which the python3-numpy, -scipy and
// -networkx packages install into; another python3 may come first on PATH.
inline constexpr const char *kPython = "/usr/bin/python3";

// Whether kPython imports every module of the comma-separated list
// ("numpy, scipy").
bool PythonHas(const std::string &modules);

// Whether a missing oracle must fail its test rather than skip it: true
// when ZEM_REQUIRE_ORACLES is set to anything but "" or "0" (CI sets it).
bool Required();

// "lrs is not on PATH (apt-get install lrslib)".
std::string MissingText(const std::string &tool, const std::string &package);

// A fresh folder <temporary folder>/<name>XXXXXX, the temporary folder being
// TMPDIR's when that is set; removed with everything in it when the object
// goes. Path() is empty when the folder could not be made.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string &name);
  ~ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  const std::string &Path() const { return path; }
  // Path() + "/" + file.
  std::string File(const std::string &file) const { return path + "/" + file; }
  // Writes content to File(file), making the folders on its way; returns
  // that path.
  std::string Write(const std::string &file, const std::string &content) const;

 private:
  std::string path;
};

// The standard output of a shell command; empty when it cannot start.
// When status is given, it gets the command's exit status (0 when it ran
// and succeeded, -1 when it could not start).
std::string Run(const std::string &command, int *status = nullptr);

// Whether a shell command ran and exited with status 0.
bool Succeeds(const std::string &command);

// Writes the polytope {y >= 0, A y <= 1} (A given row by row, every row of
// the same length) as an lrs H-representation.
void WriteLrsPolytope(const std::string &file, const std::vector<std::vector<int>> &A);

// Writes "maximise c x subject to A x <= b, x >= 0" in CPLEX LP format, the
// last `nequals` rows held as equalities (A given row by row).
void WriteCplexLp(const std::string &file, const std::vector<std::vector<int>> &A,
                  const std::vector<int> &b, const std::vector<int> &c, int nequals);

}  // namespace oracle

#endif  // TESTS_SUPPORT_ORACLE_H
