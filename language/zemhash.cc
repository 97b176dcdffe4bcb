#include "language/zemhash.h"

#include "language/portion.h"
#include "language/zemfunc.h"

template class HashTable<gText, Portion *>;
template class HashTable<gText, zemFunction *>;

int zemNameHash(const gText &name) {
  return static_cast<signed char>(name[0]) % 26;
}

RefHashTable::~RefHashTable() { Flush(); }

// A value's destructor may reach the table again (a game going away
// removes the variables that hold its elements): every entry leaves the
// table before its value is deleted, and a bucket filled meanwhile is seen
// to as well.
void RefHashTable::Flush() {
  stamp = NewStamp();
  while (used != 0) {
    const int b = __builtin_ctz(used);
    used &= used - 1;
    while (BucketKeys(b).Length() > 0) DeleteAction(Base::Remove(BucketKeys(b)[1]));
  }
}

Portion *RefHashTable::Find(const gText &key) const {
  const int b = HashToBucket(key);
  const int pos = BucketKeys(b).Find(key);
  return pos ? BucketValues(b)[pos] : nullptr;
}

void RefHashTable::DeleteAction(Portion *value) { delete value; }

void RefHashTable::ForgetValues() {
  stamp = NewStamp();
  for (unsigned rest = used; rest != 0; rest &= rest - 1) {
    const int b = __builtin_ctz(rest);
    for (int pos = 1; pos <= BucketKeys(b).Length(); ++pos) {
      Portion *&slot = Base::operator()(BucketKeys(b)[pos]);
      Portion *value = slot;
      slot = nullptr;
      DeleteAction(value);
    }
  }
}

Portion **RefHashTable::Place(const gText &key) {
  const int b = HashToBucket(key);
  const int pos = BucketKeys(b).Find(key);
  // The bucket's list is this table's own: only the base hands it out const.
  return pos ? const_cast<Portion **>(&BucketValues(b)[pos]) : nullptr;
}

int RefHashTable::Size() const {
  int n = 0;
  for (unsigned rest = used; rest != 0; rest &= rest - 1)
    n += BucketKeys(__builtin_ctz(rest)).Length();
  return n;
}

FunctionHashTable::~FunctionHashTable() { Flush(); }

zemFunction *FunctionHashTable::Find(const gText &key) const {
  const int b = HashToBucket(key);
  const int pos = BucketKeys(b).Find(key);
  return pos ? BucketValues(b)[pos] : nullptr;
}

void FunctionHashTable::DeleteAction(zemFunction *value) { delete value; }
