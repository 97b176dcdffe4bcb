#ifndef CONSOLE_WINOUTPUT_H
#define CONSOLE_WINOUTPUT_H

// gWinOutput: the output stream into the console. It formats each value
// with the foundation's rules (gFormatOutput: width, decimals and real
// format, an unsigned printed as the signed int of its bits, booleans as T
// and F) and hands the text to the console host's view at once; it keeps no
// text between writes. With no host, or a host without a view yet, the text
// is dropped.
//
// gConsoleStreams makes the two console streams of a process and installs
// them as the targets of gout and gerr for as long as it lives.

#include "console/consolehost.h"
#include "foundation/gstream.h"

class gWinOutput : public gFormatOutput {
 public:
  class WriteFailed : public gException {
   public:
    ~WriteFailed() override;
    gText Message() const override;  // "Write failed in gWinOutput"
  };

  // Width 0, decimals 6, mode 'f'; the text goes to the view's channel.
  explicit gWinOutput(gConsoleChannel channel = gConsoleChannel::Output);
  ~gWinOutput() override;

  gConsoleChannel Channel() const { return channel_; }

 protected:
  // Formats without a length limit; a formatting error throws WriteFailed.
  void Print(const char *format, ...) override;

 private:
  gConsoleChannel channel_;
};

// The standard output and error streams of the console, installed into gout
// and gerr on construction and taken out again on destruction (the previous
// targets come back).
class gConsoleStreams {
 public:
  gConsoleStreams();
  gConsoleStreams(const gConsoleStreams &) = delete;
  gConsoleStreams &operator=(const gConsoleStreams &) = delete;

  gWinOutput &Output() { return output_; }
  gWinOutput &Error() { return error_; }

 private:
  gWinOutput output_{gConsoleChannel::Output};
  gWinOutput error_{gConsoleChannel::Error};
  gRedirect outRedirect_{gout, output_};
  gRedirect errRedirect_{gerr, error_};
};

#endif  // CONSOLE_WINOUTPUT_H
