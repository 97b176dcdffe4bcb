// The operator table's handlers: exact and double arithmetic, the null
// results of exact zero divisors, three-valued logic, comparison and
// equality.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builtins/bitest.h"

namespace {

using namespace bitest;

// Runs the operator handlers one at a time and compares their printed results or error texts. The
// operands' types select the signature here in the fixture, so a test names only the operator and
// its operands. Op expects a result and OpError expects the handler to fail; both choose the
// signature through SigOf.
class OperatorsTest : public BuiltinTest {
 protected:
  // The signature of name whose first parameter has the given type.
  int SigFor(const char *name, PortionType type) {
    // The name must be a registered built-in, as its signatures are read at once.
    zemFunction *f = m.FunctionNamed(name);
    for (int i = 0; i < f->NumSignatures(); ++i) {
      // A signature without parameters is passed over before Params[0] is read. The match is on
      // the exact type, and the first match wins.
      if (f->Signature(i).ParamCount > 0 && f->Signature(i).Params[0].Spec.Type == type) return i;
    }
    // Without a match the first signature is used, so a call still takes place.
    return 0;
  }
  // The signature a call on x reaches: by x's type (a null as a TEXT),
  // with the integer operators declared on INTEGER.
  int SigOf(const char *name, const Portion *x) {
    // A std::string, so that the comparisons below look at characters and not at pointers.
    const std::string n = name;
    if (n == "IntegerDivide" || n == "Modulus") return 0;
    // Only x decides. Equal on a null and a number goes to the TEXT row, while the same operands
    // swapped go to the NUMBER row.
    return SigFor(name, x->Spec().Type == porNULL ? porTEXT : x->Spec().Type);
  }
  // The result comes back as printed text, which also shows its kind: "2" is exact, "2.000000" is
  // a double, and a null names its type.
  std::string Op(const char *name, Portion *x, Portion *y) {
    return Text(name, SigOf(name, x), {x, y});
  }
  std::string OpError(const char *name, Portion *x, Portion *y) {
    return Error(name, SigOf(name, x), {x, y});
  }
};

TEST_F(OperatorsTest, Arithmetic) {
  EXPECT_EQ(Op("Divide", Num(1), Num(3)), "1/3");
  // One double operand is enough to make the result a double; 1/3 above stays an exact fraction.
  EXPECT_EQ(Op("Divide", Dbl(1.0), Num(3)), "0.333333");
  // The divisor's precision decides what a zero does: an exact 0 gives a null, a double 0.0 raises
  // an error, with the same exact 1 on top.
  EXPECT_EQ(Op("Divide", Num(1), Num(0)), "Null(NUMBER)");
  EXPECT_EQ(OpError("Divide", Num(1), Dbl(0.0)), "Divide by zero in gNumber");
  EXPECT_EQ(Op("Plus", Num(1, 2), Num(1, 3)), "5/6");
  EXPECT_EQ(Op("Plus", Num(1, 2), Dbl(0.25)), "0.750000");
  EXPECT_EQ(Op("Minus", Num(1), Num(3)), "-2");
  EXPECT_EQ(Op("Times", Num(2, 3), Num(3)), "2");
  EXPECT_EQ(Text("Negate", 0, {Dbl(2)}), "-2.000000");
  EXPECT_EQ(Text("Negate", 0, {Num(-1, 2)}), "1/2");
}

TEST_F(OperatorsTest, IntegerDivisionTruncatesTowardZero) {
  // -7/2 is -3.5, cut to -3. The remainder then has to be -7 - (-3 * 2) = -1, so it takes the sign
  // of the dividend; likewise 7 = (-3 * -2) + 1 gives 1 for a negative divisor.
  EXPECT_EQ(Op("IntegerDivide", Num(-7), Num(2)), "-3");
  EXPECT_EQ(Op("Modulus", Num(-7), Num(2)), "-1");
  EXPECT_EQ(Op("Modulus", Num(7), Num(-2)), "1");
  // A double operand is accepted, but the result is still an integer: 9 / 2 = 4.5 becomes 4,
  // printed without decimals.
  EXPECT_EQ(Op("IntegerDivide", Dbl(9), Num(2)), "4");
  EXPECT_EQ(Op("IntegerDivide", Num(1), Num(0)), "Null(INTEGER)");
  EXPECT_EQ(Op("Modulus", Num(1), Num(0)), "Null(INTEGER)");
  EXPECT_EQ(OpError("IntegerDivide", Num(1), Dbl(0.0)), "Divide by zero in gNumber");
  // Negative zero counts as a double zero too.
  EXPECT_EQ(OpError("Modulus", Num(1), Dbl(-0.0)), "Divide by zero in gNumber");
}

TEST_F(OperatorsTest, Power) {
  // An integer exponent keeps a rational base exact, even when it is negative: 2^-2 is 1/4, not
  // 0.250000.
  EXPECT_EQ(Op("Power", Num(2), Num(-2)), "1/4");
  EXPECT_EQ(Op("Power", Num(-2, 3), Num(3)), "-8/27");
  EXPECT_EQ(Op("Power", Dbl(2.0), Dbl(0.5)), "1.414214");
  // The precision of the exponent matters, not just its value: the double 0.5 moves the work to
  // doubles, while the exact 1/2 below is refused.
  EXPECT_EQ(Op("Power", Num(2), Dbl(0.5)), "1.414214");
  EXPECT_EQ(OpError("Power", Num(2), Num(1, 2)),
            "Not implemented for rational base with non-integer exponent");
  // 0^-1 would be 1/0, so it ends in a null as an exact division by zero does; 0^0 is defined as
  // 1.
  EXPECT_EQ(Op("Power", Num(0), Num(-1)), "Null(NUMBER)");
  EXPECT_EQ(Op("Power", Num(0), Num(0)), "1");
  // The size of the exponent alone is no error, since the result is 1. With base 2 the same
  // exponent needs 10000000001 bits, about 625 million 16-bit digits, far beyond the limit of
  // 65530.
  EXPECT_EQ(Op("Power", Num(1), Num(10000000000L)), "1");
  // Too large for the big integers: their error, at once.
  EXPECT_EQ(OpError("Power", Num(2), Num(10000000000L)), "gInteger too large: more than 65530 16-bit digits needed");
}

TEST_F(OperatorsTest, Conversions) {
  EXPECT_EQ(Text("Exp", 0, {Num(0)}), "1.000000");
  // Outside its domain Log gives a null and not an error, for an exact zero as for a negative
  // double.
  EXPECT_EQ(Text("Log", 0, {Num(0)}), "Null(NUMBER)");
  EXPECT_EQ(Text("Log", 0, {Dbl(-1)}), "Null(NUMBER)");
  EXPECT_EQ(Text("Log", 0, {Num(1)}), "0.000000");
  EXPECT_EQ(Text("Float", 0, {Num(1, 4)}), "0.250000");
  // The conversion is exact and does not look for a nearby simple fraction: the double closest to
  // 0.1 is 3602879701896397 / 2^55, not 1/10.
  EXPECT_EQ(Text("Rational", 0, {Dbl(0.1)}), "3602879701896397/36028797018963968");
  EXPECT_EQ(Text("Rational", 0, {Num(1, 3)}), "1/3");
  EXPECT_EQ(Error("Rational", 0, {Dbl(1.0 / 0.0)}),
            "An infinite or undefined double has no exact rational value");
  EXPECT_EQ(Text("Version", 0, {}), "0.963000");
}

TEST_F(OperatorsTest, ThreeValuedLogic) {
  // Rows x, columns y in the order True, Unknown, False.
  const int states[] = {1, 2, 0};
  // False decides And whatever the other operand is; Unknown remains only where no operand is
  // False.
  const char *andTable[3][3] = {{"True", "Unknown", "False"},
                                {"Unknown", "Unknown", "False"},
                                {"False", "False", "False"}};
  // Here True decides, and Unknown remains only where no operand is True.
  const char *orTable[3][3] = {{"True", "True", "True"},
                               {"True", "Unknown", "Unknown"},
                               {"True", "Unknown", "False"}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The same index selects the operand and its row or column, so states and both tables must
      // keep one order.
      EXPECT_EQ(Text("And", 0, {Bool(states[i]), Bool(states[j])}), andTable[i][j]);
      EXPECT_EQ(Text("Or", 0, {Bool(states[i]), Bool(states[j])}), orTable[i][j]);
    }
  }
  EXPECT_EQ(Text("Not", 0, {Bool(2)}), "Unknown");
  EXPECT_EQ(Text("Not", 0, {Bool(0)}), "True");
  // A state other than 0, 1 and 2 is treated as Unknown.
  EXPECT_EQ(Text("Not", 0, {Bool(7)}), "Unknown");
}

TEST_F(OperatorsTest, Comparison) {
  // Capitals sort before small letters, as in ASCII, where B is 66 and a is 97. An order that
  // ignored case would give False.
  EXPECT_EQ(Op("Less", Txt("B"), Txt("a")), "True");
  // A text that continues another one comes after it.
  EXPECT_EQ(Op("Greater", Txt("ab"), Txt("a")), "True");
  // Each text order against the four tests: equal texts are neither less
  // nor greater, and both non-strict tests hold.
  struct Order {
    // The operands are followed by the expected text of each test, in the order in which the loop
    // below runs them.
    const char *x, *y;
    const char *less, *lessEqual, *greater, *greaterEqual;
  };
  const Order orders[] = {{"a", "a", "False", "True", "False", "True"},
                          {"a", "b", "True", "True", "False", "False"},
                          {"b", "a", "False", "False", "True", "True"}};
  for (const Order &o : orders) {
    SCOPED_TRACE(std::string(o.x) + " vs " + o.y);
    EXPECT_EQ(Op("Less", Txt(o.x), Txt(o.y)), o.less);
    EXPECT_EQ(Op("LessEqual", Txt(o.x), Txt(o.y)), o.lessEqual);
    EXPECT_EQ(Op("Greater", Txt(o.x), Txt(o.y)), o.greater);
    EXPECT_EQ(Op("GreaterEqual", Txt(o.x), Txt(o.y)), o.greaterEqual);
  }
  EXPECT_EQ(Op("Less", Num(1, 3), Dbl(0.34)), "True");
  // Mixed precisions: the non-strict tests allow 1e-8.
  EXPECT_EQ(Op("GreaterEqual", Dbl(0.999999999), Num(1)), "True");
  // The gap to 1 is 1e-9, inside the tolerance, so the values count as equal: the non-strict test
  // above holds and this strict one does not.
  EXPECT_EQ(Op("Greater", Dbl(0.999999999), Num(1)), "False");
}

TEST_F(OperatorsTest, Equality) {
  // Equality includes the precision, so an exact 1 differs from the double 1.0 although neither is
  // larger.
  EXPECT_EQ(Op("Equal", Num(1), Dbl(1.0)), "False");
  EXPECT_EQ(Op("NotEqual", Num(1), Dbl(1.0)), "True");
  // Fractions are compared in lowest terms: 2/4 is 1/2.
  EXPECT_EQ(Op("Equal", Num(2, 4), Num(1, 2)), "True");
  EXPECT_EQ(Op("Equal", Txt("a"), Txt("a")), "True");
  // Equality is not three-valued: two Unknowns are equal, and the answer is a plain True.
  EXPECT_EQ(Op("Equal", Bool(2), Bool(2)), "True");
  // The types of two nulls do not matter to Equal.
  EXPECT_EQ(Op("Equal", new NullPortion(porTEXT), new NullPortion(porNUMBER)), "True");
  EXPECT_EQ(Op("Equal", new NullPortion(porTEXT), Txt("a")), "False");
  EXPECT_EQ(Op("NotEqual", new NullPortion(porTEXT), Txt("a")), "True");
  EXPECT_EQ(Op("NotEqual", new NullPortion(porTEXT), new NullPortion(porTEXT)), "False");
}

// The operators on numbers held in words: results at and just past the
// word limits become big integers, mixed operands follow the precision
// rules, and the texts show each result's kind.
TEST_F(OperatorsTest, WordEdges) {
  // min is -INT64_MAX and not INT64_MIN, so the range is symmetric and negating either end stays
  // inside it.
  const long max = INT64_MAX, min = -INT64_MAX;  // the widest words
  struct Case {
    const char *op;
    Portion *x, *y;
    const char *result;
  };
  // Some of the sums behind the table: 4611686018427387904 is 2^62, so doubling it gives 2^63, one
  // past max. 3037000499 is the largest integer whose square still fits. 1/2 + max is (1 + 2 *
  // max) / 2, whose numerator needs more than a signed word. As a double, max + 1 is rounded to
  // 2^63.
  const Case cases[] = {
      {"Plus", Num(max - 1), Num(1), "9223372036854775807"},
      {"Plus", Num(max), Num(1), "9223372036854775808"},
      {"Plus", Num(max), Num(max), "18446744073709551614"},
      {"Minus", Num(min), Num(1), "-9223372036854775808"},
      {"Minus", Num(min + 1), Num(1), "-9223372036854775807"},
      {"Minus", Num(0), Num(min), "9223372036854775807"},
      {"Minus", Num(-1), Num(max), "-9223372036854775808"},
      {"Times", Num(4611686018427387904L), Num(2), "9223372036854775808"},
      {"Times", Num(-4611686018427387904L), Num(2), "-9223372036854775808"},
      {"Times", Num(3037000499L), Num(3037000499L), "9223372030926249001"},
      {"Times", Num(max), Num(-1), "-9223372036854775807"},
      {"Times", Num(0), Num(min), "0"},
      {"Divide", Num(min), Num(-1), "9223372036854775807"},
      {"Divide", Num(-6), Num(4), "-3/2"},
      {"Divide", Num(6), Num(-4), "-3/2"},
      {"Divide", Num(0), Num(-4), "0"},
      {"Divide", Num(0), Dbl(-4), "-0.000000"},
      {"IntegerDivide", Num(min), Num(-1), "9223372036854775807"},
      {"Modulus", Num(min), Num(-2), "-1"},
      {"Plus", Num(max), Dbl(1), "9223372036854775808.000000"},
      {"Plus", Num(1, 2), Num(max), "18446744073709551615/2"},
      {"Plus", Num(1, 2), Num(1, 2), "1"},
      {"Plus", Num(2), Dbl(0.5), "2.500000"},
      {"Minus", Dbl(0.5), Num(1), "-0.500000"},
      {"Times", Num(-3), Dbl(0), "-0.000000"},
      {"Plus", Num(0), Num(0), "0"},
      {"Plus", Dbl(-0.0), Num(0), "0.000000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.op) + "[" + Str(c.x->OutputString()) + ", " +
                 Str(c.y->OutputString()) + "]");
    EXPECT_EQ(Op(c.op, c.x, c.y), c.result);
  }
  EXPECT_EQ(Text("Negate", 0, {Num(min)}), "9223372036854775807");
  // An exact zero has no sign, whereas negating the double zero below prints a minus.
  EXPECT_EQ(Text("Negate", 0, {Num(0)}), "0");
  EXPECT_EQ(Text("Negate", 0, {Dbl(0)}), "-0.000000");
  // 2^63 does not fit in a long, so the operand has to be built from text. Its negation would fit
  // in 64 bits, and must come out right from a big operand.
  EXPECT_EQ(Text("Negate", 0, {new NumberPortion(gNumber(TextToInteger("9223372036854775808")))}),
            "-9223372036854775808");
  EXPECT_EQ(OpError("Divide", Num(max), Dbl(-0.0)), "Divide by zero in gNumber");
  EXPECT_EQ(Op("Divide", Num(max), Num(0)), "Null(NUMBER)");
  EXPECT_EQ(Op("Modulus", Num(max), Num(0)), "Null(INTEGER)");
}

// Every number operator agrees with the gNumber operation on the same
// operands, in value and in precision, whichever way the operands are
// held: in the value, in a cell shared with a reference copy, or as a
// gNumber pinned in that cell.
TEST_F(OperatorsTest, NumberOperatorsFollowTheNumbers) {
  // Each value is paired with each, itself included. The list mixes words, fractions, an integer
  // beyond the word range, both double zeros and a double too large for an integer word. 1.0 -
  // 5e-9 lies within 1e-8 of 1, which brings the tolerance of the mixed comparisons into play.
  const gNumber values[] = {gNumber(0),
                            gNumber(1),
                            gNumber(-1),
                            gNumber(7),
                            gNumber(-3),
                            gNumber(long(INT64_MAX)),
                            gNumber(-long(INT64_MAX)),
                            gNumber(long(INT64_MIN)),
                            gNumber(9007199254740993L),  // 2^53 + 1: no exact double
                            gNumber(gRational(1, 3)),
                            gNumber(gRational(-5, 2)),
                            gNumber(TextToInteger("100000000000000000000000")),
                            gNumber(0.0),
                            gNumber(-0.0),
                            gNumber(2.5),
                            gNumber(1.0 - 5e-9),
                            gNumber(-1e300)};
  enum Held { inValue, inCell, pinned };
  // Builds one operand. For the two cell forms, keep owns the original portion so that it lives on
  // beside the copy that is returned; keep must therefore outlive the call that uses the operand.
  auto make = [](const gNumber &x, Held held, std::vector<std::unique_ptr<Portion>> &keep) {
    auto *p = new NumberPortion(x);
    if (held == inValue) return static_cast<Portion *>(p);
    keep.emplace_back(p);
    auto *copy = static_cast<NumberPortion *>(p->RefCopy());
    // Called for its effect on the shared cell; the result is not needed.
    if (held == pinned) copy->Value();
    return static_cast<Portion *>(copy);
  };
  auto number = [](const std::unique_ptr<Portion> &r) {
    EXPECT_EQ(r->Spec().Type, porNUMBER);
    return static_cast<NumberPortion *>(r.get())->Number();
  };
  auto truth = [](const std::unique_ptr<Portion> &r) {
    EXPECT_EQ(r->Spec().Type, porBOOLEAN);
    // Only 1 counts as true, so an Unknown result reads as false here.
    return static_cast<BoolPortion *>(r.get())->Value() == 1;
  };
  for (const gNumber &x : values) {
    for (const gNumber &y : values) {
      for (Held held : {inValue, inCell, pinned}) {
        SCOPED_TRACE(Str(ToText(x)) + " and " + Str(ToText(y)) + " held " + std::to_string(held));
        std::vector<std::unique_ptr<Portion>> keep;
        // Operands are made anew for every operator, so what one call does to a cell cannot
        // influence the next.
        auto call = [&](const char *name) {
          Args args{make(x, held, keep), make(y, held, keep)};
          return Call(name, SigFor(name, porNUMBER), args);
        };
        // The texts tell 0.0 from -0.0, which a numeric comparison of doubles would take for
        // equal; the precision is checked separately.
        auto same = [](const gNumber &got, const gNumber &want) {
          EXPECT_EQ(got.Precision(), want.Precision());
          EXPECT_EQ(ToText(got), ToText(want));
        };
        same(number(call("Plus")), x + y);
        same(number(call("Minus")), x - y);
        same(number(call("Times")), x * y);
        // -0.0 == 0.0 holds in C++, so both double zeros take this branch.
        if (y.Precision() == precDOUBLE && y.ToDouble() == 0.0) {
          EXPECT_EQ(ErrorOf([&] { call("Divide"); }), "Divide by zero in gNumber");
        } else if (y != gNumber(0)) {
          // An exact zero divisor is left out, since Divide answers it with a null, which number
          // cannot read.
          same(number(call("Divide")), x / y);
        }
        EXPECT_EQ(truth(call("Less")), x < y);
        EXPECT_EQ(truth(call("LessEqual")), x <= y);
        EXPECT_EQ(truth(call("Greater")), x > y);
        EXPECT_EQ(truth(call("GreaterEqual")), x >= y);
        EXPECT_EQ(truth(call("Equal")), x == y);
        EXPECT_EQ(truth(call("NotEqual")), x != y);
        // Both operands must be exact integers, because the expected values come from their
        // numerators, and the numerator is the whole value only when the denominator is 1.
        if (x.IsInteger() && y.IsInteger() && x.Precision() == precRATIONAL &&
            y.Precision() == precRATIONAL && y != gNumber(0)) {
          const gInteger &a = x.RationalValue().Numerator(), &b = y.RationalValue().Numerator();
          same(number(call("IntegerDivide")), gNumber(a / b));
          same(number(call("Modulus")), gNumber(a % b));
        }
      }
      // Negate is tried on a shared cell only, with a keep of its own that outlives the call.
      std::vector<std::unique_ptr<Portion>> keep;
      Args negated{make(x, inCell, keep)};
      EXPECT_EQ(ToText(number(Call("Negate", 0, negated))), ToText(-x));
    }
  }
}

// A null number is equal only to another null, and the number rows of the
// orderings do not take one.
TEST_F(OperatorsTest, NullNumbers) {
  // The null comes first here and selects the TEXT row; in the next check the number comes first,
  // so the NUMBER row meets a null as its second operand.
  EXPECT_EQ(Op("Equal", new NullPortion(porNUMBER), Num(0)), "False");
  EXPECT_EQ(Op("Equal", Num(0), new NullPortion(porNUMBER)), "False");
  EXPECT_EQ(Op("NotEqual", Dbl(0), new NullPortion(porNUMBER)), "True");
  EXPECT_EQ(Op("Equal", new NullPortion(porNUMBER), new NullPortion(porNUMBER)), "True");
}

TEST_F(OperatorsTest, TextAndCopies) {
  EXPECT_EQ(Op("Plus", Txt("a"), Txt("b")), "\"ab\"");
  // Parentheses passes its argument through, so a null keeps its type and a list its elements.
  EXPECT_EQ(Text("Parentheses", 0, {new NullPortion(porNUMBER)}), "Null(NUMBER)");
  EXPECT_EQ(Text("Parentheses", 0, {List({Num(1)})}), "{ 1 }");
}

}  // namespace
