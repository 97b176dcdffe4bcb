// The plotter's own base classes: text, blocks, block matrices and streams.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/gblock.h"
#include "plotter/gblockm.h"
#include "plotter/gstring.h"
#include "plotter/tarvikio.h"

namespace {

using plottest::ScratchDir;
using plottest::WriteFile;

// Checks the plotter's containers, string and file streams with small literal values and scratch
// files. BlockOf builds both the starting and the expected blocks, so block tests can compare
// whole blocks with ==. The stream tests write a file and read it back, and they rely on IsValid
// telling the outcome of the latest read. Misuse, such as an index out of range or a read from a
// file that was not opened, is expected to end in a failed assertion, so callers have to check
// first.
PlotBlock<int> BlockOf(std::initializer_list<int> xs) {
  PlotBlock<int> b;
  for (int x : xs) b.Append(x);
  return b;
}

TEST(PlotBase, EdgeCases) {
  ScratchDir dir;
  struct Case {
    const char *what;
    // A plain function pointer is enough because the lambdas capture nothing; the scratch
    // directory is passed in instead.
    bool (*check)(const ScratchDir &);
  };
  const Case cases[] = {
      {"Find on an empty block returns 0",
       [](const ScratchDir &) { return PlotBlock<int>().Find(7) == 0; }},
      {"Remove of the only element leaves an empty block",
       [](const ScratchDir &) {
         PlotBlock<int> b = BlockOf({5});
         // Positions count from 1, and Remove returns the element it took out.
         return b.Remove(1) == 5 && b.Length() == 0;
       }},
      {"{2, 3} != {3, 3}",
       [](const ScratchDir &) { return BlockOf({2, 3}) != BlockOf({3, 3}); }},
      {"valid after writing \"Data:\\n\"",
       [](const ScratchDir &d) {
         PlotFileOutput out((d / "w.out").c_str());
         out << "Data:\n";
         return out.IsValid();
       }},
      {"end of file after a last word without a line break",
       [](const ScratchDir &d) {
         WriteFile(d / "r.out", "first last");
         PlotFileInput in((d / "r.out").c_str());
         char buf[200];
         in.ReadText(buf, sizeof buf);
         const bool first = in.IsValid() && std::string(buf) == "first" && !in.AtEnd();
         in.ReadText(buf, sizeof buf);
         // Reaching the end of the file while reading the last word does not make that read
         // invalid; validity and end of file are separate answers.
         return first && in.IsValid() && std::string(buf) == "last" && in.AtEnd();
       }},
  };
  for (const Case &c : cases) EXPECT_TRUE(c.check(dir)) << c.what;
}

TEST(PlotBaseDeathTest, IndexOutOfRangeFailsItsAssertion) {
  PlotBlock<int> b = BlockOf({1, 2});
  // The statement runs in a child process, so b is unchanged here afterwards. The second argument
  // is a regular expression matched against the error output, which is why the parentheses further
  // down are escaped.
  EXPECT_DEATH(b[3] = 0, "n >= 1 && n <= length.*gblock");
  EXPECT_DEATH(b[0] = 0, "n >= 1 && n <= length");
  PlotBlockMatrix<PlotBlock<double>> m(2);
  EXPECT_DEATH(m[3].Length(), "i<=Height\\(\\)");
  PlotFileInput closed("/nonexistent/dir/file");
  int x = 0;
  EXPECT_FALSE(closed.IsValid());
  EXPECT_DEATH(closed >> x, "file != nullptr");
}

TEST(PlotBlock, InsertRemoveKeepOrderAndCopiesAreDeep) {
  PlotBlock<int> b = BlockOf({1, 3});
  EXPECT_EQ(b.Insert(2, 2), 2);
  EXPECT_EQ(b, BlockOf({1, 2, 3}));
  EXPECT_EQ(b.Append(4), 4);
  EXPECT_EQ(b.Find(3), 3);
  EXPECT_EQ(b.Remove(1), 1);
  EXPECT_EQ(b, BlockOf({2, 3, 4}));
  PlotBlock<int> c = b;
  c[1] = 9;
  EXPECT_EQ(b[1], 2);
  c = c;  // self-assignment changes nothing
  EXPECT_EQ(c, BlockOf({9, 3, 4}));
  PlotBlock<PlotBlock<int>> nested(2);
  nested[2] = BlockOf({7});
  // Copying has to reach the inner blocks too, or the write through copy would show up in nested.
  PlotBlock<PlotBlock<int>> copy = nested;
  copy[2][1] = 8;
  EXPECT_EQ(nested[2][1], 7);
}

TEST(PlotString, CopiesAppendsAndNullTexts) {
  PlotString s(nullptr);
  EXPECT_STREQ(s.CText(), "");
  s = "ab";
  s += 'c';
  s += "de";
  s += static_cast<const char *>(nullptr);
  EXPECT_STREQ(s.CText(), "abcde");
  PlotString t = s;
  t += "f";
  EXPECT_STREQ(s.CText(), "abcde");
  t = static_cast<const char *>(nullptr);
  EXPECT_STREQ(t.CText(), "");
  // The source points into the string's own buffer, so the assignment must not release or
  // overwrite that buffer before the tail has been copied.
  s = s.CText() + 2;  // assignment from its own tail
  EXPECT_STREQ(s.CText(), "cde");
}

TEST(PlotFileInput, NumbersReadLikeScanfInTheCLocale) {
  ScratchDir dir;
  // The reads below depend on each other: every one goes on where the one before stopped, so
  // changing an entry shifts all that follow.
  WriteFile(dir / "n.txt", "  42 -7 +3 1.5e2 -0.25 .5 inf 12abc 99999999999 3 x");
  PlotFileInput in((dir / "n.txt").c_str());
  int i = 0;
  double d = 0;
  long l = 0;
  in >> i;
  EXPECT_TRUE(in.IsValid());
  EXPECT_EQ(i, 42);
  in >> i;
  EXPECT_EQ(i, -7);
  in >> l;
  EXPECT_EQ(l, 3);
  in >> d;
  EXPECT_EQ(d, 150);
  in >> d;
  EXPECT_EQ(d, -0.25);
  in >> d;
  EXPECT_EQ(d, 0.5);
  in >> d;
  EXPECT_TRUE(in.IsValid());
  EXPECT_TRUE(std::isinf(d));
  in >> i;  // "12" of "12abc"
  EXPECT_EQ(i, 12);
  in >> i;  // "abc" is no number
  EXPECT_FALSE(in.IsValid());
  char word[4];
  // The buffer of 4 holds 3 characters and the terminating zero. That "abc" is still there shows
  // that the failed number read did not consume it.
  in.ReadText(word, sizeof word);  // at most 3 characters of "abc"
  EXPECT_STREQ(word, "abc");
  in >> i;  // does not fit an int: a failed read, not a wrapped value
  EXPECT_FALSE(in.IsValid());
  in >> i;
  // The number that was too large has been consumed, unlike "abc", so reading goes on with 3 and
  // the stream is valid again.
  EXPECT_TRUE(in.IsValid());
  EXPECT_EQ(i, 3);
}

TEST(PlotFileOutput, WritesInTheirFormatsAndTheFirstIntSlotLeavesTheFlag) {
  ScratchDir dir;
  {
    // The inner scope destroys the stream before the file is read back, so that no output is still
    // waiting in a buffer.
    PlotFileOutput out((dir / "o.txt").c_str());
    out << 1.0 / 3 << ' ' << 12 << ' ' << 5L << ' ' << 0.5f << ' ' << "t";
    out.WriteInt(-4);
    EXPECT_TRUE(out.IsValid());
  }
  // The float 0.5 comes out with six decimals, and WriteInt adds no separator of its own, hence
  // "t-4".
  EXPECT_EQ(plottest::ReadFile(dir / "o.txt"), "0.333333 12 5 0.500000 t-4");
}

}  // namespace
