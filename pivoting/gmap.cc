/*
 * Keeps a map as two parallel vectors sorted by key, and sends every lookup and change through one
 * binary search. The index that search returns is only a hint: HasKey compares the key found
 * there, and InsertionPosition turns the hint into the slot that keeps the keys ordered. Insert
 * does no checking, so its callers test HasKey first.
 */
#include "pivoting/gmap.h"

#include "foundation/rational.h"

template <class K, class V>
void gBaseMap<K, V>::Dump(gOutput &out) const {
  for (int i = 0; i < Length(); i++) out << keys[i] << " --> " << values[i] << '\n';
}

// With keys 2, 5, 9, key 6 probes 5 then 9 and gives index 2; key 3 probes 5 then 2 and gives 0.
template <class K, class V>
int gOrdMap<K, V>::Locate(const K &key) const {
  if (this->keys.empty()) return 0;
  int lo = 0, hi = this->Length() - 1, mid = 0;
  while (hi >= lo) {
    mid = (lo + hi) / 2;
    if (key < this->keys[mid])
      hi = mid - 1;
    else if (this->keys[mid] < key)
      lo = mid + 1;
    else
      break;
  }
  return mid;
}

template <class K, class V>
int gOrdMap<K, V>::InsertionPosition(const K &key) const {
  if (this->keys.empty()) return 0;
  int i = Locate(key);
  // In those cases 9 is not below 6, so 6 goes in at 2; 2 is below 3, so 3 goes in at 1.
  return (this->keys[i] < key) ? i + 1 : i;
}

template <class K, class V>
V &gOrdMap<K, V>::Insert(const K &key, int position, const V &value) {
  this->keys.insert(this->keys.begin() + position, key);
  this->values.insert(this->values.begin() + position, value);
  return this->values[position];
}

template <class K, class V>
V &gOrdMap<K, V>::operator()(const K &key) {
  if (HasKey(key)) return this->values[Locate(key)];
  return Insert(key, InsertionPosition(key), this->defaultValue);
}

template <class K, class V>
V gOrdMap<K, V>::operator()(const K &key) const {
  if (HasKey(key)) return this->values[Locate(key)];
  return this->defaultValue;
}

template <class K, class V>
bool gOrdMap<K, V>::HasKey(const K &key) const {
  if (this->keys.empty()) return false;
  return this->keys[Locate(key)] == key;
}

template <class K, class V>
void gOrdMap<K, V>::Set(const K &key, const V &value) {
  if (HasKey(key))
    this->values[Locate(key)] = value;
  else
    Insert(key, InsertionPosition(key), value);
}

template <class K, class V>
V gOrdMap<K, V>::Remove(const K &key) {
  if (!HasKey(key)) return this->defaultValue;
  int i = Locate(key);
  // Copied before the erase, which moves later entries down.
  V removed = this->values[i];
  this->keys.erase(this->keys.begin() + i);
  this->values.erase(this->values.begin() + i);
  return removed;
}

template class gBaseMap<int, double>;
template class gOrdMap<int, double>;
template class gBaseMap<int, gRational>;
template class gOrdMap<int, gRational>;
