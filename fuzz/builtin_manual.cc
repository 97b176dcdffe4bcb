// Feeds arbitrary bytes to the manual reader as the file's contents, with
// a name taken from the first bytes, and renders every line as well: no
// crash, no hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "builtins/manual.h"
#include "foundation/gstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  bytes = bytes.c_str();  // a text holds no NUL byte
  const size_t cut = bytes.find('\n');
  const std::string name = cut == std::string::npos ? bytes : bytes.substr(0, cut);
  gStringInput file(bytes.c_str());
  gStringOutput out;
  PrintManualEntry(file, name.c_str(), out);
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    RenderManualLine(bytes.substr(start, end - start).c_str());
    start = end + 1;
  }
  return 0;
}
