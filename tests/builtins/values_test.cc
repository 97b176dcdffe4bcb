// The variable and value built-ins, the text conversions and the
// stopwatch.

#include <string>

#include <gtest/gtest.h>

#include "builtins/formats.h"
#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;

// Format settings are shared beyond a single call, so a test that changes FormatDecimals sets it
// back to 6 before it ends.
class ValuesTest : public BuiltinTest {};

TEST_F(ValuesTest, QuitCarriesItsStatus) {
  Args three{Num(3)};
  // Quit does not return a value; it leaves by an exception that carries the status, and returning
  // normally is a failure.
  try {
    Call("Quit", 0, three);
    FAIL() << "Quit returned";
  } catch (const zemQuitOccurred &q) {
    EXPECT_EQ(q.Status(), 3);
  }
  // A status beyond the int range is limited: 1e20 becomes 2147483647.
  Args huge{Dbl(1e20)};
  try {
    Call("Quit", 0, huge);
  } catch (const zemQuitOccurred &q) {
    EXPECT_EQ(q.Status(), 2147483647);
  }
}

TEST_F(ValuesTest, DefinedAndCleared) {
  m.VarDefine("x", Num(1));
  EXPECT_EQ(Text("IsDefined", 0, {new ReferencePortion("x")}), "True");
  // A plain value that is no reference counts as defined.
  EXPECT_EQ(Text("IsDefined", 0, {Num(5)}), "True");
  EXPECT_EQ(Text("IsDefined", 1, {new ReferencePortion("y")}), "False");
  FormatValues().FormatDecimals.SetValue(gNumber(3));
  // Clear removes the variables but leaves the format settings alone, so the 3 decimals set before
  // it are still there.
  EXPECT_EQ(Text("Clear", 0, {}), "True");
  EXPECT_FALSE(m.VarIsDefined("x"));
  EXPECT_EQ(Text("IsDefined", 0, {new ReferencePortion("x")}), "False");
  EXPECT_EQ(Str(FormatValues().FormatDecimals.OutputString()), "3");
  FormatValues().FormatDecimals.SetValue(gNumber(6));
}

TEST_F(ValuesTest, Randomize) {
  // The sign and the fraction of a seed are dropped, so 7, -7 and 7.9 start the same sequence.
  // Without a seed the call draws the next number of it.
  const std::string seven = Text("Randomize", 0, {Num(0), Num(7)});
  EXPECT_EQ(Text("Randomize", 0, {Num(0), Num(-7)}), seven);
  EXPECT_EQ(Text("Randomize", 0, {Num(0), Dbl(7.9)}), seven);
  const std::string next = Text("Randomize", 0, {Num(0)});
  EXPECT_NE(next, seven);
  // A seed of 0.9 is 0: no reseeding, the draw after seven again.
  EXPECT_EQ(Text("Randomize", 0, {Num(0), Num(7)}), seven);
  EXPECT_EQ(Text("Randomize", 0, {Num(0), Dbl(0.9)}), next);
  Args draw{Num(0)};
  std::unique_ptr<Portion> r = Call("Randomize", 0, draw);
  // v refers into the result, so r must stay alive while it is checked.
  const gNumber &v = static_cast<NumberPortion *>(r.get())->Value();
  EXPECT_EQ(v.Precision(), precRATIONAL);
  EXPECT_TRUE(v > gNumber(0) && v < gNumber(1));
  // A seed beyond the 32-bit range saturates.
  EXPECT_EQ(Text("Randomize", 0, {Num(0), Dbl(-1e30)}),
            Text("Randomize", 0, {Num(0), Num(-2147483647L - 1)}));
}

TEST_F(ValuesTest, PrecisionAndNulls) {
  EXPECT_EQ(Text("Precision", 0, {Num(1, 3)}), "Rational");
  EXPECT_EQ(Text("Precision", 0, {Dbl(0.5)}), "Float");
  EXPECT_EQ(Text("IsNull", 0, {new NullPortion(porNUMBER)}), "True");
  EXPECT_EQ(Text("IsNull", 0, {Num(0)}), "False");
  // The null takes the type of the argument.
  EXPECT_EQ(Text("Null", 0, {Txt("a")}), "Null(TEXT)");
}

TEST_F(ValuesTest, TextAndInteger) {
  EXPECT_EQ(Text("Text", 0, {Num(5)}), "\"5\"");
  EXPECT_EQ(Text("Text", 0, {Num(1, 2)}), "\"1/2\"");
  EXPECT_EQ(Text("Text", 1, {Txt("a")}), "\"a\"");
  FormatValues().FormatDecimals.SetValue(gNumber(3));
  // Text shows the changed setting once it has been applied, here 1.0 as "1.000"; setting it back
  // takes the same two steps.
  ApplyFormatSettings();
  EXPECT_EQ(Text("Text", 0, {Dbl(1.0)}), "\"1.000\"");
  FormatValues().FormatDecimals.SetValue(gNumber(6));
  ApplyFormatSettings();
  const struct {
    Portion *x;
    const char *result;
  } cases[] = {
      {Num(-7, 2), "-3"},  {Num(7, 2), "3"},           {Dbl(2.9), "2"},
      {Dbl(-0.5), "0"},    {Num(1000000000000L), "2147483647"},
      {Dbl(-1e300), "-2147483648"},
  };
  // Integer cuts toward zero, so -7/2 = -3.5 gives -3, and limits the result to the 32-bit range.
  for (const auto &c : cases) EXPECT_EQ(Text("Integer", 0, {c.x}), c.result);
  EXPECT_EQ(Text("NumChars", 0, {Txt("")}), "0");
  EXPECT_EQ(Text("NumChars", 0, {Txt("abc")}), "3");
}

TEST_F(ValuesTest, Stopwatch) {
  // The order matters, as the watch keeps its state between calls: not yet started, running,
  // stopped.
  EXPECT_EQ(Text("IsWatchRunning", 0, {}), "False");
  EXPECT_EQ(Text("ElapsedTime", 0, {}), "0.000000");
  EXPECT_EQ(Text("StartWatch", 0, {}), "0.000000");
  EXPECT_EQ(Text("IsWatchRunning", 0, {}), "True");
  Args none;
  std::unique_ptr<Portion> stopped = Call("StopWatch", 0, none);
  EXPECT_EQ(static_cast<NumberPortion *>(stopped.get())->Value().Precision(), precDOUBLE);
  EXPECT_EQ(Text("IsWatchRunning", 0, {}), "False");
  // Once stopped, the time stands still: two readings agree with each other and with what
  // StopWatch returned.
  EXPECT_EQ(Text("ElapsedTime", 0, {}), Text("ElapsedTime", 0, {}));
  EXPECT_EQ(Text("ElapsedTime", 0, {}), Str(stopped->OutputString()));
}

}  // namespace
