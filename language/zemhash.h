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

// A table of variables. Its stamp changes with every change of its keys or
// values (a definition, a removal, a flush, a write through operator()) but
// a write through a Place, and no two tables, nor two states of one table,
// ever share a stamp: where a look-up found its value, remembered with the
// table and its stamp, holds while both stay (see zemVarSite).
class RefHashTable : public HashTable<gText, Portion *> {
  using Base = HashTable<gText, Portion *>;

 public:
  RefHashTable() : Base(26), stamp(NewStamp()) {}
  ~RefHashTable() override;

  // The value under key, or null when key is absent: IsDefined and Lookup
  // in one search (a stored null reads as absent; the machine stores
  // none). A bad first byte throws as every operation does.
  Portion *Find(const gText &key) const;

  // The changing operations of the base, each with a new stamp.
  void Define(const gText &key, Portion *value) {
    const int b = HashToBucket(key);
    stamp = NewStamp();
    used |= 1u << b;
    Base::Define(key, value);
  }
  Portion *Remove(const gText &key) {
    stamp = NewStamp();
    return Base::Remove(key);
  }
  void RemoveValue(Portion *value) {
    stamp = NewStamp();
    Base::RemoveValue(value);
  }
  Portion *&operator()(const gText &key) {
    stamp = NewStamp();
    return Base::operator()(key);
  }
  // Empties the buckets that ever held a key since the last flush, in
  // bucket order, each from its first position, as the base does; a scope
  // holds few names, so most buckets are never looked at.
  void Flush();

  // Deletes every value and keeps every key, now holding null: for a table
  // out of use that is to receive the same names again without making its
  // entries anew. Until then it is no table of variables (a stored null
  // reads as absent, but walks over the buckets see the keys).
  void ForgetValues();
  // The number of keys.
  int Size() const;

  // Where the value under key is stored, or null when key is absent. The
  // place stays while key does: until it is removed or the table flushed,
  // each of which changes the stamp. A value put there through the place
  // is read through it as well (see zemVarSite), so the stamp stays.
  Portion **Place(const gText &key);

  unsigned long Stamp() const { return stamp; }

 protected:
  int Hash(const gText &key) const override { return zemNameHash(key); }
  void DeleteAction(Portion *value) override;

 private:
  static unsigned long NewStamp() { return ++lastStamp; }
  static inline unsigned long lastStamp = 0;
  unsigned long stamp;
  // Bit b is set when bucket b may hold a key: set by Define, cleared by
  // Flush only.
  unsigned used = 0;
};

// What one variable-name site of a tree remembers of its last look-up of a
// plain name: the table searched, that table's stamp then, and where the
// search found the value (null for an absent name). Jorvel::VarFind(name,
// site) answers from it while the current scope is that table with that
// stamp.
struct zemVarSite {
  const RefHashTable *table = nullptr;
  unsigned long stamp = 0;
  Portion **place = nullptr;

  Portion *Value() const { return place ? *place : nullptr; }
};

// A scope that a call site keeps between its calls of one user-defined
// signature (see Jorvel::ExecuteUserFunc), owned: the table holds the keys
// of the parameters and no values. When count is the number of
// parameters, places[i] is where the value of parameter i goes (see
// RefHashTable::Place), so a call fills and empties its parameters without
// searching; count is 0 when the places are not known.
struct zemKeptScope {
  static constexpr int maxPlaces = 8;
  RefHashTable *table = nullptr;
  int count = 0;
  Portion **places[maxPlaces] = {};

  zemKeptScope() = default;
  zemKeptScope(const zemKeptScope &) = delete;
  zemKeptScope &operator=(const zemKeptScope &) = delete;
  ~zemKeptScope() { delete table; }
  // Deletes the table: the next call makes its scope anew.
  void Reset() {
    delete table;
    table = nullptr;
    count = 0;
  }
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
