#ifndef TESTS_SUPPORT_BITHASH_H
#define TESTS_SUPPORT_BITHASH_H

// A 64-bit FNV-1a hash of numbers to the bit, for pinning whole solver runs:
// two runs hash alike only if every value they add is the same double.

#include <cstdint>
#include <cstring>

namespace testsupport {

struct BitHash {
  std::uint64_t h = 14695981039346656037ull;
  void Add(std::uint64_t v) {
    for (int k = 0; k < 8; k++) {
      h ^= (v >> (8 * k)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void Add(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Add(bits);
  }
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_BITHASH_H
