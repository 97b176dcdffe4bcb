#ifndef FOUNDATION_GSTREAM_H
#define FOUNDATION_GSTREAM_H

// The stream family: all reading goes through a gInput &, all writing
// through a gOutput &.
//
//  gInput   -- gFileInput (a C FILE) -- gStringInput (a text in memory)
//                                    -- gStdInput (gin: stdin, replaceable)
//           -- gNullInput (reads zeros)
//  gOutput  -- gFormatOutput (width, precision, real format; printf)
//                 -- gFileOutput, gStringOutput
//           -- gStdOutput (gout, gerr: forward to a replaceable target)
//           -- gNullOutput (discards)
//
// Numbers are read and written in the "C" locale whatever the process
// locale is, so a file written anywhere reads back anywhere.
//
// The globals gout, gerr, gin, gNullIn and gNullOut are constant-initialised
// and never destroyed, so they can be used from any static constructor or
// destructor of any file.

#include <cstddef>
#include <cstdio>
#include <string>

#include "foundation/gtext.h"

class gInput {
 public:
  constexpr gInput() = default;
  gInput(const gInput &) = delete;
  gInput &operator=(const gInput &) = delete;
  virtual ~gInput();

  virtual gInput &operator>>(int &x) = 0;
  virtual gInput &operator>>(unsigned int &x) = 0;
  virtual gInput &operator>>(long &x) = 0;
  virtual gInput &operator>>(char &c) = 0;
  virtual gInput &operator>>(double &x) = 0;
  virtual gInput &operator>>(float &x) = 0;
  // Reads one word delimited by white space into buf, storing at most
  // size - 1 characters and a NUL; the rest of a longer word is read and
  // dropped. Nothing is stored when buf is null or size is 0.
  virtual gInput &ReadWord(char *buf, size_t size) = 0;
  // Reads one character into c; false when the read hit the end of input.
  virtual bool GetChar(char &c) = 0;
  // Makes the next read return c.
  virtual void UngetChar(char c) = 0;
  // Reads up to n characters into buf, as n calls of GetChar would, and
  // returns how many it read (fewer only at the end of input).
  virtual size_t ReadChars(char *buf, size_t n);
  // True once a read has hit the end of input (not before).
  virtual bool AtEnd() const = 0;
  virtual void Seek(long pos) = 0;
  virtual long Position() const = 0;
  virtual void SetPosition(long pos) = 0;
};

class gOutput {
 public:
  constexpr gOutput() = default;
  gOutput(const gOutput &) = delete;
  gOutput &operator=(const gOutput &) = delete;
  virtual ~gOutput();

  virtual gOutput &operator<<(int x) = 0;
  virtual gOutput &operator<<(unsigned int x) = 0;
  virtual gOutput &operator<<(bool x) = 0;
  virtual gOutput &operator<<(long x) = 0;
  virtual gOutput &operator<<(char c) = 0;
  virtual gOutput &operator<<(double x) = 0;
  virtual gOutput &operator<<(float x) = 0;
  virtual gOutput &operator<<(const char *s) = 0;
  virtual gOutput &operator<<(const void *p) = 0;

  // Format state: minimum field width of integers and reals, digits after
  // the point of reals, and the real format ('f' fixed, 'e' exponent).
  virtual int Width() const = 0;
  virtual gOutput &SetWidth(int w) = 0;
  virtual int Precision() const = 0;
  virtual gOutput &SetPrecision(int p) = 0;
  virtual gOutput &SetExponentMode() = 0;
  virtual gOutput &SetFixedMode() = 0;
  virtual char FloatMode() const = 0;
};

// ---------------------------------------------------------------- input

class gFileInput : public gInput {
 public:
  class OpenFailed : public gException {
   public:
    ~OpenFailed() override;
    gText Message() const override;  // "Open failed in gFileInput"
  };
  class ReadFailed : public gException {
   public:
    ~ReadFailed() override;
    gText Message() const override;  // "Read failed in gFileInput"
  };

  // Opens path for reading; throws OpenFailed when it cannot, or when path
  // names a directory.
  explicit gFileInput(const char *path);
  // Takes over an open handle (closed by the destructor); a null handle
  // throws OpenFailed.
  explicit gFileInput(FILE *f);
  ~gFileInput() override;

  // The number scans skip leading white space and throw ReadFailed unless
  // exactly one item is converted. An int outside the int range, or an
  // unsigned outside INT_MIN..UINT_MAX (negatives wrap), is a failed read.
  gInput &operator>>(int &x) override;
  gInput &operator>>(unsigned int &x) override;
  gInput &operator>>(long &x) override;
  // At the end of input c receives EOF converted to char.
  gInput &operator>>(char &c) override;
  gInput &operator>>(double &x) override;
  gInput &operator>>(float &x) override;
  // Throws ReadFailed when no word is left.
  gInput &ReadWord(char *buf, size_t size) override;
  bool GetChar(char &c) override;
  // Pushing back the EOF value at the end of input does nothing.
  void UngetChar(char c) override;
  size_t ReadChars(char *buf, size_t n) override;
  // True once a read has hit the end of the file, or failed: either way no
  // more input can come.
  bool AtEnd() const override;
  void Seek(long pos) override;
  long Position() const override;
  void SetPosition(long pos) override;

 protected:
  // The process's standard input, fetched at each use (stdin is not a
  // constant) and never closed.
  struct StdinTag {};
  constexpr explicit gFileInput(StdinTag) : f_(nullptr) {}

 private:
  FILE *File() const { return f_ ? f_ : stdin; }

  FILE *f_;
};

// A gFileInput over a copy of a text held in memory: the same scans,
// positions (byte offsets), end-of-input and push-back behaviour as a file.
class gStringInput : public gFileInput {
 public:
  explicit gStringInput(const char *s);
  explicit gStringInput(const gText &s);
};

class gNullInput : public gInput {
 public:
  constexpr gNullInput() = default;
  // Every read stores zero (0, 0.0, NUL, the empty word).
  gInput &operator>>(int &x) override;
  gInput &operator>>(unsigned int &x) override;
  gInput &operator>>(long &x) override;
  gInput &operator>>(char &c) override;
  gInput &operator>>(double &x) override;
  gInput &operator>>(float &x) override;
  gInput &ReadWord(char *buf, size_t size) override;
  bool GetChar(char &c) override;  // false; c unchanged
  void UngetChar(char c) override;
  bool AtEnd() const override;     // true
  void Seek(long pos) override;
  long Position() const override;  // 0
  void SetPosition(long pos) override;
};

// gin: the standard input, a gFileInput over stdin. A target set with
// SetTarget (or a gRedirect) takes its place until removed.
class gStdInput final : public gFileInput {
 public:
  constexpr gStdInput() : gFileInput(StdinTag{}) {}

  // Reads come from target from now on (null: stdin again). Returns the
  // previous target. Setting the stream itself as its target means stdin.
  gInput *SetTarget(gInput *target);
  gInput *Target() const { return target_; }

  gInput &operator>>(int &x) override;
  gInput &operator>>(unsigned int &x) override;
  gInput &operator>>(long &x) override;
  gInput &operator>>(char &c) override;
  gInput &operator>>(double &x) override;
  gInput &operator>>(float &x) override;
  gInput &ReadWord(char *buf, size_t size) override;
  bool GetChar(char &c) override;
  void UngetChar(char c) override;
  size_t ReadChars(char *buf, size_t n) override;
  bool AtEnd() const override;
  void Seek(long pos) override;
  long Position() const override;
  void SetPosition(long pos) override;

 private:
  gInput *target_ = nullptr;
};

// ---------------------------------------------------------------- output

// The format state and the printf formats shared by the streams that
// format numbers. Defaults: width 0, precision 6, real format 'f'.
//   int, unsigned   "%*d" with the width (an unsigned prints as signed)
//   long            "%*ld" with the width
//   bool            "%c" of 'T' or 'F'; char "%c"; text "%s" (no width)
//   double, float   "%*.*f" or, in exponent mode, "%*.*e"
//   pointer         "%p"
class gFormatOutput : public gOutput {
 public:
  gOutput &operator<<(int x) override;
  gOutput &operator<<(unsigned int x) override;
  gOutput &operator<<(bool x) override;
  gOutput &operator<<(long x) override;
  gOutput &operator<<(char c) override;
  gOutput &operator<<(double x) override;
  gOutput &operator<<(float x) override;
  // A null pointer writes nothing.
  gOutput &operator<<(const char *s) override;
  gOutput &operator<<(const void *p) override;

  int Width() const override { return width_; }
  gOutput &SetWidth(int w) override;
  int Precision() const override { return precision_; }
  gOutput &SetPrecision(int p) override;
  gOutput &SetExponentMode() override;
  gOutput &SetFixedMode() override;
  char FloatMode() const override { return mode_; }

 protected:
  constexpr gFormatOutput() = default;
  // Writes one value with the C library's printf rules; a failed write
  // throws the stream's own error.
  virtual void Print(const char *format, ...)
      __attribute__((format(printf, 2, 3))) = 0;

 private:
  int width_ = 0;
  int precision_ = 6;
  char mode_ = 'f';
};

class gFileOutput : public gFormatOutput {
 public:
  class OpenFailed : public gException {
   public:
    ~OpenFailed() override;
    gText Message() const override;  // "Open failed in gFileOutput"
  };
  class WriteFailed : public gException {
   public:
    ~WriteFailed() override;
    gText Message() const override;  // "Write failed in gFileOutput"
  };

  // Opens path with mode "a" when append is set, else "w" (which creates or
  // empties the file); throws OpenFailed when it cannot. With close set the
  // file is open only during each write: closed after it, reopened for
  // appending before the next.
  gFileOutput(const char *path, bool append, bool close);
  ~gFileOutput() override;

  const gText &Path() const { return path_; }
  bool IsOpen() const { return f_ != nullptr; }

 protected:
  void Print(const char *format, ...) override;

 private:
  FILE *f_;
  gText path_;
  bool close_;
};

// Collects what is written, formatted exactly as a gFileOutput would.
class gStringOutput : public gFormatOutput {
 public:
  gStringOutput() = default;
  // Everything written since construction or the last Clear.
  gText Text() const { return gText(buf_.c_str()); }
  // Drops the collected text; the format state stays.
  void Clear() { buf_.clear(); }

 protected:
  void Print(const char *format, ...) override;

 private:
  std::string buf_;
};

class gNullOutput : public gOutput {
 public:
  constexpr gNullOutput() = default;
  gOutput &operator<<(int x) override;
  gOutput &operator<<(unsigned int x) override;
  gOutput &operator<<(bool x) override;
  gOutput &operator<<(long x) override;
  gOutput &operator<<(char c) override;
  gOutput &operator<<(double x) override;
  gOutput &operator<<(float x) override;
  gOutput &operator<<(const char *s) override;
  gOutput &operator<<(const void *p) override;
  int Width() const override;      // 0
  gOutput &SetWidth(int w) override;
  int Precision() const override;  // 6
  gOutput &SetPrecision(int p) override;
  gOutput &SetExponentMode() override;
  gOutput &SetFixedMode() override;
  char FloatMode() const override;  // 'f'
};

// gout and gerr: everything, writes and format state alike, goes to the
// current target; with no target set, to the process's standard output or
// error stream, formatted as a gFileOutput would.
class gStdOutput final : public gOutput {
 public:
  enum Channel { Out, Err };
  constexpr explicit gStdOutput(Channel channel) : channel_(channel) {}

  // Output goes to target from now on (null: the process stream again).
  // Returns the previous target. Setting the stream itself means null.
  gOutput *SetTarget(gOutput *target);
  gOutput *Target() const { return target_; }

  gOutput &operator<<(int x) override;
  gOutput &operator<<(unsigned int x) override;
  gOutput &operator<<(bool x) override;
  gOutput &operator<<(long x) override;
  gOutput &operator<<(char c) override;
  gOutput &operator<<(double x) override;
  gOutput &operator<<(float x) override;
  gOutput &operator<<(const char *s) override;
  gOutput &operator<<(const void *p) override;
  int Width() const override;
  gOutput &SetWidth(int w) override;
  int Precision() const override;
  gOutput &SetPrecision(int p) override;
  gOutput &SetExponentMode() override;
  gOutput &SetFixedMode() override;
  char FloatMode() const override;

 private:
  gOutput &Current() const;

  Channel channel_;
  gOutput *target_ = nullptr;
};

// Scoped replacement of a global stream: gRedirect r(gout, capture) sends
// everything written to gout into capture until r is destroyed, when the
// previous target comes back. Redirections nest.
class gRedirect {
 public:
  gRedirect(gStdOutput &stream, gOutput &target);
  gRedirect(gStdInput &stream, gInput &source);
  gRedirect(const gRedirect &) = delete;
  gRedirect &operator=(const gRedirect &) = delete;
  ~gRedirect();

 private:
  gStdOutput *out_ = nullptr;
  gOutput *previousOut_ = nullptr;
  gStdInput *in_ = nullptr;
  gInput *previousIn_ = nullptr;
};

extern gStdOutput &gout;
extern gStdOutput &gerr;
extern gStdInput &gin;
extern gNullInput &gNullIn;
extern gNullOutput &gNullOut;

#endif  // FOUNDATION_GSTREAM_H
