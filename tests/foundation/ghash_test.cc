#include "foundation/ghash.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A value that records its own disposal, so that tests can see which values
// a table deletes and in what order.
struct Counted {
  explicit Counted(int tag) : id(tag) { ++alive; }
  ~Counted() {
    --alive;
    disposed.push_back(id);
  }
  int id;
  static int alive;
  static std::vector<int> disposed;
};
int Counted::alive = 0;
std::vector<int> Counted::disposed;

// Names to owned values, hashed on the first byte read as a signed number,
// like the interpreter's variable table.
class NameTable : public HashTable<gText, Counted *> {
 public:
  NameTable() : HashTable<gText, Counted *>(26) {}
  ~NameTable() override { Flush(); }

 protected:
  int Hash(const gText &key) const override {
    return static_cast<signed char>(static_cast<const char *>(key)[0]) % 26;
  }
  void DeleteAction(Counted *value) override { delete value; }
};

class HashTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counted::alive = 0;
    Counted::disposed.clear();
  }
  void TearDown() override { EXPECT_EQ(Counted::alive, 0); }
};

TEST_F(HashTableTest, RedefiningReplacesAndDisposesOfTheOldValue) {
  NameTable t;
  t.Define("x", new Counted(1));
  t.Define("x", new Counted(2));
  EXPECT_EQ(Counted::disposed, std::vector<int>{1});
  EXPECT_EQ(t.Lookup("x")->id, 2);
  EXPECT_EQ(t.IsDefined("x"), 1);

  // Defining the value already stored does nothing.
  t.Define("x", t.Lookup("x"));
  EXPECT_EQ(Counted::disposed, std::vector<int>{1});
  EXPECT_EQ(t.Lookup("x")->id, 2);

  // operator() changes the stored value in place; the old one is the caller's.
  Counted *old = t("x");
  t("x") = new Counted(3);
  EXPECT_EQ(t.Lookup("x")->id, 3);
  delete old;
}

TEST_F(HashTableTest, AbsentKeys) {
  NameTable t;
  EXPECT_EQ(t.IsDefined("never"), 0);
  EXPECT_THROW(t.Remove("never"), NameTable::BadKey);
  EXPECT_THROW(t.Lookup("never"), NameTable::BadKey);
  EXPECT_THROW(t("never"), NameTable::BadKey);
  try {
    t.Lookup("never");
  } catch (const gException &e) {
    EXPECT_EQ(std::string(e.Message()), "Bad key passed to HashTable");
  }
}

TEST_F(HashTableTest, BucketsAndOrderWithinABucket) {
  NameTable t;
  EXPECT_EQ(t.HashToBucket("alpha"), 19);
  EXPECT_EQ(t.HashToBucket("Apple"), 13);
  EXPECT_EQ(t.HashToBucket(""), 0);
  t.Define("alpha", new Counted(1));
  t.Define("apple", new Counted(2));
  t.Define("Apple", new Counted(3));
  t.Define("", new Counted(4));
  EXPECT_EQ(t.IsDefined("alpha"), 1);
  EXPECT_EQ(t.IsDefined("apple"), 2);
  EXPECT_EQ(t.IsDefined("Apple"), 1);  // a different key, in bucket 13
  EXPECT_EQ(t.IsDefined(""), 1);
  EXPECT_EQ(t.Lookup("apple")->id, 2);
  EXPECT_EQ(t.Lookup("Apple")->id, 3);
  EXPECT_EQ(t.Lookup("")->id, 4);

  Counted *alpha = t.Remove("alpha");
  EXPECT_EQ(alpha->id, 1);
  EXPECT_TRUE(Counted::disposed.empty());  // Remove hands the value back
  delete alpha;
  EXPECT_EQ(t.IsDefined("apple"), 1);
  EXPECT_EQ(t.Lookup("apple")->id, 2);
}

TEST_F(HashTableTest, KeysHashingOutsideTheBucketsAreRefused) {
  NameTable t;
  const gText bad("\xe9t\xe9");
  EXPECT_THROW(t.IsDefined(bad), NameTable::InternalError);
  Counted *value = new Counted(1);
  EXPECT_THROW(t.Define(bad, value), NameTable::InternalError);
  EXPECT_TRUE(Counted::disposed.empty());
  delete value;
  EXPECT_THROW(t.Lookup(bad), NameTable::InternalError);
  EXPECT_THROW(t.Remove(bad), NameTable::InternalError);
  try {
    t.HashToBucket(bad);
  } catch (const gException &e) {
    EXPECT_EQ(std::string(e.Message()), "Bad hash bucket number");
  }
}

TEST_F(HashTableTest, RemoveValueDisposesOfTheFirstHolderOnly) {
  NameTable t;
  Counted *shared = new Counted(7);
  t.Define("b", shared);  // bucket 20
  t.Define("a", shared);  // bucket 19: scanned first
  t.Define("c", new Counted(8));

  Counted stranger(99);
  t.RemoveValue(&stranger);
  EXPECT_TRUE(Counted::disposed.empty());
  EXPECT_EQ(t.IsDefined("a") + t.IsDefined("b") + t.IsDefined("c"), 3);

  t.RemoveValue(shared);
  EXPECT_EQ(Counted::disposed, std::vector<int>{7});
  EXPECT_EQ(t.IsDefined("a"), 0);
  EXPECT_EQ(t.IsDefined("b"), 1);  // a later holder stays (now dangling)
  t.Remove("b");
}

TEST_F(HashTableTest, FlushAndDestructionDisposeByBucketThenPosition) {
  {
    NameTable t;
    t.Define("bb", new Counted(1));  // bucket 20
    t.Define("ab", new Counted(2));  // bucket 19
    t.Define("aa", new Counted(3));  // bucket 19, second
    t.Define("A", new Counted(4));   // bucket 13
    t.Flush();
    EXPECT_EQ(Counted::disposed, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(t.IsDefined("aa"), 0);
    t.Define("aa", new Counted(5));
    t.Define("b", new Counted(6));  // bucket 20, after "aa" in 19
  }
  EXPECT_EQ(Counted::disposed, (std::vector<int>{4, 2, 3, 1, 5, 6}));
}

TEST(RefCountHashTable, PointerKeysAndCounts) {
  RefCountHashTable<void *> counts;
  void *p = reinterpret_cast<void *>(0x1000);
  void *q = reinterpret_cast<void *>(0x1028);
  EXPECT_EQ(counts.HashToBucket(p), 4);
  EXPECT_EQ(counts.HashToBucket(q), 4);
  counts.Define(p, 1);
  counts.Define(q, 5);
  EXPECT_EQ(counts.IsDefined(p), 1);
  EXPECT_EQ(counts.IsDefined(q), 2);
  counts(p)++;
  EXPECT_EQ(counts.Lookup(p), 2);
  EXPECT_EQ(counts.Remove(q), 5);
  EXPECT_EQ(counts.IsDefined(q), 0);
  // Its destructor disposes of nothing: the pointers were never real objects.
}

}  // namespace
