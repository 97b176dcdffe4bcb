// Feeds arbitrary bytes as keys to the console's line input.
//
// Besides running clean under the sanitizers, reading must end (the keys
// run out into the end key), the history must never hold more than its 20
// entries, and every line handed out must end in a newline. Brackets in the
// lines read open and close continuation levels, as the preprocessor does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/cmdline.h"
#include "console/consolehost.h"
#include "foundation/gstream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Keys : public gKeySource {
 public:
  Keys(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  char GetKey() override {
    return next_ < size_ ? static_cast<char>(data_[next_++]) : static_cast<char>(255);
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Keys keys(data, size);
  gNullOutput echo;
  gCmdLineInput in(20, echo);
  in.SetKeySource(&keys);
  char c = 0, last = '\n';
  // Each key yields at most one line, so more reads than keys plus a few
  // means the input never ended.
  size_t reads = 0;
  while (in.GetChar(c)) {
    Check(++reads <= 64 * (size + 2) + 4096);
    if (c == '[') in.OpenLevel();
    if (c == ']') {
      try {
        in.CloseLevel();
      } catch (const gException &) {
      }
    }
    Check(in.History().Length() <= 20);
    last = c;
  }
  Check(last == '\n');
  Check(in.AtEnd() && !in.HasInput());
  return 0;
}
