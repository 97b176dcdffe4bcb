/*
 * Reads files in binary mode, so line endings count in a comparison, and leaves an existing golden
 * file untouched: ExpectMatches writes only to <path>.new, and only when the golden file cannot be
 * opened.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace golden {

std::string FileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ExpectMatches(const std::string &text, const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::ofstream(path + ".new", std::ios::binary) << text;
    ADD_FAILURE() << "missing golden file " << path << " (wrote .new)";
    return;
  }
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(text, kept.str()) << "golden file " << path;
}

}  // namespace golden
