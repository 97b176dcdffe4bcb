#include "foundation/gtext.h"

#include <cstring>

#include "foundation/gstream.h"

gException::~gException() = default;

gText::BadIndex::~BadIndex() = default;

gText gText::BadIndex::Message() const {
  return "Bad index exception in gText";
}

namespace {

// White space as the C library's isspace sees it in the "C" locale.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

inline const char *OrEmpty(const char *s) { return s ? s : ""; }

// Three-way strcmp order on byte ranges (unsigned bytes, prefix first).
std::strong_ordering Compare(const char *a, size_t na, const char *b,
                             size_t nb) {
  int c = std::memcmp(a, b, na < nb ? na : nb);
  if (c != 0) return c < 0 ? std::strong_ordering::less
                           : std::strong_ordering::greater;
  return na <=> nb;
}

}  // namespace

// ------------------------------------------------------ construction

gText::gText(char c) {
  if (c != '\0') s_.assign(1, c);
}

gText::gText(const char *s) : s_(OrEmpty(s)) {}

gText &gText::operator=(const gText &t) {
  if (this != &t) s_ = t.s_;
  return *this;
}

gText &gText::operator=(gText &&t) noexcept {
  if (this != &t) s_ = std::move(t.s_);
  return *this;
}

gText &gText::operator=(const char *s) {
  // std::string::assign copes with s pointing into s_ itself.
  s_.assign(OrEmpty(s));
  return *this;
}

// ------------------------------------------------------ access, comparison

char gText::At(unsigned long long n) const {
  if (n > s_.size()) throw BadIndex();
  return s_.c_str()[n];
}

char &gText::AtMutable(unsigned long long n) {
  if (n >= s_.size()) throw BadIndex();
  return s_[n];
}

bool gText::operator==(const char *s) const {
  return std::strcmp(s_.c_str(), OrEmpty(s)) == 0;
}

std::strong_ordering gText::operator<=>(const gText &t) const {
  return Compare(s_.data(), s_.size(), t.s_.data(), t.s_.size());
}

std::strong_ordering gText::operator<=>(const char *s) const {
  s = OrEmpty(s);
  return Compare(s_.data(), s_.size(), s, std::strlen(s));
}

// ------------------------------------------------------ concatenation

gText &gText::operator+=(char c) {
  if (c != '\0') s_.push_back(c);
  return *this;
}

gText &gText::operator+=(const char *s) {
  s_.append(OrEmpty(s));
  return *this;
}

gText &gText::operator+=(const gText &t) {
  s_.append(t.s_);
  return *this;
}

gText gText::operator+(char c) const {
  gText r;
  r.s_.reserve(s_.size() + 1);
  r.s_.append(s_);
  r += c;
  return r;
}

gText gText::operator+(const char *s) const {
  s = OrEmpty(s);
  gText r;
  size_t n = std::strlen(s);
  r.s_.reserve(s_.size() + n);
  r.s_.append(s_).append(s, n);
  return r;
}

gText gText::operator+(const gText &t) const {
  gText r;
  r.s_.reserve(s_.size() + t.s_.size());
  r.s_.append(s_).append(t.s_);
  return r;
}

gText operator+(const char *s, const gText &t) {
  gText r(s);
  r += t;
  return r;
}

// ------------------------------------------------------ substrings, case

namespace {

// n clamped to 0..limit.
inline size_t Clamp(int n, size_t limit) {
  if (n <= 0) return 0;
  return static_cast<size_t>(n) < limit ? static_cast<size_t>(n) : limit;
}

}  // namespace

gText gText::Right(int n) const {
  size_t k = Clamp(n, s_.size());
  gText r;
  r.s_.assign(s_, s_.size() - k, k);
  return r;
}

gText gText::Left(int n) const {
  gText r;
  r.s_.assign(s_, 0, Clamp(n, s_.size()));
  return r;
}

gText gText::Mid(int len, int start) const {
  // start clamped to 1..Length()+1, then converted to a 0-based offset.
  size_t from = start <= 1 ? 0 : Clamp(start - 1, s_.size());
  gText r;
  r.s_.assign(s_, from, Clamp(len, s_.size() - from));
  return r;
}

gText gText::ToUpper() const {
  gText r(*this);
  for (char &c : r.s_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

gText gText::ToLower() const {
  gText r(*this);
  for (char &c : r.s_)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// ------------------------------------------------------ editing, search

void gText::Insert(char c, unsigned n) {
  if (n > s_.size()) throw BadIndex();
  if (c == '\0')
    s_.resize(n);  // a NUL ends the text where it lands
  else
    s_.insert(s_.begin() + n, c);
}

void gText::Remove(unsigned n) {
  if (n >= s_.size()) throw BadIndex();
  s_.erase(n, 1);
}

int gText::LastIndexOf(char c) const {
  if (c == '\0') return 0;
  size_t k = s_.rfind(c);
  return k == std::string::npos ? 0 : static_cast<int>(k) + 1;
}

// ------------------------------------------------------ reading

// text    := space* ( quoted | token )
// token   := non-space+ ( space | end )      -- the ending space is consumed
// quoted  := '"' ( '\"' | '\\' | '\' other | other )* '"'
// Characters come one at a time through the character input; the stream's
// AtEnd tells a real character from the end of input, since the end value
// is itself a valid char.
gInput &operator>>(gInput &in, gText &t) {
  t = gText();
  char c = '\0';
  do {
    in >> c;
    if (in.AtEnd()) return in;
  } while (IsSpace(c));

  if (c != '"') {
    do {
      t += c;
      in >> c;
    } while (!in.AtEnd() && !IsSpace(c));
    return in;
  }

  for (;;) {
    in >> c;
    if (in.AtEnd()) throw gFileInput::ReadFailed();
    if (c == '"') return in;
    if (c == '\\') {
      char d = '\0';
      in >> d;
      if (in.AtEnd()) throw gFileInput::ReadFailed();
      if (d != '"' && d != '\\') t += '\\';
      t += d;
    } else {
      t += c;
    }
  }
}
