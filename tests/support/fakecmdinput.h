#ifndef TESTS_SUPPORT_FAKECMDINPUT_H
#define TESTS_SUPPORT_FAKECMDINPUT_H

// A command-line input over a text, for tests of the preprocessor and of
// whatever reads statements through it. Like the console's line input it
// keeps a stack of continuation levels and a statement-start flag; it also
// records, for each line it starts, whether that line would have received
// the console's statement prefix.

#include <string>
#include <vector>

#include "foundation/gstack.h"
#include "foundation/gstream.h"
#include "language/cmdinput.h"

class FakeCmdInput : public gCmdInput {
 public:
  explicit FakeCmdInput(const std::string &text) : text_(text) {}

  void OpenLevel() override {
    ++levels_;
    ++opened_;
  }
  void CloseLevel() override {
    if (levels_ == 0) throw gStack<int>::StackUnderflow();
    --levels_;
  }
  int Levels() const { return levels_; }
  int Opened() const { return opened_; }
  bool AtStatementStart() const { return levels_ == 0; }
  // For each physical line begun, true when it began at a statement start.
  const std::vector<bool> &Prefixed() const { return prefixed_; }

  bool GetChar(char &c) override {
    if (pos_ >= text_.size()) {
      atEnd_ = true;
      return false;
    }
    if (lineStart_) prefixed_.push_back(AtStatementStart());
    c = text_[pos_++];
    wasLineStart_ = lineStart_;
    lineStart_ = c == '\n' || c == '\r';
    return true;
  }
  void UngetChar(char) override {
    if (pos_ == 0 || atEnd_) return;
    --pos_;
    lineStart_ = wasLineStart_;
    if (lineStart_ && !prefixed_.empty()) prefixed_.pop_back();
  }
  bool AtEnd() const override { return atEnd_; }

  gInput &operator>>(int &x) override { x = 0; return *this; }
  gInput &operator>>(unsigned int &x) override { x = 0; return *this; }
  gInput &operator>>(long &x) override { x = 0; return *this; }
  gInput &operator>>(char &c) override {
    if (!GetChar(c)) c = '\0';
    return *this;
  }
  gInput &operator>>(double &x) override { x = 0; return *this; }
  gInput &operator>>(float &x) override { x = 0; return *this; }
  gInput &ReadWord(char *buf, size_t size) override {
    if (buf && size > 0) buf[0] = '\0';
    return *this;
  }
  void Seek(long) override {}
  long Position() const override { return static_cast<long>(pos_); }
  void SetPosition(long) override {}

 private:
  std::string text_;
  size_t pos_ = 0;
  bool atEnd_ = false;
  bool lineStart_ = true;
  bool wasLineStart_ = true;
  int levels_ = 0;
  int opened_ = 0;
  std::vector<bool> prefixed_;
};

#endif  // TESTS_SUPPORT_FAKECMDINPUT_H
