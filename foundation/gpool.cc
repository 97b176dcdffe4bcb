#include "foundation/gpool.h"

#include <cstdio>

namespace {

unsigned RoundedSize(unsigned size) {
  if (size < gPool::Alignment) return gPool::Alignment;
  return (size + gPool::Alignment - 1) / gPool::Alignment * gPool::Alignment;
}

}  // namespace

gPool::gPool(unsigned request) : size(0), freeList(nullptr) {
  if (request > MaxBlockSize) throw BadSize(request);
  size = RoundedSize(request);
}

void gPool::Grow() {
  // Blocks go onto the free list in increasing address order, the last one
  // ending the list. A failed allocation reaches the out-of-memory handler.
  char *chunk = static_cast<char *>(::operator new(ChunkSize));
  const unsigned n = BlocksPerChunk();
  for (unsigned i = 0; i + 1 < n; ++i)
    reinterpret_cast<Link *>(chunk + i * size)->next = reinterpret_cast<Link *>(chunk + (i + 1) * size);
  reinterpret_cast<Link *>(chunk + (n - 1) * size)->next = freeList;
  freeList = reinterpret_cast<Link *>(chunk);
}

gText gPool::BadSize::Message() const {
  char text[96];
  std::snprintf(text, sizeof text, "Block size %u too large for gPool (at most %u)", size,
                MaxBlockSize);
  return text;
}

void *gPool::UnpooledAlloc(std::size_t bytes) { return ::operator new(bytes); }

void gPool::UnpooledFree(void *block) noexcept { ::operator delete(block); }
