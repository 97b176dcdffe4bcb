// The output and input built-ins through their handlers in the function
// table: files, streams shared by copies, and reads that write through to
// the variable or leave it as it was.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/oracle.h"
#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;

class IoTest : public BuiltinTest {
 protected:
  IoTest() : scratch("zem-io-"), dir(scratch.Path()) {}
  // The check sits in SetUp because a fatal assertion cannot be used in a constructor.
  void SetUp() override { ASSERT_FALSE(dir.empty()) << "no scratch folder"; }

  std::string Path(const char *name) const { return dir + "/" + name; }
  void WriteFile(const char *name, const std::string &text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // built-in opens the file. Binary mode keeps line ends as given.
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string ReadFile(const char *name) const {
    std::ifstream f(Path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // An INPUT value on a file holding text.
  Portion *InputOn(const char *name, const std::string &text) {
    // The file must exist before Input opens it; the resulting portion then belongs to the caller.
    WriteFile(name, text);
    Args args{Txt(Path(name).c_str())};
    return Call("Input", 0, args).release();
  }

  // Declared before dir, because members are initialised in declaration order and dir is read from
  // scratch.Path().
  const oracle::ScratchDir scratch;
  const std::string dir;
};

TEST_F(IoTest, OpenFailures) {
  const std::string missing = Path("missing/file");
  EXPECT_EQ(Error("Input", 0, {Txt(missing.c_str())}),
            "Error opening file \"" + missing + "\"");
  // The folder exists, and opening one for reading can succeed on POSIX systems, yet Input has to
  // report a failure.
  EXPECT_EQ(Error("Input", 0, {Txt(dir.c_str())}), "Error opening file \"" + dir + "\"");
  EXPECT_EQ(Error("Output", 0, {Txt(missing.c_str())}),
            "Error opening file \"" + missing + "\"");
  EXPECT_EQ(Error("Output", 0, {Txt(dir.c_str())}), "Error opening file \"" + dir + "\"");
}

TEST_F(IoTest, OutputAppendAndClose) {
  WriteFile("out", "old\n");
  {
    // append, no close: the stream keeps the file open until its last
    // value goes, and the copy Write returns shares the stream.
    Args open{Txt(Path("out").c_str()), Bool(1), Bool(0)};
    std::unique_ptr<Portion> out = Call("Output", 0, open);
    Args w{out->RefCopy(), Txt("abc")};
    std::unique_ptr<Portion> again = Call("Write", 0, w);
    Args w2{again->ValCopy(), Num(1, 2)};
    Call("Write", 0, w2);
    // Both writes are still held in the open stream, so the file shows only its old text.
    EXPECT_EQ(ReadFile("out"), "old\n");
  }
  // Leaving the block destroyed every value sharing the stream, which closed it. The two writes
  // follow the old line with no separator, and the text keeps its quotes.
  EXPECT_EQ(ReadFile("out"), "old\n\"abc\"1/2");

  // The defaults: overwrite, and every write complete on disk.
  Args open{Txt(Path("out").c_str())};
  std::unique_ptr<Portion> out = Call("Output", 0, open);
  Args w{out->ValCopy(), List({Num(1), Num(2)})};
  Call("Write", 3, w);
  // The value out is still alive here, so the text must have reached the disk without waiting for
  // the stream's last owner.
  EXPECT_EQ(ReadFile("out"), "{ 1, 2 }");
}

TEST_F(IoTest, PrintWritesTheWholeValueOnce) {
  Capture capture;
  EXPECT_EQ(Text("Print", 1, {List({Num(1), Num(2)})}), "{ 1, 2 }");
  EXPECT_EQ(Text("Print", 0, {Txt("a")}), "\"a\"");
  // One line per call, in call order; a value printed twice or in pieces would show up here.
  EXPECT_EQ(capture.Out(), "{ 1, 2 }\n\"a\"\n");
}

TEST_F(IoTest, TypedReadsWriteThroughTheVariable) {
  m.VarDefine("f", InputOn("in", "  3/4 rest"));
  m.VarDefine("x", Num(0));
  Args args{m.VarValue("f")->RefCopy(), m.VarValue("x")->RefCopy()};
  // Skips the leading blanks, takes 3/4 and stops, which leaves " rest" in the stream for the
  // reads below.
  std::unique_ptr<Portion> r = Call("Read", 2, args);
  EXPECT_EQ(r->Spec().Type, porINPUT);
  EXPECT_EQ(Str(m.VarValue("x")->OutputString()), "3/4");

  m.VarDefine("t", Txt(""));
  Args text{m.VarValue("f")->RefCopy(), m.VarValue("t")->RefCopy()};
  // The remaining text has no opening quote. The failed read must also give back what it looked
  // at, since the next read still finds the leading blank.
  EXPECT_EQ(ErrorOf([&] { Call("Read", 4, text); }), "No TEXT data found");
  // Reads up to and including "st", so the variable receives " rest" whole.
  Args word{m.VarValue("f")->RefCopy(), m.VarValue("t")->RefCopy(), Txt("st")};
  Call("ReadText", 0, word);
  EXPECT_EQ(Str(m.VarValue("t")->OutputString()), "\" rest\"");

  Args eof{m.VarValue("f")->ValCopy()};
  // Everything has been consumed, but no read has yet tried to go past the end, so this is still
  // False.
  EXPECT_EQ(Str(Call("IsEof", 0, eof)->OutputString()), "False");
  Args more{m.VarValue("f")->RefCopy(), m.VarValue("t")->RefCopy(), Num(1)};
  EXPECT_EQ(ErrorOf([&] { Call("ReadText", 1, more); }), "End of file reached");
  Args eof2{m.VarValue("f")->ValCopy()};
  // The failed one-character read set the end state, and this value copy sees it because copies
  // share the stream.
  EXPECT_EQ(Str(Call("IsEof", 0, eof2)->OutputString()), "True");
}

TEST_F(IoTest, FailedListReadLeavesTheList) {
  struct Case {
    const char *text;
    const char *after;
  } cases[] = {
      {"{1, 2}", "No NUMBER data found"},
      {"{1, 2, 3, 4}", "Mismatched braces"},
      {"4 5 6", "{ 4, 5, 6 }"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    m.VarDefine("f", InputOn("list", c.text));
    // The variable holds three numbers, so Read wants exactly three. "{1, 2}" runs out at the
    // brace, and "{1, 2, 3, 4}" has a comma where the closing brace is due.
    m.VarDefine("l", List({Num(7), Num(8), Num(9)}));
    Args args{m.VarValue("f")->RefCopy(), m.VarValue("l")->RefCopy()};
    std::string error = ErrorOf([&] { Call("Read", 3, args); });
    if (error == "no error") {
      EXPECT_EQ(Str(m.VarValue("l")->OutputString()), c.after);
    } else {
      EXPECT_EQ(error, c.after);
      // Numbers read before the failure, such as 1 and 2, must not have reached the variable.
      EXPECT_EQ(Str(m.VarValue("l")->OutputString()), "{ 7, 8, 9 }");
    }
  }
}

TEST_F(IoTest, UndeterminedReadGivesTheArgumentItsValue) {
  // The variable y has no value yet, so the type has to come from the input itself. Call hands
  // over the argument array, and args[1] can be examined afterwards.
  Args args{InputOn("u", "{1, {2}} x"), new ReferencePortion("y")};
  Call("Read", 6, args);
  EXPECT_EQ(Str(args[1]->OutputString()), "{ 1, { 2 } }");
  // The stream now stands at " x", which starts no value; the list from the first read must stay
  // in place.
  EXPECT_EQ(ErrorOf([&] { Call("Read", 6, args); }), "Cannot determine data type");
  EXPECT_EQ(Str(args[1]->OutputString()), "{ 1, { 2 } }");
}

}  // namespace
