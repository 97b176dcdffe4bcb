#include "language/zemhash.h"

#include "language/portion.h"
#include "language/zemfunc.h"

template class HashTable<gText, Portion *>;
template class HashTable<gText, zemFunction *>;

int zemNameHash(const gText &name) {
  return static_cast<signed char>(name[0]) % 26;
}

RefHashTable::~RefHashTable() { Flush(); }

void RefHashTable::DeleteAction(Portion *value) { delete value; }

FunctionHashTable::~FunctionHashTable() { Flush(); }

void FunctionHashTable::DeleteAction(zemFunction *value) { delete value; }
