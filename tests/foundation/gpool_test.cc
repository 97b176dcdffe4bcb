/*
 * Checks a pool of equal-sized blocks: how sizes are rounded and limited, how blocks are aligned,
 * laid out and reused, and how long they live. With ZEM_NO_POOL the blocks come from the global
 * allocator, so the reuse and layout tests are skipped and the last test frees its own block.
 */
#include "foundation/gpool.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

uintptr_t Address(const void *p) { return reinterpret_cast<uintptr_t>(p); }

TEST(gPool, BlockSizesAreRoundedForAlignment) {
  const struct {
    // Sizes go up to a multiple of 16: 17 becomes 32, and a request of 0 still gets 16 bytes.
    unsigned request, size, perChunk;
  } cases[] = {
      {0, 16, 510},  {1, 16, 510},  {16, 16, 510},  {17, 32, 254},
      {18, 32, 254}, {48, 48, 169}, {4080, 4080, 1},
  };
  for (const auto &c : cases) {
    gPool pool(c.request);
    EXPECT_EQ(pool.BlockSize(), c.size) << c.request;
    EXPECT_EQ(pool.BlocksPerChunk(), c.perChunk) << c.request;
  }
}

TEST(gPool, RefusesSizesNoChunkCanServe) {
  EXPECT_NO_THROW(gPool(gPool::MaxBlockSize));
  try {
    gPool pool(gPool::MaxBlockSize + 1);
    FAIL() << "no exception";
  } catch (const gPool::BadSize &e) {
    EXPECT_EQ(std::string(e.Message()), "Block size 4081 too large for gPool (at most 4080)");
  }
  EXPECT_THROW(gPool(100000), gPool::BadSize);
}

TEST(gPool, BlocksAreAlignedAndDistinct) {
  for (unsigned request : {1u, 17u, 24u, 100u}) {
    gPool pool(request);
    std::vector<void *> blocks;
    // More blocks than one chunk holds for any of these sizes, so chunk changes are covered too.
    for (int i = 0; i < 600; ++i) {
      void *b = pool.Alloc();
      EXPECT_EQ(Address(b) % alignof(std::max_align_t), 0u);
      // Fills the whole rounded block, not just the requested bytes. Contents are checked only
      // after all the writes, so overlapping blocks would show.
      std::memset(b, i & 0xff, pool.BlockSize());
      blocks.push_back(b);
    }
    for (int i = 0; i < 600; ++i)
      EXPECT_EQ(static_cast<unsigned char *>(blocks[i])[pool.BlockSize() - 1], i & 0xff);
    for (void *b : blocks) pool.Free(b);
  }
}

TEST(gPool, ReleasedBlocksComeBackLastInFirstOut) {
#ifdef ZEM_NO_POOL
  GTEST_SKIP() << "blocks come from the global allocator in this build";
#else
  gPool pool(40);
  void *a = pool.Alloc();
  void *b = pool.Alloc();
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Alloc(), b);
  EXPECT_EQ(pool.Alloc(), a);
#endif
}

TEST(gPool, OneChunkServesBlocksInAddressOrder) {
#ifdef ZEM_NO_POOL
  GTEST_SKIP() << "blocks come from the global allocator in this build";
#else
  for (unsigned request : {1u, 18u, 100u}) {
    gPool pool(request);
    const unsigned n = pool.BlocksPerChunk();
    const uintptr_t first = Address(pool.Alloc());
    for (unsigned i = 1; i < n; ++i)
      ASSERT_EQ(Address(pool.Alloc()), first + i * pool.BlockSize()) << request << " " << i;
    // The next block comes from a new chunk.
    const uintptr_t next = Address(pool.Alloc());
    // first is the lowest block of its chunk, so an address in between would still belong to that
    // chunk.
    EXPECT_TRUE(next < first || next >= first + gPool::ChunkSize) << request;
  }
#endif
}

TEST(gPool, BlocksOutliveThePool) {
  auto *pool = new gPool(32);
  auto *block = static_cast<char *>(pool->Alloc());
  std::strcpy(block, "still here");
  // Deleting the pool must leave handed-out blocks readable.
  delete pool;
  EXPECT_STREQ(block, "still here");
#ifdef ZEM_NO_POOL
  ::operator delete(block);
#endif
}

}  // namespace
