// The format built-ins and the static format values behind them.

#include <string>

#include <gtest/gtest.h>

#include "builtins/formats.h"
#include "foundation/gmisc.h"
#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;

class FormatsTest : public BuiltinTest {
 protected:
  // Every test starts from the start-up settings.
  FormatsTest() { Reset(); }
  // The settings outlive the fixture, so they are put back here too; otherwise later tests in the
  // same program would print with them.
  ~FormatsTest() override { Reset(); }
  static void Reset() {
    gFormatValues &v = FormatValues();
    v.FormatWidth.SetValue(gNumber(0));
    v.FormatDecimals.SetValue(gNumber(6));
    v.FormatExpmode.SetValue(0);
    v.FormatQuote.SetValue(1);
    v.ListFormatBraces.SetValue(1);
    v.ListFormatCommas.SetValue(1);
    v.ListFormatLF.SetValue(gNumber(0));
    v.ListFormatIndent.SetValue(gNumber(2));
    v.FormatInfo.SetValue(0);
    v.FormatNames.SetValue(0);
    v.FormatGameDecimals.SetValue(gNumber(6));
    // Comes last so that it works from the values just stored.
    ApplyFormatSettings();
  }
  // x printed as the console prints values.
  static std::string Printed(Portion *x) {
    gStringOutput s;
    s << x;
    // Printed takes x over, so callers pass a fresh portion or release() a result.
    delete x;
    return Str(s.Text());
  }
  // The settings GetFormat (signature sig, n settings) writes into
  // variables passed by reference.
  std::string Got(int sig, Portion *x, int n) {
    Args args{x};
    for (int i = 0; i < n; ++i) {
      // Parameter 0 is the value x, so setting i sits at i + 1. A copy of its default serves as
      // the variable to be overwritten.
      args.v.push_back(m.FunctionNamed("GetFormat")->Signature(sig).Params[i + 1].Default->ValCopy());
    }
    Call("GetFormat", sig, args);
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " " : "") + Str(args[i]->OutputString());
    return s;
  }
};

TEST_F(FormatsTest, StartUpValues) {
  EXPECT_EQ(Got(0, Num(1), 3), "0 6 False");
  EXPECT_EQ(Got(1, Txt("a"), 1), "True");
  EXPECT_EQ(Got(2, Num(1), 2), "False False");
  EXPECT_EQ(Got(3, Num(1), 1), "6");
  // The starting values differ from the expected ones, so the text below can only come from what
  // GetListFormat wrote.
  Args list{Bool(0), Bool(0), Num(9), Num(9)};
  Call("GetListFormat", 0, list);
  EXPECT_EQ(Str(list[0]->OutputString()) + Str(list[1]->OutputString()) +
                Str(list[2]->OutputString()) + Str(list[3]->OutputString()),
            "TrueTrue02");
}

TEST_F(FormatsTest, FormatStoresAndAnOmittedSettingStays) {
  // Format[3.14159, decimals->2]: the value comes back unchanged and
  // already prints with two decimals.
  Args set{Dbl(3.14159), FormatValues().FormatWidth.ValCopy(), Num(2)};
  std::unique_ptr<Portion> r = Call("Format", 0, set);
  EXPECT_EQ(Printed(r.release()), "3.14");
  // Only the value is given, so Call fills in the settings from the defaults; the 2 decimals
  // stored before must survive that.
  Args again{Dbl(2.0)};
  EXPECT_EQ(Printed(Call("Format", 0, again).release()), "2.00");
  EXPECT_EQ(Str(ToText(gNumber(2.0))), "2.00");
  EXPECT_EQ(Got(0, Num(1), 3), "0 2 False");
  // Exact numbers print whole whatever the decimals.
  EXPECT_EQ(Printed(Num(1, 3)), "1/3");
}

TEST_F(FormatsTest, ExpmodeUnknownIsStoredAndActsAsTrue) {
  // Bool(2) is the third truth value, which prints as Unknown.
  Args set{Dbl(1.5), Num(0), Num(2), Bool(2)};
  EXPECT_EQ(Printed(Call("Format", 0, set).release()), "1.50e+00");
  EXPECT_EQ(Got(0, Num(1), 3), "0 2 Unknown");
}

TEST_F(FormatsTest, QuoteAndListLayout) {
  Args quote{Txt("a"), Bool(0)};
  EXPECT_EQ(Printed(Call("Format", 1, quote).release()), "a");
  Args layout{Bool(0), Bool(0)};
  Call("ListFormat", 0, layout);
  const std::string bare = Printed(List({Num(1), Num(2)}));
  // Looks only for the absence of braces and commas, so the spacing between elements is left open.
  EXPECT_EQ(bare.find_first_of("{},"), std::string::npos) << bare;
  EXPECT_EQ(Got(1, Txt("a"), 1), "False");
}

TEST_F(FormatsTest, HugeSettingsAreStoredButCapped) {
  Args set{Num(1), Num(1000000000), Num(-1000000000)};
  Call("Format", 0, set);
  // GetFormat reports the numbers as they were requested; the cap shows only in the Portion fields
  // used for printing.
  EXPECT_EQ(Got(0, Num(1), 3), "1000000000 -1000000000 False");
  EXPECT_EQ(Portion::WriteWidth, FormatSettingCap);
  EXPECT_EQ(Portion::WriteDecimals, -FormatSettingCap);
  // A lone 7 is padded to the capped width, not to the requested 1000000000.
  EXPECT_EQ(Printed(Dbl(7)).size(), static_cast<size_t>(FormatSettingCap));
  // Beyond even a 32-bit integer, and games never below 0 decimals.
  FormatValues().FormatGameDecimals.SetValue(gNumber(-1e300));
  // The setting was stored directly, without a Format call or ApplyFormatSettings, so the limits
  // must hold when FormatGameDecimals() reads it.
  EXPECT_EQ(FormatGameDecimals(), 0);
  FormatValues().FormatGameDecimals.SetValue(gNumber(1e300));
  EXPECT_EQ(FormatGameDecimals(), FormatSettingCap);
}

TEST_F(FormatsTest, GameDecimalsChangeNoNumber) {
  Args set{Num(1), Num(2)};
  Call("Format", 3, set);
  EXPECT_EQ(FormatGameDecimals(), 2);
  // Ordinary values keep their own 6 decimals while games now use 2.
  EXPECT_EQ(Printed(Dbl(0.5)), "0.500000");
}

}  // namespace
