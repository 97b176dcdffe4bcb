#ifndef TESTS_CONSOLE_CONSOLETEST_H
#define TESTS_CONSOLE_CONSOLETEST_H

// Test doubles of the console's seams: a key source that plays a script, an
// edit buffer over a string, and a host whose events are scripted keys.

#include <stdexcept>
#include <string>
#include <vector>

#include "console/consolehost.h"
#include "console/editview.h"

// Plays its keys in order, then the end key (255) for ever.
class ScriptedKeys : public gKeySource {
 public:
  explicit ScriptedKeys(std::string keys_) : keys(std::move(keys_)) {}
  char GetKey() override {
    if (next < keys.size()) return keys[next++];
    ++readsPastEnd;
    return static_cast<char>(255);
  }
  int ReadsPastEnd() const { return readsPastEnd; }

 private:
  std::string keys;
  size_t next = 0;
  int readsPastEnd = 0;
};

// An edit control over a string of bytes: one byte is one character.
class StringBuffer : public gEditBuffer {
 public:
  int Length() const override { return static_cast<int>(text.size()); }
  void SetSelection(int start, int end) override {
    selStart = Clamp(start);
    selEnd = Clamp(end);
    if (selEnd < selStart) selEnd = selStart;
  }
  void GetSelection(int &start, int &end) const override {
    start = selStart;
    end = selEnd;
  }
  gText Text(int start, int end) const override {
    return gText(text.substr(Clamp(start), Clamp(end) - Clamp(start)).c_str());
  }
  int ReplaceSelection(const char *s, size_t len) override {
    text.replace(selStart, selEnd - selStart, s, len);
    selStart = selEnd = selStart + static_cast<int>(len);
    return static_cast<int>(len);
  }
  void ClearSelection() override {
    text.erase(selStart, selEnd - selStart);
    selEnd = selStart;
  }
  int CaretLineStart() const override {
    size_t nl = selEnd == 0 ? std::string::npos : text.rfind('\n', selEnd - 1);
    return nl == std::string::npos ? 0 : static_cast<int>(nl + 1);
  }
  void ScrollCaret() override { ++scrolls; }

  std::string text;
  int selStart = 0, selEnd = 0;
  int scrolls = 0;

 private:
  int Clamp(int p) const { return p < 0 ? 0 : (p > Length() ? Length() : p); }
};

// Thrown by FakeHost::Exit, so that a test sees the process end.
struct HostExit {
  int status;
};

// A host whose events are the chunks of keys it was given: each Pump
// delivers the next chunk to the view (as typed characters); when none is
// left, Pump reports the request to quit. Its view is the given sink.
class FakeHost : public gConsoleHost {
 public:
  explicit FakeHost(CWinEditView *view_ = nullptr, gConsoleSink *sink_ = nullptr)
      : view(view_), sink(sink_ ? sink_ : view_) {}
  bool Pump() override {
    ++pumps;
    if (chunks.empty() || !view) return false;
    for (char c : chunks.front()) view->OnChar(c, 1, 0);
    chunks.erase(chunks.begin());
    return true;
  }
  void BeginWaitCursor() override { ++waitBegun; busy = true; }
  void EndWaitCursor() override { ++waitEnded; busy = false; }
  gConsoleSink *View() override { return sink; }
  [[noreturn]] void Exit(int status) override { throw HostExit{status}; }

  std::vector<std::string> chunks;
  CWinEditView *view;
  gConsoleSink *sink;
  int pumps = 0, waitBegun = 0, waitEnded = 0;
  bool busy = false;
};

// Installs a host for one test.
class HostScope {
 public:
  explicit HostScope(gConsoleHost *host) : previous(gSetConsoleHost(host)) {}
  ~HostScope() { gSetConsoleHost(previous); }
  HostScope(const HostScope &) = delete;
  HostScope &operator=(const HostScope &) = delete;

 private:
  gConsoleHost *previous;
};

#endif  // TESTS_CONSOLE_CONSOLETEST_H
