/*
 * Finds external tools, runs them through the shell and writes the files they read. A ScratchDir
 * owns its folder while it lives, so a path returned by Write is good only until then. Run
 * captures what a command prints, while Succeeds looks just at how it ended. The writers at the
 * end turn integer matrices into solver input.
 */
#include "support/oracle.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace oracle {

bool OnPath(const std::string &tool) {
  const char *path = std::getenv("PATH");
  if (path == nullptr || tool.empty()) return false;
  std::istringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry stands for the current folder.
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + tool;
    // With an error code passed, a folder that cannot be examined counts as no match instead of
    // throwing.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

bool PythonHas(const std::string &modules) {
  return Succeeds(std::string(kPython) + " -c 'import " + modules + "' > /dev/null 2>&1");
}

bool Required() {
  const char *flag = std::getenv("ZEM_REQUIRE_ORACLES");
  return flag != nullptr && *flag != '\0' && std::string(flag) != "0";
}

std::string MissingText(const std::string &tool, const std::string &package) {
  return tool + " is not on PATH (apt-get install " + package + ")";
}

ScratchDir::ScratchDir(const std::string &name) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string pattern = (base / (name + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) != nullptr) path = buffer.data();
}

ScratchDir::~ScratchDir() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchDir::Write(const std::string &file, const std::string &content) const {
  const std::string full = File(file);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
  // The temporary stream closes at the end of this statement, so the content is flushed before a
  // command opens the file.
  std::ofstream(full, std::ios::binary) << content;
  return full;
}

std::string Run(const std::string &command, int *status) {
  std::string out;
  if (status != nullptr) *status = -1;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int ended = pclose(pipe);
  // This is pclose's wait status, in which exit code 1 shows up as 256 on Linux; compare it with 0
  // only.
  if (status != nullptr) *status = ended;
  return out;
}

bool Succeeds(const std::string &command) { return std::system(command.c_str()) == 0; }

void WriteLrsPolytope(const std::string &file, const std::vector<std::vector<int>> &A) {
  const int m = static_cast<int>(A.size()), n = m > 0 ? static_cast<int>(A[0].size()) : 0;
  std::ofstream f(file);
  f << "polytope\nH-representation\nbegin\n" << m + n << " " << n + 1 << " rational\n";
  // lrs reads a row "b a" as b + a y >= 0, hence the negated entries. A = {{2, 3}} gives "1 -2
  // -3", then "0 1 0" and "0 0 1" for y >= 0.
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

namespace {

// One term of a CPLEX LP format expression: " + 3 x2" or " - 3 x2".
std::string LpTerm(int coefficient, int j) {
  std::ostringstream t;
  t << (coefficient < 0 ? " - " : " + ") << std::abs(coefficient) << " x" << j;
  return t.str();
}

}  // namespace

void WriteCplexLp(const std::string &file, const std::vector<std::vector<int>> &A,
                  const std::vector<int> &b, const std::vector<int> &c, int nequals) {
  const int m = static_cast<int>(A.size()), N = static_cast<int>(c.size());
  std::ofstream f(file);
  f << "Maximize\n obj:";
  for (int j = 0; j < N; j++) f << LpTerm(c[j], j + 1);
  f << "\nSubject To\n";
  for (int i = 0; i < m; i++) {
    f << " r" << i + 1 << ":";
    for (int j = 0; j < N; j++) f << LpTerm(A[i][j], j + 1);
    // With m = 3 and nequals = 1, only r3 gets "=".
    f << (i >= m - nequals ? " = " : " <= ") << b[i] << "\n";
  }
  // No bounds section is written: the format's default lower bound of 0 supplies x >= 0.
  f << "End\n";
}

}  // namespace oracle
