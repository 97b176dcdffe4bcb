#ifndef PLOTTER_GSTRING_H
#define PLOTTER_GSTRING_H

// PlotString: the plotter's own text, a heap-held NUL-terminated buffer.
//
// Invariants: `storage` is never null; it holds `length` characters and the
// terminator, inside a buffer of `capacity` + 1 bytes. An empty text holds
// only the terminator. Copies are deep; an assignment reuses the buffer when
// it is large enough, so a text copied over and over does not allocate.

#include <cstddef>

class PlotString {
 public:
  PlotString();
  // A copy of the C text s; a null s gives the empty text.
  PlotString(const char *s);  // NOLINT: converts like the C text it holds
  PlotString(const PlotString &s);
  ~PlotString();

  PlotString &operator=(const PlotString &s);
  // A null s gives the empty text.
  PlotString &operator=(const char *s);

  PlotString &operator+=(char c);
  // A null s appends nothing.
  PlotString &operator+=(const char *s);

  bool operator==(const PlotString &s) const;
  bool operator!=(const PlotString &s) const { return !(*this == s); }

  const char *CText() const { return storage; }
  operator const char *() const { return storage; }  // NOLINT: the C text
  std::size_t Length() const { return length; }

 private:
  // Makes room for n characters (plus the terminator), keeping the text.
  void Reserve(std::size_t n);
  void Assign(const char *s, std::size_t n);

  char *storage;
  std::size_t length, capacity;
};

#endif  // PLOTTER_GSTRING_H
