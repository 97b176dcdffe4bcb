#include "foundation/gstream.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

#include "foundation/gflush.h"

gInput::~gInput() = default;

size_t gInput::ReadChars(char *buf, size_t n) {
  size_t k = 0;
  for (char c; k < n && GetChar(c);) buf[k++] = c;
  return k;
}
gOutput::~gOutput() = default;

gFileInput::OpenFailed::~OpenFailed() = default;
gText gFileInput::OpenFailed::Message() const {
  return "Open failed in gFileInput";
}
gFileInput::ReadFailed::~ReadFailed() = default;
gText gFileInput::ReadFailed::Message() const {
  return "Read failed in gFileInput";
}
gFileOutput::OpenFailed::~OpenFailed() = default;
gText gFileOutput::OpenFailed::Message() const {
  return "Open failed in gFileOutput";
}
gFileOutput::WriteFailed::~WriteFailed() = default;
gText gFileOutput::WriteFailed::Message() const {
  return "Write failed in gFileOutput";
}

namespace {

// Real numbers are read and written in the "C" locale whatever the process
// locale is: the scope switches the calling thread to it and back.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    previous_ = c ? uselocale(c) : locale_t(0);
  }
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

 private:
  locale_t previous_;
};

// Holds a T that is built by constant initialisation and never destroyed,
// so that it stays usable from every static destructor too.
template <class T>
union NeverDestroyed {
  T value;
  template <class... A>
  constexpr explicit NeverDestroyed(A... a) : value(a...) {}
  ~NeverDestroyed() {}
};

}  // namespace

// ============================================================ gFileInput

namespace {

// Opens path for reading. A directory opens on some systems but has no
// bytes to read, so it counts as a failed open.
FILE *OpenForReading(const char *path) {
  if (!path) return nullptr;
  FILE *f = std::fopen(path, "r");
  struct stat st;
  if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// No more input can come: the end of the file, or a read error (which the
// character loops of the readers would otherwise spin on).
inline bool Exhausted(FILE *f) { return std::feof(f) || std::ferror(f); }

}  // namespace

gFileInput::gFileInput(const char *path) : f_(OpenForReading(path)) {
  if (!f_) throw OpenFailed();
}

gFileInput::gFileInput(FILE *f) : f_(f) {
  if (!f_) throw OpenFailed();
}

gFileInput::~gFileInput() {
  if (f_) std::fclose(f_);
}

gInput &gFileInput::operator>>(int &x) {
  long v;
  if (std::fscanf(File(), "%ld", &v) != 1 || v < INT_MIN || v > INT_MAX)
    throw ReadFailed();
  x = static_cast<int>(v);
  return *this;
}

gInput &gFileInput::operator>>(unsigned int &x) {
  long v;
  if (std::fscanf(File(), "%ld", &v) != 1 || v < INT_MIN || v > UINT_MAX)
    throw ReadFailed();
  x = static_cast<unsigned int>(v);
  return *this;
}

gInput &gFileInput::operator>>(long &x) {
  if (std::fscanf(File(), "%ld", &x) != 1) throw ReadFailed();
  return *this;
}

gInput &gFileInput::operator>>(char &c) {
  c = static_cast<char>(std::fgetc(File()));
  return *this;
}

gInput &gFileInput::operator>>(double &x) {
  CLocaleScope scope;
  if (std::fscanf(File(), "%lf", &x) != 1) throw ReadFailed();
  return *this;
}

gInput &gFileInput::operator>>(float &x) {
  CLocaleScope scope;
  if (std::fscanf(File(), "%f", &x) != 1) throw ReadFailed();
  return *this;
}

gInput &gFileInput::ReadWord(char *buf, size_t size) {
  FILE *f = File();
  // Skip white space, then take the word a character at a time: the same
  // word as "%s" reads, with the stores bounded by size.
  int c;
  do {
    c = std::fgetc(f);
  } while (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r');
  if (c == EOF) throw ReadFailed();
  size_t n = 0;
  while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\v' &&
         c != '\f' && c != '\r') {
    if (buf && n + 1 < size) buf[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  // The white space that ended the word stays for the next read, as after
  // a scan.
  if (c != EOF) std::ungetc(c, f);
  if (buf && size > 0) buf[n] = '\0';
  return *this;
}

bool gFileInput::GetChar(char &c) {
  FILE *f = File();
  c = static_cast<char>(std::fgetc(f));
  return !Exhausted(f);
}

size_t gFileInput::ReadChars(char *buf, size_t n) { return std::fread(buf, 1, n, File()); }

void gFileInput::UngetChar(char c) {
  FILE *f = File();
  // The character input hands out EOF as a char at the end; pushing that
  // back must not turn the end into a 0xFF byte.
  if (c == static_cast<char>(EOF) && Exhausted(f)) return;
  std::ungetc(static_cast<unsigned char>(c), f);
}

bool gFileInput::AtEnd() const { return Exhausted(File()); }

void gFileInput::Seek(long pos) { std::fseek(File(), pos, SEEK_SET); }

long gFileInput::Position() const { return std::ftell(File()); }

void gFileInput::SetPosition(long pos) { std::fseek(File(), pos, SEEK_SET); }

// ============================================================ gStringInput

namespace {

// The memory behind a gStringInput's FILE: the stdio buffer, push-back,
// ftell and fseek then behave exactly as on a file.
struct MemoryFile {
  std::string data;
  size_t pos = 0;
};

ssize_t MemoryRead(void *cookie, char *buf, size_t size) {
  auto *m = static_cast<MemoryFile *>(cookie);
  if (m->pos >= m->data.size()) return 0;
  size_t n = m->data.size() - m->pos;
  if (n > size) n = size;
  std::memcpy(buf, m->data.data() + m->pos, n);
  m->pos += n;
  return static_cast<ssize_t>(n);
}

int MemorySeek(void *cookie, off64_t *offset, int whence) {
  auto *m = static_cast<MemoryFile *>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(m->pos)
                                      : static_cast<off64_t>(m->data.size());
  off64_t to = base + *offset;
  if (to < 0) return -1;
  m->pos = static_cast<size_t>(to);
  *offset = to;
  return 0;
}

int MemoryClose(void *cookie) {
  delete static_cast<MemoryFile *>(cookie);
  return 0;
}

FILE *OpenMemory(const char *s, size_t n) {
  auto m = std::make_unique<MemoryFile>();
  m->data.assign(s, n);
  cookie_io_functions_t io{MemoryRead, nullptr, MemorySeek, MemoryClose};
  FILE *f = fopencookie(m.get(), "r", io);
  if (f) m.release();  // now owned by the FILE, freed by MemoryClose
  return f;
}

}  // namespace

gStringInput::gStringInput(const char *s)
    : gFileInput(OpenMemory(s ? s : "", s ? std::strlen(s) : 0)) {}

gStringInput::gStringInput(const gText &s)
    : gFileInput(OpenMemory(s, static_cast<size_t>(s.Length()))) {}

// ============================================================ gNullInput

gInput &gNullInput::operator>>(int &x) {
  x = 0;
  return *this;
}
gInput &gNullInput::operator>>(unsigned int &x) {
  x = 0;
  return *this;
}
gInput &gNullInput::operator>>(long &x) {
  x = 0;
  return *this;
}
gInput &gNullInput::operator>>(char &c) {
  c = '\0';
  return *this;
}
gInput &gNullInput::operator>>(double &x) {
  x = 0.0;
  return *this;
}
gInput &gNullInput::operator>>(float &x) {
  x = 0.0f;
  return *this;
}
gInput &gNullInput::ReadWord(char *buf, size_t size) {
  if (buf && size > 0) buf[0] = '\0';
  return *this;
}
bool gNullInput::GetChar(char &) { return false; }
void gNullInput::UngetChar(char) {}
bool gNullInput::AtEnd() const { return true; }
void gNullInput::Seek(long) {}
long gNullInput::Position() const { return 0; }
void gNullInput::SetPosition(long) {}

// ============================================================ gStdInput

namespace {
constinit gOutputFlush outputFlush = nullptr;
}  // namespace

gOutputFlush gSetOutputFlush(gOutputFlush flush) {
  gOutputFlush previous = outputFlush;
  outputFlush = flush;
  return previous;
}

void gFlushOutput() {
  if (outputFlush) outputFlush();
}

// A read of the process's standard input first lets out what is held for
// its output, so that a prompt is seen before the program waits.

gInput *gStdInput::SetTarget(gInput *target) {
  gInput *previous = target_;
  target_ = target == this ? nullptr : target;
  return previous;
}

gInput &gStdInput::operator>>(int &x) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> x; else gFileInput::operator>>(x);
  return *this;
}
gInput &gStdInput::operator>>(unsigned int &x) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> x; else gFileInput::operator>>(x);
  return *this;
}
gInput &gStdInput::operator>>(long &x) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> x; else gFileInput::operator>>(x);
  return *this;
}
gInput &gStdInput::operator>>(char &c) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> c; else gFileInput::operator>>(c);
  return *this;
}
gInput &gStdInput::operator>>(double &x) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> x; else gFileInput::operator>>(x);
  return *this;
}
gInput &gStdInput::operator>>(float &x) {
  if (!target_) gFlushOutput();
  if (target_) *target_ >> x; else gFileInput::operator>>(x);
  return *this;
}
gInput &gStdInput::ReadWord(char *buf, size_t size) {
  if (!target_) gFlushOutput();
  if (target_) target_->ReadWord(buf, size); else gFileInput::ReadWord(buf, size);
  return *this;
}
size_t gStdInput::ReadChars(char *buf, size_t n) {
  if (!target_) gFlushOutput();
  return target_ ? target_->ReadChars(buf, n) : gFileInput::ReadChars(buf, n);
}

bool gStdInput::GetChar(char &c) {
  if (!target_) gFlushOutput();
  return target_ ? target_->GetChar(c) : gFileInput::GetChar(c);
}
void gStdInput::UngetChar(char c) {
  if (target_) target_->UngetChar(c); else gFileInput::UngetChar(c);
}
bool gStdInput::AtEnd() const {
  return target_ ? target_->AtEnd() : gFileInput::AtEnd();
}
void gStdInput::Seek(long pos) {
  if (target_) target_->Seek(pos); else gFileInput::Seek(pos);
}
long gStdInput::Position() const {
  return target_ ? target_->Position() : gFileInput::Position();
}
void gStdInput::SetPosition(long pos) {
  if (target_) target_->SetPosition(pos); else gFileInput::SetPosition(pos);
}

// ============================================================ gFormatOutput

gOutput &gFormatOutput::operator<<(int x) {
  Print("%*d", width_, x);
  return *this;
}

gOutput &gFormatOutput::operator<<(unsigned int x) {
  // Printed as the signed int of the same bits.
  Print("%*d", width_, static_cast<int>(x));
  return *this;
}

gOutput &gFormatOutput::operator<<(bool x) {
  Print("%c", x ? 'T' : 'F');
  return *this;
}

gOutput &gFormatOutput::operator<<(long x) {
  Print("%*ld", width_, x);
  return *this;
}

gOutput &gFormatOutput::operator<<(char c) {
  Print("%c", c);
  return *this;
}

gOutput &gFormatOutput::operator<<(double x) {
  CLocaleScope scope;
  if (mode_ == 'f')
    Print("%*.*f", width_, precision_, x);
  else
    Print("%*.*e", width_, precision_, x);
  return *this;
}

gOutput &gFormatOutput::operator<<(float x) {
  return *this << static_cast<double>(x);
}

gOutput &gFormatOutput::operator<<(const char *s) {
  if (s) Print("%s", s);
  return *this;
}

gOutput &gFormatOutput::operator<<(const void *p) {
  Print("%p", p);
  return *this;
}

gOutput &gFormatOutput::SetWidth(int w) {
  width_ = w;
  return *this;
}

gOutput &gFormatOutput::SetPrecision(int p) {
  precision_ = p;
  return *this;
}

gOutput &gFormatOutput::SetExponentMode() {
  mode_ = 'e';
  return *this;
}

gOutput &gFormatOutput::SetFixedMode() {
  mode_ = 'f';
  return *this;
}

// ============================================================ gFileOutput

gFileOutput::gFileOutput(const char *path, bool append, bool close)
    : f_(path ? std::fopen(path, append ? "a" : "w") : nullptr),
      path_(path),
      close_(close) {
  if (!f_) throw OpenFailed();
}

gFileOutput::~gFileOutput() {
  if (f_) std::fclose(f_);
}

void gFileOutput::Print(const char *format, ...) {
  if (!f_) {
    f_ = std::fopen(path_, "a");
    if (!f_) throw OpenFailed();
  }
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(f_, format, args);
  va_end(args);
  if (n < 0) throw WriteFailed();
  if (close_) {
    // Closing flushes, so this is where a full disk shows.
    int r = std::fclose(f_);
    f_ = nullptr;
    if (r != 0) throw WriteFailed();
  }
}

// ============================================================ gStringOutput

void gStringOutput::Print(const char *format, ...) {
  // Most values fit the stack buffer; a wide field is printed again into
  // the text's own storage.
  char small[128];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    buf_.append(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    size_t old = buf_.size();
    buf_.resize(old + static_cast<size_t>(n));
    std::vsnprintf(buf_.data() + old, static_cast<size_t>(n) + 1, format,
                   again);
  }
  va_end(again);
  // vsnprintf fails only on an invalid conversion, which our fixed
  // formats never make; there is no device to fail.
}

// ============================================================ gNullOutput

gOutput &gNullOutput::operator<<(int) { return *this; }
gOutput &gNullOutput::operator<<(unsigned int) { return *this; }
gOutput &gNullOutput::operator<<(bool) { return *this; }
gOutput &gNullOutput::operator<<(long) { return *this; }
gOutput &gNullOutput::operator<<(char) { return *this; }
gOutput &gNullOutput::operator<<(double) { return *this; }
gOutput &gNullOutput::operator<<(float) { return *this; }
gOutput &gNullOutput::operator<<(const char *) { return *this; }
gOutput &gNullOutput::operator<<(const void *) { return *this; }
int gNullOutput::Width() const { return 0; }
gOutput &gNullOutput::SetWidth(int) { return *this; }
int gNullOutput::Precision() const { return 6; }
gOutput &gNullOutput::SetPrecision(int) { return *this; }
gOutput &gNullOutput::SetExponentMode() { return *this; }
gOutput &gNullOutput::SetFixedMode() { return *this; }
char gNullOutput::FloatMode() const { return 'f'; }

// ============================================================ gStdOutput

namespace {

// The process's standard output or error stream, formatted as a file.
// The FILE is looked up at each write, since stdout and stderr are not
// constants. A failed write is not reported: there is nowhere left to
// report it.
class ProcessOutput final : public gFormatOutput {
 public:
  constexpr explicit ProcessOutput(gStdOutput::Channel channel)
      : channel_(channel) {}

 protected:
  void Print(const char *format, ...) override {
    va_list args;
    va_start(args, format);
    std::vfprintf(channel_ == gStdOutput::Out ? stdout : stderr, format,
                  args);
    va_end(args);
  }

 private:
  gStdOutput::Channel channel_;
};

constinit NeverDestroyed<ProcessOutput> processOut(gStdOutput::Out);
constinit NeverDestroyed<ProcessOutput> processErr(gStdOutput::Err);

}  // namespace

gOutput &gStdOutput::Current() const {
  if (target_) return *target_;
  return channel_ == Out ? static_cast<gOutput &>(processOut.value)
                         : static_cast<gOutput &>(processErr.value);
}

gOutput *gStdOutput::SetTarget(gOutput *target) {
  gOutput *previous = target_;
  target_ = target == this ? nullptr : target;
  return previous;
}

gOutput &gStdOutput::operator<<(int x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(unsigned int x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(bool x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(long x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(char c) {
  Current() << c;
  return *this;
}
gOutput &gStdOutput::operator<<(double x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(float x) {
  Current() << x;
  return *this;
}
gOutput &gStdOutput::operator<<(const char *s) {
  Current() << s;
  return *this;
}
gOutput &gStdOutput::operator<<(const void *p) {
  Current() << p;
  return *this;
}
int gStdOutput::Width() const { return Current().Width(); }
gOutput &gStdOutput::SetWidth(int w) {
  Current().SetWidth(w);
  return *this;
}
int gStdOutput::Precision() const { return Current().Precision(); }
gOutput &gStdOutput::SetPrecision(int p) {
  Current().SetPrecision(p);
  return *this;
}
gOutput &gStdOutput::SetExponentMode() {
  Current().SetExponentMode();
  return *this;
}
gOutput &gStdOutput::SetFixedMode() {
  Current().SetFixedMode();
  return *this;
}
char gStdOutput::FloatMode() const { return Current().FloatMode(); }

// ============================================================ gRedirect

gRedirect::gRedirect(gStdOutput &stream, gOutput &target)
    : out_(&stream), previousOut_(stream.SetTarget(&target)) {}

gRedirect::gRedirect(gStdInput &stream, gInput &source)
    : in_(&stream), previousIn_(stream.SetTarget(&source)) {}

gRedirect::~gRedirect() {
  if (out_) out_->SetTarget(previousOut_);
  if (in_) in_->SetTarget(previousIn_);
}

// ============================================================ globals

namespace {
constinit NeverDestroyed<gStdOutput> stdOut(gStdOutput::Out);
constinit NeverDestroyed<gStdOutput> stdErr(gStdOutput::Err);
constinit NeverDestroyed<gStdInput> stdIn;
constinit NeverDestroyed<gNullInput> nullIn;
constinit NeverDestroyed<gNullOutput> nullOut;
}  // namespace

constinit gStdOutput &gout = stdOut.value;
constinit gStdOutput &gerr = stdErr.value;
constinit gStdInput &gin = stdIn.value;
constinit gNullInput &gNullIn = nullIn.value;
constinit gNullOutput &gNullOut = nullOut.value;
