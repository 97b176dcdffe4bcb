#ifndef LANGUAGE_ZEMHASH_H
#define LANGUAGE_ZEMHASH_H

// The machine's tables of variables and of functions: 26 buckets chosen by
// the first byte of the name, read as a signed byte, modulo 26. A name whose
// first byte is 128 or above hashes below 0 and is refused by every
// operation with "Bad hash bucket number"; the empty name lies in bucket 0.
// Each table owns its values: a replaced, removed-by-value or flushed value
// is deleted (a value handed back by Remove is the caller's).

#include "foundation/ghash.h"
#include "foundation/gtext.h"

class Portion;
class zemFunction;

// The first-byte hash shared by both tables.
int zemNameHash(const gText &name);

class RefHashTable : public HashTable<gText, Portion *> {
 public:
  RefHashTable() : HashTable<gText, Portion *>(26) {}
  ~RefHashTable() override;

  // The value under key, or null when key is absent: IsDefined and Lookup
  // in one search (a stored null reads as absent; the machine stores
  // none). A bad first byte throws as every operation does.
  Portion *Find(const gText &key) const;

 protected:
  int Hash(const gText &key) const override { return zemNameHash(key); }
  void DeleteAction(Portion *value) override;
};

class FunctionHashTable : public HashTable<gText, zemFunction *> {
 public:
  FunctionHashTable() : HashTable<gText, zemFunction *>(26) {}
  ~FunctionHashTable() override;

  // The function under key, or null when key is absent (one search).
  zemFunction *Find(const gText &key) const;

 protected:
  int Hash(const gText &key) const override { return zemNameHash(key); }
  void DeleteAction(zemFunction *value) override;
};

extern template class HashTable<gText, Portion *>;
extern template class HashTable<gText, zemFunction *>;

#endif  // LANGUAGE_ZEMHASH_H
