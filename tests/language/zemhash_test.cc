#include "language/zemhash.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "language/portion.h"
#include "language/zemfunc.h"

namespace {

using VarTable = HashTable<gText, Portion *>;

// A value that counts its destructions.
class Tracked : public NumberPortion {
 public:
  explicit Tracked(int n) : NumberPortion(gNumber(n)) {}
  ~Tracked() override { ++destroyed; }
  static inline int destroyed = 0;
};

class RefHashTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::destroyed = 0; }
};

TEST_F(RefHashTest, RedefiningDeletesTheOldValue) {
  RefHashTable t;
  auto *first = new Tracked(1);
  auto *second = new Tracked(2);
  t.Define("x", first);
  t.Define("x", second);
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_EQ(t.Lookup("x"), second);
  EXPECT_EQ(t.IsDefined("x"), 1);
  t.Define("x", second);  // the same value again: nothing is deleted
  EXPECT_EQ(Tracked::destroyed, 1);
}

TEST_F(RefHashTest, AbsentNames) {
  RefHashTable t;
  EXPECT_EQ(t.IsDefined("nothing"), 0);
  EXPECT_THROW(t.Remove("nothing"), VarTable::BadKey);
  EXPECT_THROW(t.Lookup("nothing"), VarTable::BadKey);
  EXPECT_THROW(t("nothing"), VarTable::BadKey);
}

TEST_F(RefHashTest, BucketsByFirstByte) {
  RefHashTable t;
  EXPECT_EQ(t.HashToBucket("alpha"), 19);
  EXPECT_EQ(t.HashToBucket("apple"), 19);
  EXPECT_EQ(t.HashToBucket("Apple"), 13);
  EXPECT_EQ(t.HashToBucket(""), 0);
  t.Define("alpha", new Tracked(1));
  t.Define("apple", new Tracked(2));
  t.Define("Apple", new Tracked(3));
  t.Define("", new Tracked(4));
  EXPECT_EQ(t.IsDefined("apple"), 2);
  EXPECT_EQ(t.BucketKeys(19).Length(), 2);
  std::unique_ptr<Portion> alpha(t.Remove("alpha"));
  EXPECT_EQ(Tracked::destroyed, 0);  // handed back, not deleted
  EXPECT_EQ(t.IsDefined("apple"), 1);
  EXPECT_EQ(std::string(t.Lookup("Apple")->OutputString()), "3");
  EXPECT_EQ(std::string(t.Lookup("")->OutputString()), "4");
  EXPECT_EQ(std::string(t.BucketKeys(0)[1]), "");
}

TEST_F(RefHashTest, HighFirstByteIsRefused) {
  RefHashTable t;
  const gText name("\xE9t\xE9");
  EXPECT_THROW(t.IsDefined(name), VarTable::InternalError);
  auto *v = new Tracked(1);
  EXPECT_THROW(t.Define(name, v), VarTable::InternalError);
  delete v;
  EXPECT_THROW(t.Lookup(name), VarTable::InternalError);
  try {
    t.IsDefined(name);
  } catch (const gException &e) {
    EXPECT_EQ(std::string(e.Message()), "Bad hash bucket number");
  }
}

TEST_F(RefHashTest, RemoveValueDeletesAndFlushDeletesAll) {
  auto *kept = new Tracked(9);
  {
    RefHashTable t;
    auto *a = new Tracked(1);
    t.Define("a", a);
    t.Define("b", new Tracked(2));
    t.Define("n", nullptr);  // a null value is skipped when disposed of
    t.RemoveValue(kept);     // held by no entry: nothing happens
    EXPECT_EQ(t.IsDefined("a"), 1);
    t.RemoveValue(a);
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(t.IsDefined("a"), 0);
  }
  EXPECT_EQ(Tracked::destroyed, 2);  // the destructor deleted b
  delete kept;
}

TEST(FunctionHash, OwnsItsFunctions) {
  FunctionHashTable t;
  t.Define("Version", new zemFunction("Version[] =: NUMBER", nullptr, 0));
  t.Define("Version", new zemFunction("Version[] =: TEXT", nullptr, 0));
  EXPECT_EQ(std::string(t.Lookup("Version")->PrototypeLines(true, true, false)[1]),
            "Version[] =: TEXT");
  EXPECT_EQ(t.HashToBucket("Version"), 'V' % 26);
}

}  // namespace
