#include "language/zemhash.h"

#include "language/portion.h"
#include "language/zemfunc.h"

template class HashTable<gText, Portion *>;
template class HashTable<gText, zemFunction *>;

int zemNameHash(const gText &name) {
  return static_cast<signed char>(name[0]) % 26;
}

RefHashTable::~RefHashTable() { Flush(); }

Portion *RefHashTable::Find(const gText &key) const {
  const int b = HashToBucket(key);
  const int pos = BucketKeys(b).Find(key);
  return pos ? BucketValues(b)[pos] : nullptr;
}

void RefHashTable::DeleteAction(Portion *value) { delete value; }

FunctionHashTable::~FunctionHashTable() { Flush(); }

zemFunction *FunctionHashTable::Find(const gText &key) const {
  const int b = HashToBucket(key);
  const int pos = BucketKeys(b).Find(key);
  return pos ? BucketValues(b)[pos] : nullptr;
}

void FunctionHashTable::DeleteAction(zemFunction *value) { delete value; }
