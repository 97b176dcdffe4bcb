#include "language/zemhash.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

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

// A look-up remembered with a table's stamp holds while the stamp stays:
// every change that may move or replace a value gives a new stamp, reading
// gives none, and no other table ever has a stamp already seen.
TEST_F(RefHashTest, EveryChangeGivesANewStamp) {
  RefHashTable t;
  t.Define("x", new Tracked(1));
  const std::function<void(RefHashTable &)> changes[] = {
      [](RefHashTable &u) { u.Define("y", new Tracked(2)); },
      [](RefHashTable &u) { u.Define("y", new Tracked(3)); },
      [](RefHashTable &u) { delete u.Remove("y"); },
      [](RefHashTable &u) {
        Portion *&slot = u("x");
        delete slot;
        slot = new Tracked(4);
      },
      [](RefHashTable &u) { u.RemoveValue(u.Find("x")); },
      [](RefHashTable &u) { u.Flush(); },
  };
  std::set<unsigned long> seen{t.Stamp()};
  for (const auto &change : changes) {
    t.Define("x", new Tracked(5));
    seen.insert(t.Stamp());
    change(t);
    EXPECT_TRUE(seen.insert(t.Stamp()).second);
  }
  const unsigned long before = t.Stamp();
  t.Define("w", new Tracked(6));
  const unsigned long defined = t.Stamp();
  EXPECT_NE(t.Find("w"), nullptr);
  EXPECT_EQ(t.IsDefined("w"), 1);
  EXPECT_EQ(t.Lookup("w")->Spec().Type, porNUMBER);
  EXPECT_EQ(t.Stamp(), defined);
  EXPECT_NE(defined, before);
  RefHashTable other;
  EXPECT_TRUE(seen.insert(other.Stamp()).second);
}

// A place is where Find reads the value; it stays put while other keys
// come and go in the same bucket, and a write through it leaves the stamp.
TEST_F(RefHashTest, PlacesStayWhileTheirKeysDo) {
  RefHashTable t;
  t.Define("x", new Tracked(1));
  t.Define("xa", new Tracked(2));  // the same bucket, after x
  EXPECT_EQ(t.Place("y"), nullptr);
  const unsigned long before = t.Stamp();
  Portion **x = t.Place("x");
  Portion **xa = t.Place("xa");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(*x, t.Find("x"));
  EXPECT_EQ(t.Stamp(), before);
  t.Define("xb", new Tracked(3));
  delete t.Remove("xb");
  EXPECT_EQ(t.Place("x"), x);
  EXPECT_EQ(t.Place("xa"), xa);
  const unsigned long after = t.Stamp();
  EXPECT_NE(after, before);
  delete std::exchange(*x, new Tracked(4));
  EXPECT_EQ(t.Stamp(), after);
  EXPECT_EQ(t.Find("x"), *x);
  EXPECT_EQ(Tracked::destroyed, 2);
}

}  // namespace
