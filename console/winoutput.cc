#include "console/winoutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

gWinOutput::WriteFailed::~WriteFailed() = default;

gText gWinOutput::WriteFailed::Message() const { return "Write failed in gWinOutput"; }

gWinOutput::gWinOutput(gConsoleChannel channel) : channel_(channel) {}

gWinOutput::~gWinOutput() = default;

void gWinOutput::Print(const char *format, ...) {
  // Most values fit the stack buffer; a longer text (a wide field, a long
  // string) is formatted again into storage of its exact size.
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    throw WriteFailed();
  }
  std::string large;
  const char *text = small;
  if (static_cast<size_t>(n) >= sizeof small) {
    large.resize(static_cast<size_t>(n) + 1);
    int m = std::vsnprintf(large.data(), large.size(), format, again);
    if (m < 0) {
      va_end(again);
      throw WriteFailed();
    }
    text = large.data();
  }
  va_end(again);

  gConsoleHost *host = gGetConsoleHost();
  gConsoleSink *view = host ? host->View() : nullptr;
  if (view && n > 0) view->Write(channel_, text, static_cast<size_t>(n));
}

gConsoleStreams::gConsoleStreams() = default;
