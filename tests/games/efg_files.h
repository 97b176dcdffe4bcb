#ifndef TESTS_GAMES_EFG_FILES_H
#define TESTS_GAMES_EFG_FILES_H

// Reading the extensive-form fixtures of tests/data. Only for test
// executables: ZEM_TEST_DATA names the fixture folder.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/gstream.h"
#include "games/efg.h"
#include "games/efgfile.h"

namespace efgtest {

// The game in the fixture file name, or null when it cannot be read. The
// whole file is read into memory first, so the reader sees it as a text.
inline std::unique_ptr<FullEfg> Load(const std::string &name) {
  std::ifstream f(std::string(ZEM_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  gStringInput in(s.str().c_str());
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

}  // namespace efgtest

#endif  // TESTS_GAMES_EFG_FILES_H
