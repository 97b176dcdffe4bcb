// Running out of memory while a hash table stores a new key: every
// allocation of the store fails in turn, and the table is left as it was,
// its key and value lists in step.

#include <gtest/gtest.h>

#include "foundation/ghash.h"
#include "support/failingnew.h"

namespace {

class Table : public HashTable<gText, int> {
 public:
  Table() : HashTable<gText, int>(3) {}
  ~Table() override { Flush(); }

 protected:
  int Hash(const gText &key) const override { return key.Length() % 3; }
  void DeleteAction(int) override {}
};

TEST(MemoryFailure, TableStoresKeyAndValueOrNeither) {
  Table t;
  t.Define("ab", 1);
  t.Define("abcd", 2);
  auto unchanged = [&t](int) {
    EXPECT_EQ(t.IsDefined("abcdefg"), 0);
    for (int b = 0; b < t.NumBuckets(); ++b)
      EXPECT_EQ(t.BucketKeys(b).Length(), t.BucketValues(b).Length());
    return t.IsDefined("abcdefg") == 0;
  };
  const int failures = failingnew::FailUntilDone([&t] { t.Define("abcdefg", 3); }, unchanged);
  EXPECT_GE(failures, 2);  // the key's node, then the value's
  EXPECT_EQ(t.Lookup("abcdefg"), 3);
  EXPECT_EQ(t.Lookup("abcd"), 2);
  EXPECT_EQ(t.BucketKeys(1).Length(), 2);
  EXPECT_EQ(t.BucketValues(1).Length(), 2);
}

}  // namespace
