/*
 * Drives CWinEditView and gWinOutput without a real window. Text written to the view lands in a
 * StringBuffer at the view's mark, while key presses, pastes and context menu clicks fill a queue
 * that GetKey empties, pumping the host when it runs dry. gWinOutput formats values and sends them
 * to the sink of the host installed at that moment, so a host must be in place first; the fixture
 * sees to that.
 */
#include "console/editview.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "console/consoletest.h"
#include "console/winoutput.h"

namespace {

struct ViewFixture : public ::testing::Test {
  StringBuffer buffer;
  CWinEditView view{buffer};
  FakeHost host{&view};
  // Declared last, so that buffer, view and host exist before the host is installed, and the
  // previous host is back before they are destroyed.
  HostScope scope{&host};

  std::string Keys() {
    std::string keys;
    // With queue and chunks both empty, GetKey would end in HostExit, so the loop stops before
    // that. The catch is for remaining chunks that yield no key, such as an empty one.
    while (!view.Queue().empty() || !host.chunks.empty()) {
      try {
        keys += view.GetKey();
      } catch (const HostExit &) {
        break;
      }
    }
    return keys;
  }
};

using View = ViewFixture;

TEST_F(View, TrimsFromTheFront) {
  std::string first(9500, 'a');
  first[999] = 'b';
  first[1000] = 'c';
  view.Write(first.c_str());
  EXPECT_EQ(view.Mark(), 9500);
  view.Write(std::string(600, 'z').c_str());
  // 9500 + 600 = 10100 is too long, so 1000 characters go from the front and the c at index 1000
  // becomes the first. The mark moves along, from 9500 to 8500, then to 9100.
  EXPECT_EQ(buffer.Length(), 9100);
  EXPECT_EQ(view.Mark(), 9100);
  EXPECT_EQ(buffer.text[0], 'c');
  EXPECT_EQ(buffer.text.substr(8500), std::string(600, 'z'));
}

TEST_F(View, TrimsAtLeastTheTextsLength) {
  view.Write(std::string(5000, 'a').c_str());
  view.Write(std::string(12000, 'b').c_str());
  // The buffer was emptied first; the long text itself is written whole.
  EXPECT_EQ(buffer.text, std::string(12000, 'b'));
  EXPECT_EQ(view.Mark(), 12000);
}

TEST_F(View, ControlCharacters) {
  view.Write("abc\bX");
  EXPECT_EQ(buffer.text, "abX");
  // '\r' erases back to the line's start, so "line two" vanishes and the mark stops at 4, just
  // after the '\n'.
  view.Write("\nline two\r");
  EXPECT_EQ(buffer.text, "abX\n");
  EXPECT_EQ(view.Mark(), 4);
  view.Write("new\a!");
  EXPECT_EQ(buffer.text, "abX\nnew!");
}

TEST_F(View, BackspaceOverwritesAndLineFeedGoesToTheEnd) {
  view.Write("12345");
  view.Write("\b\b\bab");
  EXPECT_EQ(buffer.text, "12ab5");
  EXPECT_EQ(view.Mark(), 4);
  // The line feed goes to the text's end, not to the mark at 4, so it does not split off the 5.
  view.Write("\n");
  EXPECT_EQ(buffer.text, "12ab5\n");
  EXPECT_EQ(view.Mark(), 6);
}

TEST_F(View, BackspaceAtStartStaysAtZero) {
  view.Write("\b\bA");
  EXPECT_EQ(buffer.text, "A");
  EXPECT_EQ(view.Mark(), 1);
}

TEST_F(View, MarkFollowsAShorterReplacedText) {
  view.Write("a long first text");
  // The view is not told, so its mark is still 17, beyond the 5 characters now there. The next
  // Write must pull it back to the end.
  buffer.text = "short";  // File Open replaced the text
  view.Write("!");
  EXPECT_EQ(buffer.text, "short!");
  EXPECT_EQ(view.Mark(), 6);
}

TEST_F(View, KeysQueuedAndReadInOrder) {
  view.OnKeyDown(CWinEditView::KeyRight, 5, 0);  // one sequence, whatever the repeat
  view.OnKeyDown(CWinEditView::KeyLeft, 1, 0);
  view.OnKeyDown(CWinEditView::KeyUp, 1, 0);
  view.OnKeyDown(CWinEditView::KeyDown, 1, 0);
  view.OnKeyDown(CWinEditView::KeyDelete, 1, 0);
  view.OnKeyDown(0x24, 1, 0);  // Home: nothing
  // Unlike the arrows, a character is queued once per repeat.
  view.OnChar('x', 3, 0);
  EXPECT_EQ(Keys(), "\033[C\033[D\033[A\033[B\033[3~xxx");
}

TEST_F(View, PasteDropsLineFeeds) {
  view.OnEditPaste("1+1\r\n2+2\r\n");
  view.OnEditPaste(nullptr);
  EXPECT_EQ(Keys(), "1+1\r2+2\r");
  EXPECT_TRUE(buffer.text.empty());  // never typed into the buffer
}

TEST_F(View, PasteTypesEveryLineEndAsEnter) {
  // The clipboard of a Linux desktop holds LF line ends, other programs CR
  // LF or CR: each line is typed as a line of its own.
  const struct {
    const char *pasted, *queued;
  } cases[] = {{"2+3\n4*5", "2+3\r4*5"},
               {"2+3\n4*5\n", "2+3\r4*5\r"},
               {"a\r\nb\rc\n", "a\rb\rc\r"},
               {"\n\n", "\r\r"},
               {"x\r\r\ny", "x\r\ry"},
               {"", ""}};
  // Keys empties the queue after each row, so rows do not mix. In "x\r\r\ny" the first CR stands
  // alone and the second pairs with the LF, which makes two Enters.
  for (const auto &c : cases) {
    view.OnEditPaste(c.pasted);
    EXPECT_EQ(Keys(), c.queued) << c.pasted;
  }
}

TEST_F(View, ContextMenuRetypesLinesAsPasteDoes) {
  view.Write("1+2\n3*4\n");
  buffer.SetSelection(0, 8);
  view.OnContextMenu();
  EXPECT_EQ(Keys(), "1+2\r3*4\r");
}

TEST_F(View, MarkAtEndKeepsAShownText) {
  const struct {
    const char *shown, *after;
  } cases[] = {{"one line", "one line\nX"},
               {"first\nsecond\n", "first\nsecond\nX"},
               {"", "X"}};
  for (const auto &c : cases) {
    CWinEditView fresh(buffer);
    buffer.text = c.shown;
    // A shown text without a final line end gets one, so that X starts its own line; an empty or
    // ended text gets none.
    fresh.MarkAtEnd();
    fresh.Write("X");
    EXPECT_EQ(buffer.text, c.after);
  }
}

TEST_F(View, ContextMenuRetypesTheSelection) {
  view.OnContextMenu();  // nothing selected, nothing remembered
  EXPECT_EQ(view.Queue(), "");
  view.Write("Plus[1,2]\nrest");
  buffer.SetSelection(0, 9);
  view.OnContextMenu();
  buffer.SetSelection(3, 3);
  view.OnContextMenu();  // nothing selected: the last selection again
  EXPECT_EQ(Keys(), "Plus[1,2]Plus[1,2]");
}

TEST_F(View, GetKeyPumpsAndEndsTheWaitCursor) {
  // The empty chunk brings no key, so GetKey has to pump a second time before it gets the a.
  host.chunks = {"", "a\nb"};
  host.BeginWaitCursor();
  EXPECT_EQ(view.GetKey(), 'a');
  EXPECT_FALSE(host.busy);
  EXPECT_EQ(host.pumps, 2);
  EXPECT_EQ(view.GetKey(), 'b');
  // A quit request while waiting ends the process.
  try {
    view.GetKey();
    FAIL() << "no exit";
  } catch (const HostExit &e) {
    EXPECT_EQ(e.status, 0);
  }
}

// ---------------------------------------------------------------- gWinOutput

struct WinOutput : public ViewFixture {
  gWinOutput out;
};

TEST_F(WinOutput, FormatsAsTheFileStreams) {
  out << 2.5;
  out << ' ';
  out.SetExponentMode();
  out << 2.5 << ' ';
  out.SetFixedMode();
  out.SetWidth(12).SetPrecision(2);
  // The width pads the number, 8 blanks before 2.50 to fill 12, but not the single ' '. It stays
  // set, hence the reset below.
  out << 2.5 << ' ';
  out.SetWidth(0);
  out << true << false << ' ' << 4294967295u << ' ' << LONG_MAX << ' ' << 'c' << 7;
  EXPECT_EQ(buffer.text, "2.500000 2.500000e+00         2.50 TF -1 9223372036854775807 c7");
  EXPECT_EQ(out.Width(), 0);
  EXPECT_EQ(out.Precision(), 2);
  EXPECT_EQ(out.FloatMode(), 'f');
}

TEST_F(WinOutput, LongTextWrittenWhole) {
  std::string text(5000, 'q');
  out << text.c_str();
  out.SetWidth(400);
  out << 1;
  EXPECT_EQ(buffer.text, text + std::string(399, ' ') + "1");
}

TEST_F(WinOutput, DroppedWithoutAView) {
  // Its View returns null, and the second block has no host at all. Either way the text is
  // dropped, and leaving the block brings the fixture's host back.
  FakeHost viewless;
  {
    HostScope none(&viewless);
    out << "lost";
  }
  {
    HostScope none(nullptr);
    out << "lost";
  }
  out << "kept";
  EXPECT_EQ(buffer.text, "kept");
}

TEST_F(WinOutput, StreamsInstalledIntoGoutAndGerr) {
  struct Channels : gConsoleSink {
    std::string text[2];
    void Write(gConsoleChannel ch, const char *s, size_t n) override {
      text[ch == gConsoleChannel::Error].append(s, n);
    }
  } channels;
  FakeHost sinkHost(nullptr, &channels);
  HostScope use(&sinkHost);
  {
    // While this object lives, gout and gerr write to the host's sink, and settings made on gout
    // reach its Output.
    gConsoleStreams streams;
    gout << "out " << 1;
    gerr << "err";
    gout.SetPrecision(2);
    EXPECT_EQ(streams.Output().Precision(), 2);
  }
  gStringOutput captured;
  {
    gRedirect capture(gout, captured);
    gout << "after";
  }
  EXPECT_EQ(channels.text[0], "out 1");
  EXPECT_EQ(channels.text[1], "err");
  EXPECT_EQ(std::string(captured.Text()), "after");
}

TEST(WinOutputMessage, WriteFailedText) {
  EXPECT_EQ(std::string(gWinOutput::WriteFailed().Message()), "Write failed in gWinOutput");
}

}  // namespace
