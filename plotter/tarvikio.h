#ifndef PLOTTER_TARVIKIO_H
#define PLOTTER_TARVIKIO_H

// The plotter's own streams over C library files.
//
// PlotFileInput: a file opened for reading and a valid flag. The flag is
// true after a successful open, and afterwards true exactly when the last
// read converted its value. Numbers are read as scanf's "%d", "%ld" and
// "%lf" read them (leading white space skipped, the longest number taken),
// but in the C locale whatever the process's locale, and a value that does
// not fit the target type is a failed read instead of undefined behaviour.
// Text reads are bounded by the caller's buffer.
//
// PlotFileOutput: a file opened for writing and a valid flag, true after a
// successful open and afterwards true exactly when the last write succeeded
// (except for operator<<(int), which leaves it alone). Doubles are written
// "%6.6g", in the C locale.
//
// Every read and write asserts that the file is open; callers check
// IsOpen() (or IsValid() right after construction) first. Destroying a
// stream closes its file.

#include <cstddef>
#include <cstdio>
#include <string>

class PlotFileInput {
 public:
  // Opens path for reading ("r"); a null path opens nothing.
  explicit PlotFileInput(const char *path);
  // Takes over an open file (or none), such as an in-memory one.
  explicit PlotFileInput(std::FILE *file);
  ~PlotFileInput();
  PlotFileInput(const PlotFileInput &) = delete;
  PlotFileInput &operator=(const PlotFileInput &) = delete;

  bool IsOpen() const { return file != nullptr; }

  PlotFileInput &operator>>(int &x);
  PlotFileInput &operator>>(unsigned &x);
  PlotFileInput &operator>>(long &x);
  PlotFileInput &operator>>(char &x);
  PlotFileInput &operator>>(double &x);
  PlotFileInput &operator>>(float &x);
  // "%s" into buf of size bytes (size >= 2): skips white space, then takes
  // at most size - 1 characters of the next word; the rest of a longer word
  // stays in the stream. Valid when at least one character was taken.
  PlotFileInput &ReadText(char *buf, std::size_t size);
  // Reads a whole word, keeping at most max characters of it in word.
  // Returns whether the word fitted; valid when a word was found.
  bool ReadWord(std::string &word, std::size_t max);

  // The next character; returns whether the end-of-file indicator is still
  // clear (c is then the character).
  bool GetChar(char &c);
  void UngetChar(char c);
  bool AtEnd() const;
  // Positions at the given byte offset from the start; clears end of file.
  void Seek(long offset);
  bool IsValid() const { return valid; }
  // Sets the valid flag, for searches built on GetChar (FindKeyword).
  void MarkValid(bool v) { valid = v; }

 private:
  // Skips white space; returns the first other character, or EOF.
  int SkipSpace();
  // Reads the text of a number (sign, digits and, for reals, a fraction
  // and an exponent, or inf/nan) into buf; false when there is none.
  bool ScanNumber(std::string &buf, bool real);
  bool ReadLong(long &x);
  bool ReadDouble(double &x);

  std::FILE *file;
  bool valid;
};

class PlotFileOutput {
 public:
  // Opens path for writing ("w"); a null path opens nothing.
  explicit PlotFileOutput(const char *path);
  explicit PlotFileOutput(std::FILE *file);
  ~PlotFileOutput();
  PlotFileOutput(const PlotFileOutput &) = delete;
  PlotFileOutput &operator=(const PlotFileOutput &) = delete;

  bool IsOpen() const { return file != nullptr; }

  // "%d"; leaves the valid flag as it was.
  PlotFileOutput &operator<<(int x);
  // "%d"; sets the valid flag.
  PlotFileOutput &WriteInt(int x);
  PlotFileOutput &operator<<(long x);
  PlotFileOutput &operator<<(char x);
  // "%6.6g".
  PlotFileOutput &operator<<(double x);
  // "%f".
  PlotFileOutput &operator<<(float x);
  PlotFileOutput &operator<<(const char *x);
  PlotFileOutput &operator<<(const std::string &x) { return *this << x.c_str(); }
  PlotFileOutput &operator<<(const void *x);
  // Writes an already formatted text (PlotPrintf); sets the valid flag.
  PlotFileOutput &Write(const std::string &text);

  bool IsValid() const { return valid; }
  // Flushes and closes the file; true when everything reached it. Later
  // writes are programming errors.
  bool Close();

 private:
  bool Print(const char *format, ...) __attribute__((format(printf, 2, 3)));

  std::FILE *file;
  bool valid;
};

#endif  // PLOTTER_TARVIKIO_H
