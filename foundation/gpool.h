#ifndef FOUNDATION_GPOOL_H
#define FOUNDATION_GPOOL_H

// A pool of memory blocks of one fixed size.
//
// Blocks are cut from chunks of ChunkSize bytes taken from the global
// allocator; a free block holds, in its first word, the address of the next
// free block. Alloc takes the head of the free list and Free pushes a block
// back onto it, so the block released last is the next one handed out.
// Chunks are never given back, and destroying a pool leaves every block it
// handed out valid: pools serve objects that may outlive them at exit.
//
// Block sizes are rounded up to a multiple of the strictest fundamental
// alignment, so every block is aligned for any value that fits in it; this
// also makes the smallest block large enough for the link word. A chunk
// holds (ChunkSize - size) / size blocks, one fewer than would fit.
//
// Built with ZEM_NO_POOL, Alloc and Free go straight to the global allocator
// (one block per call), so that memory checkers see every block's lifetime.

#include <cstddef>
#include <new>

#include "foundation/gtext.h"

class gPool {
 public:
  static constexpr unsigned ChunkSize = 8180;
  static constexpr unsigned Alignment = alignof(std::max_align_t);
  // The largest block size that leaves room for one block in a chunk.
  static constexpr unsigned MaxBlockSize = (ChunkSize / 2) / Alignment * Alignment;

  // Refuses sizes above MaxBlockSize with BadSize.
  explicit gPool(unsigned size);
  gPool(const gPool &) = delete;
  gPool &operator=(const gPool &) = delete;
  ~gPool() = default;

  // The size of the blocks handed out, after rounding.
  unsigned BlockSize() const { return size; }
  // The number of blocks one chunk provides.
  unsigned BlocksPerChunk() const { return (ChunkSize - size) / size; }

  void *Alloc() {
#ifdef ZEM_NO_POOL
    return UnpooledAlloc(size);
#else
    if (!freeList) Grow();
    Link *block = freeList;
    freeList = block->next;
    return block;
#endif
  }

  // block must come from Alloc of this pool.
  void Free(void *block) {
#ifdef ZEM_NO_POOL
    UnpooledFree(block);
#else
    Link *link = static_cast<Link *>(block);
    link->next = freeList;
    freeList = link;
#endif
  }

  // Adds one chunk's blocks to an empty free list.
  void Grow();
  // The global allocator, when the pools are bypassed. Out of line, so that
  // a class-specific operator delete that calls Free is not seen pairing
  // with the global operator new (GCC 12 warns of a mismatch at -O1 there).
  static void *UnpooledAlloc(std::size_t bytes);
  static void UnpooledFree(void *block) noexcept;

  class BadSize : public gException {
   public:
    explicit BadSize(unsigned requested) : size(requested) {}
    gText Message() const override;

   private:
    unsigned size;
  };

 private:
  struct Link {
    Link *next;
  };

  unsigned size;
  Link *freeList;
};

#endif  // FOUNDATION_GPOOL_H
