/*
 * Turns the text that two external solvers print into values a test can compare. Each reader
 * starts its tool through Run, then scans the captured output line by line, picking lines by their
 * first word and length. Vertices stay as text, while equilibrium entries go through ParseRational
 * into exact numbers.
 */
#include "support/lrs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/oracle.h"

namespace oracle {

gRational ParseRational(const std::string &token) {
  const std::size_t slash = token.find('/');
  if (slash == std::string::npos) return gRational(std::stol(token), 1L);
  return gRational(std::stol(token.substr(0, slash)), std::stol(token.substr(slash + 1)));
}

std::set<std::vector<std::string>> LrsVertices(const std::string &ineFile, int n) {
  std::istringstream out(Run("lrs '" + ineFile + "' 2>/dev/null"));
  // A set, so a vertex printed more than once counts once and printing order does not matter.
  std::set<std::vector<std::string>> vertices;
  std::string line;
  bool inside = false;
  while (std::getline(out, line)) {
    if (line.rfind("begin", 0) == 0) inside = true;
    if (!inside || line.rfind("end", 0) == 0) continue;
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first) || first != "1") continue;
    std::vector<std::string> point;
    for (std::string x; fields >> x;) point.push_back(x);
    if (static_cast<int>(point.size()) == n) vertices.insert(point);
  }
  return vertices;
}

std::vector<LrsnashEquilibrium> LrsnashEquilibria(const std::string &gameFile, int m, int n,
                                                  int *status) {
  std::istringstream out(Run("lrsnash '" + gameFile + "' 2>&1", status));
  std::vector<LrsnashEquilibrium> found;
  std::vector<std::vector<gRational>> pendingY;
  std::string line;
  while (std::getline(out, line)) {
    std::istringstream words(line);
    std::string who;
    if (!(words >> who) || (who != "1" && who != "2")) continue;
    std::vector<gRational> values;
    for (std::string token; words >> token;) values.push_back(ParseRational(token));
    const int size = who == "1" ? m : n;
    // With m = 3, "1 1/2 1/2 0 4" yields four values: three probabilities and the payoff.
    if (static_cast<int>(values.size()) != size + 1) {
      ADD_FAILURE() << "unexpected lrsnash line: " << line;
      continue;
    }
    values.pop_back();  // the payoff
    if (who == "2") {
      pendingY.push_back(values);
      continue;
    }
    // Two "2" lines before one "1" line give two equilibria sharing that x; clearing keeps those y
    // from pairing with the next x.
    for (const auto &y : pendingY) found.push_back(LrsnashEquilibrium{values, y});
    pendingY.clear();
  }
  return found;
}

}  // namespace oracle
