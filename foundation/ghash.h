#ifndef FOUNDATION_GHASH_H
#define FOUNDATION_GHASH_H

// Hash tables with a fixed number of buckets.
//
// Each bucket is a pair of lists kept in step: position i of a bucket's value
// list holds the value of the key at position i of its key list. Every key
// lies in the bucket its hash names, and occurs at most once. Within a bucket
// keys keep the order in which they were first defined; replacing a value
// leaves its key in place, and removal closes the gap.
//
// A subclass fixes the number of buckets and supplies Hash and DeleteAction,
// which disposes of every value the table gives up (a replaced value, one
// removed by RemoveValue, and every value at Flush); a value handed back by
// Remove is the caller's. A subclass destructor calls Flush so that its own
// DeleteAction still runs; the base destructor frees the lists only.
//
// Every operation that takes a key first checks its hash, so a key that
// hashes outside the buckets raises InternalError before anything changes.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "foundation/gguard.h"
#include "foundation/glist.h"
#include "foundation/gtext.h"

template <class K, class V>
class HashTable {
 public:
  class BadKey : public gException {
   public:
    gText Message() const override { return "Bad key passed to HashTable"; }
  };

  class InternalError : public gException {
   public:
    explicit InternalError(const gText &why) : text(why) {}
    gText Message() const override { return text; }

   private:
    gText text;
  };

  // numBuckets >= 1; otherwise throws InternalError.
  explicit HashTable(int numBuckets);
  HashTable(const HashTable &) = delete;
  HashTable &operator=(const HashTable &) = delete;
  virtual ~HashTable();

  // The bucket of key: Hash(key) when it lies in 0..NumBuckets-1, otherwise
  // throws InternalError("Bad hash bucket number").
  int HashToBucket(const K &key) const;

  // The 1-based position of key in its bucket, 0 when it is absent.
  int IsDefined(const K &key) const;
  // Stores value under key. When key holds another value, value takes its
  // place and the old value is then disposed of; when key already holds this
  // very value, nothing happens.
  void Define(const K &key, V value);
  // Removes key and hands its value back undisposed. Absent key: BadKey.
  V Remove(const K &key);
  // Removes the first entry holding value (buckets from 0, each from its
  // first position) and disposes of the value; nothing when none holds it.
  void RemoveValue(V value);
  // The value under key. Absent key: BadKey.
  V Lookup(const K &key) const;
  // The value under key, to change in place. Absent key: BadKey.
  V &operator()(const K &key);
  // Removes every entry, disposing of each value; the buckets stay.
  void Flush();

  int NumBuckets() const { return numBuckets; }
  // The keys and the values of bucket b (0 <= b < NumBuckets()), in step,
  // for walks over the whole table in bucket order.
  const gList<K> &BucketKeys(int b) const { return keys[b]; }
  const gList<V> &BucketValues(int b) const { return values[b]; }

 protected:
  virtual int Hash(const K &key) const = 0;
  virtual void DeleteAction(V value) = 0;

 private:
  // The bucket and position of key; throws BadKey when it is absent.
  void Locate(const K &key, int &bucket, int &position) const;

  int numBuckets;
  gList<K> *keys;
  gList<V> *values;
};

// Reference counts keyed by pointer, in 10 buckets. The values are plain
// counts, so nothing is disposed of.
template <class T>
class RefCountHashTable : public HashTable<T, int> {
 public:
  RefCountHashTable() : HashTable<T, int>(10) {}
  ~RefCountHashTable() override { this->Flush(); }

 protected:
  // Addresses of the counted objects are at least 4-aligned, so the low two
  // bits say nothing.
  int Hash(const T &key) const override {
    return static_cast<int>((reinterpret_cast<uintptr_t>(key) >> 2) % 10);
  }
  void DeleteAction(int) override {}
};

template <class K, class V>
HashTable<K, V>::HashTable(int n) : numBuckets(n), keys(nullptr), values(nullptr) {
  if (n < 1) throw InternalError("Bad number of hash buckets");
  std::unique_ptr<gList<K>[]> ownKeys(new gList<K>[n]);
  values = new gList<V>[n];
  keys = ownKeys.release();
}

template <class K, class V>
HashTable<K, V>::~HashTable() {
  delete[] keys;
  delete[] values;
}

template <class K, class V>
int HashTable<K, V>::HashToBucket(const K &key) const {
  const int b = Hash(key);
  if (b < 0 || b >= numBuckets) throw InternalError("Bad hash bucket number");
  return b;
}

template <class K, class V>
int HashTable<K, V>::IsDefined(const K &key) const {
  return keys[HashToBucket(key)].Find(key);
}

template <class K, class V>
void HashTable<K, V>::Locate(const K &key, int &bucket, int &position) const {
  bucket = HashToBucket(key);
  position = keys[bucket].Find(key);
  if (position == 0) throw BadKey();
}

template <class K, class V>
void HashTable<K, V>::Define(const K &key, V value) {
  const int b = HashToBucket(key);
  if (const int pos = keys[b].Find(key)) {
    V &slot = values[b][pos];
    if (slot == value) return;
    V old = slot;
    slot = value;
    DeleteAction(old);
    return;
  }
  keys[b].Append(key);
  // The two lists stay in step: a value that cannot be stored takes its key
  // out again, moving it out of its node, which allocates nothing.
  static_assert(std::is_nothrow_move_constructible_v<K>);
  gList<K> &bucketKeys = keys[b];
  gGuard dropKey([&bucketKeys]() noexcept { bucketKeys.Remove(bucketKeys.Length()); });
  values[b].Append(value);
  dropKey.Dismiss();
}

template <class K, class V>
V HashTable<K, V>::Remove(const K &key) {
  int b, pos;
  Locate(key, b, pos);
  keys[b].Remove(pos);
  return values[b].Remove(pos);
}

template <class K, class V>
void HashTable<K, V>::RemoveValue(V value) {
  for (int b = 0; b < numBuckets; ++b) {
    if (const int pos = values[b].Find(value)) {
      keys[b].Remove(pos);
      DeleteAction(values[b].Remove(pos));
      return;
    }
  }
}

template <class K, class V>
V HashTable<K, V>::Lookup(const K &key) const {
  int b, pos;
  Locate(key, b, pos);
  return static_cast<const gList<V> &>(values[b])[pos];
}

template <class K, class V>
V &HashTable<K, V>::operator()(const K &key) {
  int b, pos;
  Locate(key, b, pos);
  return values[b][pos];
}

template <class K, class V>
void HashTable<K, V>::Flush() {
  for (int b = 0; b < numBuckets; ++b) {
    while (keys[b].Length() > 0) {
      keys[b].Remove(1);
      DeleteAction(values[b].Remove(1));
    }
  }
}

class zemExpression;

extern template class HashTable<void *, int>;
extern template class HashTable<zemExpression *, int>;
extern template class RefCountHashTable<void *>;
extern template class RefCountHashTable<zemExpression *>;

#endif  // FOUNDATION_GHASH_H
