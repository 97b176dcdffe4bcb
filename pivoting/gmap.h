#ifndef PIVOTING_GMAP_H
#define PIVOTING_GMAP_H

// Maps with ordered keys: gBaseMap<K,V> is the interface with the storage,
// gOrdMap<K,V> the implementation by binary search.
//
// Invariants: keys.size() == values.size() == the entry count; keys are
// strictly increasing; values[i] belongs to keys[i]. A lookup of an absent
// key yields defaultValue. A reference returned by a lookup stays valid only
// until the next insertion or deletion.
//
// Instantiated for <int, double> and <int, gRational>, the bases of BFS<T>.

#include <vector>

#include "foundation/gstream.h"

template <class K, class V>
class gBaseMap {
 public:
  explicit gBaseMap(const V &d) : defaultValue(d) {}
  gBaseMap(const gBaseMap<K, V> &) = default;
  gBaseMap<K, V> &operator=(const gBaseMap<K, V> &) = default;
  virtual ~gBaseMap() = default;

  // The value of key, inserting key with the default value when absent.
  virtual V &operator()(const K &key) = 0;
  // A copy of the value of key, or of the default value; the map is unchanged.
  virtual V operator()(const K &key) const = 0;
  virtual V &operator[](const K &key) = 0;
  virtual bool HasKey(const K &key) const = 0;
  virtual void Set(const K &key, const V &value) = 0;
  // Removes key and returns its value; an absent key gives the default value
  // and leaves the map unchanged.
  virtual V Remove(const K &key) = 0;

  int Length() const { return static_cast<int>(keys.size()); }
  // The entries in key order: Keys()[i] holds Values()[i].
  const std::vector<K> &Keys() const { return keys; }
  const std::vector<V> &Values() const { return values; }
  const V &Default() const { return defaultValue; }

  // One line per entry in key order: key, " --> ", value.
  void Dump(gOutput &out) const;

 protected:
  V defaultValue;
  std::vector<K> keys;
  std::vector<V> values;
};

template <class K, class V>
class gOrdMap : public gBaseMap<K, V> {
 public:
  explicit gOrdMap(const V &d) : gBaseMap<K, V>(d) {}
  gOrdMap(const gOrdMap<K, V> &) = default;
  gOrdMap(const gBaseMap<K, V> &m) : gBaseMap<K, V>(m) {}
  gOrdMap<K, V> &operator=(const gOrdMap<K, V> &) = default;
  ~gOrdMap() override = default;

  V &operator()(const K &key) override;
  V operator()(const K &key) const override;
  V &operator[](const K &key) override { return (*this)(key); }
  bool HasKey(const K &key) const override;
  void Set(const K &key, const V &value) override;
  V Remove(const K &key) override;

 private:
  // Binary search: the index of key when present, otherwise the last index
  // probed, which is next to where the key belongs; 0 in an empty map.
  int Locate(const K &key) const;
  // Where an absent key goes.
  int InsertionPosition(const K &key) const;
  V &Insert(const K &key, int position, const V &value);
};

template <class K, class V>
gOutput &operator<<(gOutput &out, const gBaseMap<K, V> &map) {
  map.Dump(out);
  return out;
}

#endif  // PIVOTING_GMAP_H
