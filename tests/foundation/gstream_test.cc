/*
 * Checks text output and input over files, memory, null streams and the replaceable global
 * streams. One table of formatting cases runs against a string, a file and a redirected gout, so
 * the three cannot drift apart, and the input tests likewise run on both a file and a string.
 * Tests that touch the disk use a scratch directory. Redirections and file outputs sit in inner
 * blocks where their destructors must run before the result is read, and the process-wide state
 * that some tests change, such as the numeric locale or descriptor 1, is put back before the
 * checks.
 */
#include "foundation/gstream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "support/oracle.h"

namespace {

namespace fs = std::filesystem;

std::string S(const gText &t) { return std::string(static_cast<const char *>(t)); }

// A fresh scratch directory per test, removed afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running with an empty directory path, which
  // would put its files elsewhere.
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()); }

  std::string Path(const char *name) const { return (dir_ / name).string(); }
  // A file that cannot be opened also yields an empty string, so an expected empty result does not
  // prove that the file exists.
  static std::string Contents(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static void Write(const std::string &path, const std::string &bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // this returns. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Must be declared before dir_, whose initializer reads its path; members are initialized in
  // order of declaration.
  oracle::ScratchDir scratch_{"gstream_"};
  fs::path dir_{scratch_.Path()};
};

// ------------------------------------------------------------ exceptions

TEST(gStreamExceptions, Messages) {
  struct Case {
    std::function<void()> fail;
    const char *text;
  };
  const Case cases[] = {
      {[] { gFileInput in("/nonexistent/dir/file"); }, "Open failed in gFileInput"},
      {[] { gFileInput in(static_cast<FILE *>(nullptr)); }, "Open failed in gFileInput"},
      {[] { gFileInput in(static_cast<const char *>(nullptr)); }, "Open failed in gFileInput"},
      {[] {
         // Reading from memory reports the same message and exception type as reading from a file.
         gStringInput in("x");
         int i;
         in >> i;
       },
       "Read failed in gFileInput"},
      {[] { gFileOutput out("/nonexistent/dir/file", false, false); },
       "Open failed in gFileOutput"},
      {[] {
         // On Linux, writes to this device fail for lack of space. The close flag makes the output
         // reach the device at once, so the error shows on the write itself and not later.
         gFileOutput out("/dev/full", false, true);
         out << 1;
       },
       "Write failed in gFileOutput"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    try {
      c.fail();
      ADD_FAILURE() << "no exception";
    } catch (const gException &e) {
      EXPECT_EQ(S(e.Message()), c.text);
    }
  }
}

// ------------------------------------------------------------ formatting

struct FormatCase {
  const char *name;
  std::function<void(gOutput &)> write;
  std::string expected;
};

// Uses the C library's own pointer format, because the text of an address differs between runs and
// platforms.
std::string Hex(const void *p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

// Has static storage, so the address formatted while the table is built is still the one printed
// when the tests run.
const int kObject = 0;

// Width applies to numbers only; flags, characters and text ignore it. The unsigned case wraps to
// 3000000000 - 4294967296 = -1294967296. With no decimals 2.5 gives 2 and 3.5 gives 4, since exact
// halves round to the even digit. The width of 300 would expose a short fixed buffer.
const FormatCase kFormats[] = {
    {"IntWidth", [](gOutput &o) { o.SetWidth(3) << 5; }, "  5"},
    {"IntNegativeWidthLeftAligns", [](gOutput &o) { o.SetWidth(-3) << 5 << '|'; }, "5  |"},
    {"IntTooWide", [](gOutput &o) { o.SetWidth(2) << 12345; }, "12345"},
    {"BoolIgnoresWidth", [](gOutput &o) { o.SetWidth(3) << true << false; }, "TF"},
    {"CharIgnoresWidth", [](gOutput &o) { o.SetWidth(3) << 'x'; }, "x"},
    {"TextIgnoresWidth", [](gOutput &o) { o.SetWidth(5) << "ab"; }, "ab"},
    {"NullTextWritesNothing", [](gOutput &o) { o << static_cast<const char *>(nullptr) << "z"; }, "z"},
    {"UnsignedAboveIntMaxPrintsSigned", [](gOutput &o) { o << 3000000000u; }, "-1294967296"},
    {"Long", [](gOutput &o) { o.SetWidth(12) << 5000000000L; }, "  5000000000"},
    {"DoubleDefault", [](gOutput &o) { o << 0.5; }, "0.500000"},
    {"DoubleExponent", [](gOutput &o) { o.SetExponentMode() << 0.5; }, "5.000000e-01"},
    {"DoubleBackToFixed", [](gOutput &o) { o.SetExponentMode().SetFixedMode() << 0.5; }, "0.500000"},
    {"DoubleWidthPrecision", [](gOutput &o) { o.SetWidth(10).SetPrecision(3) << 3.14159; }, "     3.142"},
    {"DoublePrecisionZero", [](gOutput &o) { o.SetPrecision(0) << 2.5 << ' ' << 3.5; }, "2 4"},
    {"FloatAsDouble", [](gOutput &o) { o.SetPrecision(3) << 0.25f; }, "0.250"},
    {"DoubleNegativeZero", [](gOutput &o) { o.SetPrecision(1) << -0.0; }, "-0.0"},
    {"HugeDouble", [](gOutput &o) { o.SetPrecision(0) << 1e20; }, "100000000000000000000"},
    {"WideField", [](gOutput &o) { o.SetWidth(300) << 7; }, std::string(299, ' ') + "7"},
    {"Pointer", [](gOutput &o) { o << static_cast<const void *>(&kObject); }, Hex(&kObject)},
};

class gOutputFormat : public ScratchDir, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(gOutputFormat, StringOutput) {
  gStringOutput out;
  GetParam().write(out);
  EXPECT_EQ(S(out.Text()), GetParam().expected);
}

TEST_P(gOutputFormat, FileOutputMatches) {
  std::string path = Path("out.txt");
  {
    // The inner block destroys the output, and so closes the file, before the contents are read.
    gFileOutput out(path.c_str(), false, false);
    GetParam().write(out);
  }
  EXPECT_EQ(Contents(path), GetParam().expected);
}

TEST_P(gOutputFormat, RedirectedGoutMatches) {
  gStringOutput capture;
  {
    // The redirection ends with this block, so a failing check afterwards does not print into the
    // capture.
    gRedirect r(gout, capture);
    GetParam().write(gout);
  }
  EXPECT_EQ(S(capture.Text()), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, gOutputFormat, ::testing::ValuesIn(kFormats),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(gOutputState, DefaultsAndClear) {
  gStringOutput out;
  EXPECT_EQ(out.Width(), 0);
  EXPECT_EQ(out.Precision(), 6);
  EXPECT_EQ(out.FloatMode(), 'f');
  // The setters return the stream, which is what allows chaining here and in the table above.
  out.SetWidth(4).SetPrecision(2).SetExponentMode();
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Precision(), 2);
  EXPECT_EQ(out.FloatMode(), 'e');
  out << 1;
  out.Clear();
  EXPECT_EQ(S(out.Text()), "");
  out << 1;  // the format state survives Clear
  EXPECT_EQ(S(out.Text()), "   1");
}

// Switches LC_NUMERIC to a locale with a decimal comma: an installed one, or
// one compiled from the system's locale sources into the caller's scratch
// folder.
bool SetCommaLocale(const oracle::ScratchDir &scratch) {
  // setlocale returns null when the locale is not installed, and changes nothing in that case.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  if (!fs::exists("/usr/share/i18n/locales/de_DE") || scratch.Path().empty()) return false;
  const fs::path dir = scratch.Path();
  std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  // Must come before the second setlocale call, since glibc looks in this directory only when the
  // variable is set.
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(gOutputState, RealsIgnoreTheProcessLocale) {
  const oracle::ScratchDir scratch("gstream_locales_");
  // Skips instead of failing, because whether such a locale exists depends on the machine.
  if (!SetCommaLocale(scratch)) GTEST_SKIP() << "no locale with a decimal comma is available";
  char probe[16];
  // Formatted by the C library while the locale is active. Without this proof the test could pass
  // under a locale that uses a point anyway.
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  gStringOutput out;
  out << 0.5 << ' ' << 1.25f;
  gStringInput in("2.25 0.5");
  double x = 0;
  float y = 0;
  in >> x >> y;
  // Restored before the checks, so that later tests do not run with a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_STREQ(probe, "0,5");  // the locale really is in force
  EXPECT_EQ(S(out.Text()), "0.500000 1.250000");
  EXPECT_EQ(x, 2.25);
  EXPECT_EQ(y, 0.5f);
}

// ------------------------------------------------------------ gFileOutput

TEST_F(ScratchDir, FileOutputWithoutAppendEmptiesAtOnce) {
  std::string path = Path("f.txt");
  Write(path, "old contents");
  { gFileOutput out(path.c_str(), false, true); }
  EXPECT_EQ(Contents(path), "");

  // Opened with append set, the output keeps the old text, and the 1 lands after it.
  Write(path, "old");
  {
    gFileOutput out(path.c_str(), true, false);
    out << 1;
  }
  EXPECT_EQ(Contents(path), "old1");
}

TEST_F(ScratchDir, CloseFlagOpensTheFileOnlyForEachWrite) {
  std::string path = Path("f.txt");
  gFileOutput out(path.c_str(), false, true);
  EXPECT_TRUE(out.IsOpen());  // open until the first write
  out << 5;
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(Contents(path), "5");  // already on disk
  out << ' ';
  EXPECT_FALSE(out.IsOpen());
  // Reopened for appending: what others wrote in between stays.
  std::ofstream(path, std::ios::app) << "|";
  out << 7;
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(Contents(path), "5 |7");
}

TEST_F(ScratchDir, WithoutCloseFlagTheFileStaysOpen) {
  std::string path = Path("f.txt");
  gFileOutput out(path.c_str(), false, false);
  out << 5 << ' ' << 7;
  // Only the open state is checked; the contents may still sit in a buffer at this point.
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(S(out.Path()), path);
}

TEST_F(ScratchDir, FailedReopenThrows) {
  fs::create_directories(dir_ / "sub");
  std::string path = Path("sub/f.txt");
  gFileOutput out(path.c_str(), false, true);
  out << 1;
  // Possible because the file was closed after the first write. The next write has to open the
  // path again, and its directory is gone.
  fs::remove_all(dir_ / "sub");
  EXPECT_THROW(out << 2, gFileOutput::OpenFailed);
}

// ------------------------------------------------------------ input

TEST_F(ScratchDir, DirectoriesAndReadErrorsEndTheInput) {
  // On Linux fopen opens a directory for reading without complaint, so the constructor has to
  // detect this case itself.
  EXPECT_THROW(gFileInput in(dir_.c_str()), gFileInput::OpenFailed);
  // Handed over as a handle, a directory fails every read: that is the end
  // of input too, so the readers' loops stop.
  FILE *f = std::fopen(dir_.c_str(), "r");
  ASSERT_NE(f, nullptr);
  gFileInput in(f);
  char c;
  EXPECT_FALSE(in.GetChar(c));
  EXPECT_TRUE(in.AtEnd());
  // Starts non-empty to show that reading at the end clears the text instead of leaving the old
  // value.
  gText t("old");
  in >> t;
  EXPECT_EQ(t.Length(), 0);
}


// The input tests run on a real file and on a text in memory, which must
// behave the same.
class gInputKinds : public ScratchDir, public ::testing::WithParamInterface<bool> {
 protected:
  // True selects the in-memory stream and false a real file. The string form is built from
  // c_str(), so test data must not contain a zero byte.
  std::unique_ptr<gInput> Open(const std::string &bytes) {
    if (GetParam()) return std::make_unique<gStringInput>(gText(bytes.c_str()));
    std::string path = Path("in.txt");
    Write(path, bytes);
    return std::make_unique<gFileInput>(path.c_str());
  }
};

TEST_P(gInputKinds, NumberScans) {
  // Every number is read in sequence from one stream, so a scan that took a character too many or
  // too few would upset the ones after it.
  auto in = Open(" 42\n-7 4000000000 -1 5000000000 2.5e3 0.125 nan");
  int i = 0;
  unsigned u = 0, v = 0;
  long l = 0;
  double d = 0;
  float f = 0;
  *in >> i;
  EXPECT_EQ(i, 42);
  *in >> i >> u >> v >> l >> d >> f;
  EXPECT_EQ(i, -7);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(v, UINT_MAX);  // negatives wrap, as a "%d" scan does
  EXPECT_EQ(l, 5000000000L);
  EXPECT_EQ(d, 2500.0);
  EXPECT_EQ(f, 0.125f);
  *in >> d;
  // Only NaN differs from itself, so this is true exactly when the word was read as NaN.
  EXPECT_TRUE(d != d);
}

TEST_P(gInputKinds, FailedScans) {
  struct Case {
    const char *bytes;
    std::function<void(gInput &)> read;
  };
  // Beyond bad text and missing input, three cases are out of range. For unsigned, 5000000000
  // exceeds 4294967295, and -3000000000 is refused although the -1 above was accepted.
  const Case cases[] = {
      {"x", [](gInput &in) { int i; in >> i; }},
      {"", [](gInput &in) { int i; in >> i; }},
      {"   ", [](gInput &in) { long i; in >> i; }},
      {"99999999999", [](gInput &in) { int i; in >> i; }},
      {"-3000000000", [](gInput &in) { unsigned i; in >> i; }},
      {"5000000000", [](gInput &in) { unsigned i; in >> i; }},
      {"abc", [](gInput &in) { double x; in >> x; }},
      {"", [](gInput &in) { float x; in >> x; }},
      {" \n", [](gInput &in) { char w[8]; in.ReadWord(w, sizeof w); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    auto in = Open(c.bytes);
    EXPECT_THROW(c.read(*in), gFileInput::ReadFailed);
  }
  // A failed scan leaves the offending character to be read.
  auto in = Open("q");
  int i;
  EXPECT_THROW(*in >> i, gFileInput::ReadFailed);
  char ch;
  *in >> ch;
  EXPECT_EQ(ch, 'q');
}

TEST_P(gInputKinds, ReadWordNeverOverruns) {
  auto in = Open("  hello world\tx");
  // Filled with a marker to expose writes past the limit. With size 4, three letters and the
  // terminator use entries 0 to 3, so entry 4 must still hold the marker.
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  in->ReadWord(buf, 4);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(buf[4], '#');
  char c;
  *in >> c;  // the rest of the word went, the blank after it stays
  EXPECT_EQ(c, ' ');
  in->ReadWord(buf, sizeof buf);
  EXPECT_STREQ(buf, "world");
  // Even with no room to store anything, the remaining word x is consumed, which brings the input
  // to its end.
  in->ReadWord(nullptr, 0);  // a word is read and dropped
  EXPECT_TRUE(in->AtEnd());
}

TEST_P(gInputKinds, EndOfInput) {
  auto in = Open("");
  EXPECT_FALSE(in->AtEnd());  // not before a read has hit the end
  char c = 'z';
  EXPECT_FALSE(in->GetChar(c));
  EXPECT_TRUE(in->AtEnd());

  auto in2 = Open("a");
  *in2 >> c;
  EXPECT_EQ(c, 'a');
  EXPECT_FALSE(in2->AtEnd());
  *in2 >> c;
  // At the end the operator delivers EOF cast to char, the same value as a real 0xff byte where
  // char is signed. Only AtEnd or the result of GetChar tells the two apart.
  EXPECT_EQ(c, static_cast<char>(EOF));
  EXPECT_TRUE(in2->AtEnd());
  // Pushing back the end value changes nothing.
  in2->UngetChar(c);
  EXPECT_TRUE(in2->AtEnd());
  EXPECT_FALSE(in2->GetChar(c));
}

TEST_P(gInputKinds, UngetAndPositions) {
  // The literal is split because a hex escape takes as many hex digits as follow, and c, d, e and
  // f are all hex digits. The positions are a 0, b 1, 0xff 2, c 3, d 4, e 5, f 6.
  auto in = Open("ab\xff" "cdef");
  char c;
  EXPECT_TRUE(in->GetChar(c));
  EXPECT_EQ(c, 'a');
  in->UngetChar(c);
  // Pushing a character back also moves the reported position back by one.
  EXPECT_EQ(in->Position(), 0);
  *in >> c >> c;
  EXPECT_EQ(c, 'b');
  long mark = in->Position();
  EXPECT_EQ(mark, 2);
  *in >> c;
  EXPECT_EQ(c, '\xff');  // a real 0xff byte is not the end
  EXPECT_FALSE(in->AtEnd());
  in->UngetChar(c);
  *in >> c;
  EXPECT_EQ(c, '\xff');
  *in >> c >> c;
  EXPECT_EQ(c, 'd');
  // Returns to position 2, so the next character is the 0xff byte again.
  in->SetPosition(mark);
  *in >> c;
  EXPECT_EQ(c, '\xff');
  in->Seek(6);
  *in >> c;
  EXPECT_EQ(c, 'f');
  *in >> c;
  EXPECT_TRUE(in->AtEnd());
  in->SetPosition(0);  // a seek clears the end
  EXPECT_FALSE(in->AtEnd());
  *in >> c;
  EXPECT_EQ(c, 'a');
}

INSTANTIATE_TEST_SUITE_P(FileAndString, gInputKinds, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "String" : "File"; });

// A block read takes what character reads would: after a push-back, up to
// the end, through a redirected gin, and nothing from the null input.
TEST(gInputBlocks, ReadCharsAsGetCharWould) {
  // Six bytes in all. The first block must begin with the pushed-back a, and the second gets only
  // the three bytes left although it asks for sixteen.
  gStringInput in("ab\xff\ncd");
  char c;
  ASSERT_TRUE(in.GetChar(c));
  in.UngetChar(c);
  char buf[16];
  EXPECT_EQ(in.ReadChars(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "ab\xff");
  EXPECT_EQ(in.ReadChars(buf, sizeof buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "\ncd");
  // A count of zero is how a block read reports the end.
  EXPECT_EQ(in.ReadChars(buf, sizeof buf), 0u);
  EXPECT_TRUE(in.AtEnd());

  gStringInput source("xyz");
  gRedirect r(gin, source);
  // gin must pass the block read on to its target; reading the real standard input would return
  // other bytes or wait.
  EXPECT_EQ(gin.ReadChars(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "xy");
  ASSERT_TRUE(gin.GetChar(c));
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(gNullIn.ReadChars(buf, sizeof buf), 0u);
}

// ------------------------------------------------------------ null streams

TEST(gNullStreams, InputReadsZeros) {
  // All variables start with non-zero values, so the zeros checked below must have been written by
  // the stream.
  int i = 1;
  unsigned u = 1;
  long l = 1;
  char c = 'x';
  double d = 1;
  float f = 1;
  gNullIn >> i >> u >> l >> c >> d >> f;
  EXPECT_EQ(i, 0);
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(c, '\0');
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(f, 0.0f);
  char w[4] = "abc";
  gNullIn.ReadWord(w, sizeof w);
  EXPECT_STREQ(w, "");
  gNullIn.ReadWord(nullptr, 0);
  c = 'y';
  // Unlike the operator, which stores a zero character, GetChar reports failure and leaves its
  // argument as it was.
  EXPECT_FALSE(gNullIn.GetChar(c));
  EXPECT_EQ(c, 'y');
  gNullIn.UngetChar('q');
  gNullIn.SetPosition(5);
  EXPECT_TRUE(gNullIn.AtEnd());
  EXPECT_EQ(gNullIn.Position(), 0);
}

TEST(gNullStreams, OutputKeepsNoState) {
  // The chained setters must still work, but their values are dropped, as the defaults checked
  // below show.
  gNullOut.SetWidth(9).SetPrecision(2).SetExponentMode();
  gNullOut << 1 << 2u << true << 3L << 'c' << 1.5 << 2.5f << "x" << static_cast<const void *>(&gNullOut)
           << gText("t");
  EXPECT_EQ(gNullOut.Width(), 0);
  EXPECT_EQ(gNullOut.Precision(), 6);
  EXPECT_EQ(gNullOut.FloatMode(), 'f');
}

// ------------------------------------------------------------ global streams

// Globals are usable from the static constructors of any file.
struct EarlyUse {
  // C++ does not fix the order of static construction between source files, so the streams have to
  // be ready whenever this runs. Results are only stored here and checked later in a test.
  EarlyUse() {
    width = gout.Width();
    gNullOut << "early";
    gStringOutput s;
    // Declared after its target, so it is destroyed first and gerr lets go of s before s
    // disappears.
    gRedirect r(gerr, s);
    gerr << "warn " << 3;
    captured = S(s.Text());
  }
  // A value the stream does not report, which would reveal that the constructor never stored
  // anything.
  int width = -1;
  std::string captured;
} earlyUse;

TEST(gGlobalStreams, UsableFromStaticConstructors) {
  EXPECT_EQ(earlyUse.width, 0);
  EXPECT_EQ(earlyUse.captured, "warn 3");
}

TEST(gGlobalStreams, RedirectsNestAndRestore) {
  gStringOutput outer, inner;
  {
    gRedirect a(gout, outer);
    gout << "a";
    {
      // When this inner redirection ends, gout must go back to outer, not to having no target; the
      // c written next proves it.
      gRedirect b(gout, inner);
      gout << "b";
      gerr.SetTarget(&gerr);  // the stream itself means "no target"
      EXPECT_EQ(gerr.Target(), nullptr);
    }
    gout << "c";
    // Format state belongs to the target.
    gout.SetWidth(3);
    // The width was set through gout but is read from outer, which also explains the two blanks
    // before the 1 in the expected text.
    EXPECT_EQ(outer.Width(), 3);
    gout << 1;
  }
  EXPECT_EQ(gout.Target(), nullptr);
  EXPECT_EQ(S(outer.Text()), "ac  1");
  EXPECT_EQ(S(inner.Text()), "b");
}

TEST(gGlobalStreams, GinIsAFileInputOverStdinAndReplaceable) {
  static_assert(std::is_base_of_v<gFileInput, std::remove_reference_t<decltype(gin)>>);
  gStringInput source("12 word \"q t\"");
  gRedirect r(gin, source);
  int i = 0;
  gText w, q;
  // The quoted text is read as one value, blank included and quotes removed, while the plain word
  // stops at the blank.
  gin >> i >> w >> q;
  EXPECT_EQ(i, 12);
  EXPECT_EQ(S(w), "word");
  EXPECT_EQ(S(q), "q t");
  // The closing quote was the last character read, and no read has run past it yet, so the end is
  // not reported until GetChar fails.
  EXPECT_FALSE(gin.AtEnd());
  char c;
  EXPECT_FALSE(gin.GetChar(c));
  EXPECT_TRUE(gin.AtEnd());
}

// With no target, gout writes to the process's standard output with the
// file formats.
TEST_F(ScratchDir, UnredirectedGoutWritesStdout) {
  std::string path = Path("stdout.txt");
  // Empties the buffer while descriptor 1 still points to the real output; otherwise earlier
  // pending text would end up in the file.
  std::fflush(stdout);
  int saved = dup(1);
  ASSERT_GE(saved, 0);
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  dup2(fileno(f), 1);
  gout << 0.5 << ' ' << 42 << ' ' << true << gText("!");
  // Needed before the descriptor is switched back, or the buffered text would go to the real
  // output and the file would stay empty.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(f);
  EXPECT_EQ(Contents(path), "0.500000 42 T!");
}

}  // namespace
