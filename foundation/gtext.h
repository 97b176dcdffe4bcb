#ifndef FOUNDATION_GTEXT_H
#define FOUNDATION_GTEXT_H

// gException, the root of every error the system throws, and gText, the
// character string used for every name, label, message and printed value.
//
// gText invariants:
//  - the characters never include a NUL byte: every operation that would
//    bring one in stops the text there, as a C string would;
//  - the conversion to const char * always gives a NUL-terminated buffer,
//    never a null pointer (the empty text is "");
//  - positions are 0-based for character access, Insert and Remove, and
//    1-based for Mid and LastIndexOf.
// The length and spare capacity are kept privately, so copying and appending
// never scan the characters.

#include <compare>
#include <concepts>
#include <string>
#include <type_traits>

class gText;
class gInput;
class gOutput;

// Every error class derives from gException and answers its text through
// Message. Errors are thrown by value as freshly made objects of a nested
// class (Foo::BadIndex, ...) and caught by reference.
class gException {
 public:
  constexpr gException() = default;
  virtual ~gException();
  virtual gText Message() const = 0;
};

class gText {
 public:
  class BadIndex : public gException {
   public:
    ~BadIndex() override;
    gText Message() const override;  // "Bad index exception in gText"
  };

  gText() = default;
  gText(char c);          // the text of the one character c ("" for NUL)
  gText(const char *s);   // a copy of s; a null s is the empty text
  gText(const gText &) = default;
  gText(gText &&) noexcept = default;
  ~gText() = default;

  gText &operator=(const gText &t);
  gText &operator=(gText &&t) noexcept;
  // s may point into this text: the copy is made before the old characters
  // are dropped. A null s gives the empty text.
  gText &operator=(const char *s);

  int Length() const { return static_cast<int>(s_.size()); }
  operator const char *() const { return s_.c_str(); }

  // Character at 0-based position n. Reading position Length() gives the
  // terminating NUL; beyond it throws BadIndex. The writable form refuses
  // position Length() too, so the terminator can never be overwritten.
  // Never store a NUL through the writable form.
  template <std::integral I>
  char operator[](I n) const {
    return At(ToIndex(n));
  }
  template <std::integral I>
  char &operator[](I n) {
    return AtMutable(ToIndex(n));
  }

  // strcmp order: byte by byte as unsigned char, a prefix first.
  bool operator==(const gText &t) const { return s_ == t.s_; }
  bool operator==(const char *s) const;
  std::strong_ordering operator<=>(const gText &t) const;
  std::strong_ordering operator<=>(const char *s) const;

  gText &operator+=(char c);
  gText &operator+=(const char *s);
  gText &operator+=(const gText &t);
  gText operator+(char c) const;
  gText operator+(const char *s) const;
  gText operator+(const gText &t) const;

  // Substrings. Counts below 0 count as 0 and counts beyond the text stop
  // at its end; a Mid start outside 1..Length()+1 is moved to the nearer
  // end of that range.
  gText Right(int n) const;
  gText Left(int n) const;
  // At most len characters from 1-based position start: length first.
  gText Mid(int len, int start) const;
  // ASCII case mapping, the same as the C library's in the "C" locale.
  gText ToUpper() const;
  gText ToLower() const;

  // Inserts c so that it ends at 0-based position n (n == Length()
  // appends); n > Length() throws BadIndex and leaves the text as it was.
  void Insert(char c, unsigned n);
  // Removes the character at 0-based position n; n >= Length() throws
  // BadIndex and leaves the text as it was.
  void Remove(unsigned n);
  // 1-based position of the last c, or 0 when c does not occur.
  int LastIndexOf(char c) const;

 private:
  template <std::integral I>
  static unsigned long long ToIndex(I n) {
    // Negative positions become huge and so fail the range checks.
    if constexpr (std::is_signed_v<I>)
      return static_cast<unsigned long long>(static_cast<long long>(n));
    else
      return static_cast<unsigned long long>(n);
  }
  char At(unsigned long long n) const;
  char &AtMutable(unsigned long long n);

  std::string s_;
};

gText operator+(const char *s, const gText &t);

// Reads one text: a bare token up to white space (which is consumed), or a
// quoted string in which \" stands for a quote and \\ for one backslash;
// a backslash before any other character stays with it. End of input ends
// a bare token; inside a quoted string it throws gFileInput::ReadFailed.
// White space only, up to the end, gives the empty text.
gInput &operator>>(gInput &in, gText &t);

// Writes the characters through the stream's const char * slot. A template
// over the stream kind, so that writing a text to a derived stream (gout, a
// gFileOutput) picks this over the slot reached by converting to
// const char *; and over the text type, so that no other value (an int,
// through gText(char)) is ever converted to reach it.
template <class Out, class Text>
  requires std::is_base_of_v<gOutput, Out> && std::same_as<Text, gText>
Out &operator<<(Out &out, const Text &t) {
  out << static_cast<const char *>(t);
  return out;
}

#endif  // FOUNDATION_GTEXT_H
