// Feeds arbitrary bytes to the .efg reader.
//
// Besides running clean under the sanitizers (no crash, leak or undefined
// behaviour, whatever the file holds), every game read must survive a round
// trip: written and read again it gives the same game (doubles as written
// to the chosen decimals), and written once more the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "games/efg.h"
#include "games/efgfile.h"
#include "tests/games/efg_fixtures.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

gText Write(FullEfg &e) {
  gStringOutput out;
  e.WriteEfgFile(out, 6);
  return out.Text();
}

std::unique_ptr<FullEfg> Read(const char *text) {
  gStringInput in(text);
  return std::unique_ptr<FullEfg>(ReadEfgFile(in));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Syntax errors announce themselves on gout; keep the run quiet.
  gStringOutput quiet;
  gRedirect r(gout, quiet);
  // A file holds no NUL byte, so the input ends at the first one.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::unique_ptr<FullEfg> e = Read(bytes.c_str());
  if (!e) return 0;
  const gText first = Write(*e);
  std::unique_ptr<FullEfg> back = Read(first);
  Check(back != nullptr);
  Check(efgtest::SameGame(*e, *back, false).empty());
  Check(Write(*back) == first);
  // The copy shares nothing and writes the same text.
  FullEfg copy(*back, nullptr);
  Check(Write(copy) == first);
  return 0;
}
