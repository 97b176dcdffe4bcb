/*
 * Manages one heap buffer per text, tracking its length and its capacity without the terminator.
 * Changes to the text go through Reserve, which may free the old buffer, so operators given a
 * pointer into their own text copy it first.
 */
#include "plotter/gstring.h"

#include <cstring>
#include <new>

#include "plotter/plotassert.h"

PlotString::PlotString() : storage(new char[1]), length(0), capacity(0) { storage[0] = '\0'; }

PlotString::PlotString(const char *s) : PlotString() {
  if (s) Assign(s, std::strlen(s));
}

PlotString::PlotString(const PlotString &s) : PlotString() { Assign(s.storage, s.length); }

PlotString::~PlotString() { delete[] storage; }

void PlotString::Reserve(std::size_t n) {
  if (n <= capacity) return;
  // Capacity starts at 16 and doubles, so a first request for 20 characters gives 32 and a buffer
  // of 33 bytes.
  std::size_t cap = capacity < 16 ? 16 : capacity;
  while (cap < n) cap *= 2;
  char *fresh = new char[cap + 1];
  std::memcpy(fresh, storage, length + 1);
  delete[] storage;
  storage = fresh;
  capacity = cap;
}

void PlotString::Assign(const char *s, std::size_t n) {
  if (s == storage) return;
  Reserve(n);
  std::memmove(storage, s, n);
  storage[n] = '\0';
  length = n;
}

PlotString &PlotString::operator=(const PlotString &s) {
  if (this != &s) Assign(s.storage, s.length);
  return *this;
}

PlotString &PlotString::operator=(const char *s) {
  if (!s) s = "";
  // s may point into this very text: copy it out first.
  if (s >= storage && s <= storage + length) {
    const PlotString copy(s);
    return *this = copy;
  }
  Assign(s, std::strlen(s));
  return *this;
}

PlotString &PlotString::operator+=(char c) {
  Reserve(length + 1);
  storage[length++] = c;
  storage[length] = '\0';
  return *this;
}

PlotString &PlotString::operator+=(const char *s) {
  if (!s) return *this;
  // Reserve could delete the buffer s points into, and the append would overwrite the terminator
  // that ends s.
  if (s >= storage && s <= storage + length) {
    const PlotString copy(s);
    return *this += copy.storage;
  }
  const std::size_t n = std::strlen(s);
  Reserve(length + n);
  std::memcpy(storage + length, s, n + 1);
  length += n;
  return *this;
}

bool PlotString::operator==(const PlotString &s) const {
  // Comparing lengths first keeps memcmp inside both buffers.
  return length == s.length && std::memcmp(storage, s.storage, length) == 0;
}
