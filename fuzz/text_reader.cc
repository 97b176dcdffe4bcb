// Feeds arbitrary bytes to the gText reader through a string-backed input.
//
// Besides running clean under the sanitizers, every text read must come
// back unchanged when written as a quoted name (EscapeQuotes) and read
// again, and every read must consume input, so that a caller looping over
// texts always reaches the end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void RoundTrip(const gText &t) {
  gStringInput in(gText("\"") + EscapeQuotes(t) + "\"");
  gText back;
  in >> back;
  Check(back == t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A text holds no NUL byte, so the input ends at the first one.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  gStringInput in(bytes.c_str());
  for (;;) {
    long before = in.Position();
    gText t;
    try {
      in >> t;
    } catch (const gException &) {
      break;
    }
    RoundTrip(t);
    if (in.AtEnd()) break;
    Check(in.Position() > before);
  }
  return 0;
}
