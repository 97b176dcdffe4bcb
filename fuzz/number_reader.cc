// Feeds arbitrary bytes to the gNumber reader through a string-backed
// input.
//
// Besides running clean under the sanitizers:
//  - a failed read leaves the position where the read started;
//  - a successful read consumes input;
//  - a rational read back from its own text form is the same number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/gmisc.h"
#include "foundation/gnumber.h"
#include "foundation/gstream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void RoundTrip(const gNumber &x) {
  if (x.Precision() != precRATIONAL) return;
  gStringInput in(ToText(x));
  gNumber back;
  in >> back;
  Check(back == x);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // A zero denominator is reported on gerr before it is thrown; keep the
  // fuzzer's log readable.
  static gRedirect quiet(gerr, gNullOut);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  gStringInput in(bytes.c_str());
  for (;;) {
    long before = in.Position();
    gNumber x;
    try {
      in >> x;
    } catch (const gFileInput::ReadFailed &) {
      Check(in.Position() == before);
      break;
    } catch (const gException &) {
      // A zero denominator, or a numerator beyond the integers' limit.
      break;
    }
    Check(in.Position() > before);
    RoundTrip(x);
    // The arithmetic on what was read must not misbehave either.
    try {
      gNumber y = x * x - x / (x + gNumber(1));
      (void)(y <= x);
      (void)ToText(y);
    } catch (const gException &) {
    }
  }
  return 0;
}
