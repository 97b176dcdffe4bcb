// Handlers of the operator table. Arguments arrive by value, in parameter
// order; every handler returns a new value.

#include "builtins/operators.h"

#include <cstring>
#include <functional>
#include <memory>

#include "foundation/gmath.h"
#include "games/behavsol.h"
#include "games/efsupport.h"
#include "games/mixedsol.h"
#include "language/builtinkit.h"
#include "language/gameportion.h"
#include "language/portion.h"
#include "language/zemstatus.h"

namespace {

gNumber Number(Portion *p) { return static_cast<NumberPortion *>(p)->Number(); }
const gText &Text(Portion *p) { return static_cast<TextPortion *>(p)->Value(); }
int Bool(Portion *p) { return static_cast<BoolPortion *>(p)->Value(); }
bool IsNull(const Portion *p) { return p->Spec().Type == porNULL; }

Portion *NullNumber() { return new NullPortion(porNUMBER); }
bool IsExactZero(const gNumber &x) { return x.Precision() == precRATIONAL && x == gNumber(0); }
bool IsDoubleZero(const gNumber &x) { return x.Precision() == precDOUBLE && x.ToDouble() == 0.0; }

// ---- three-valued logic; any state but False and True is Unknown
constexpr int kFalse = 0, kTrue = 1, kUnknown = 2;
int Tri(int b) { return b == kFalse || b == kTrue ? b : kUnknown; }

Portion *And(Portion **a) {
  const int x = Tri(Bool(a[0])), y = Tri(Bool(a[1]));
  if (x == kFalse || y == kFalse) return new BoolPortion(kFalse);
  return new BoolPortion(x == kUnknown || y == kUnknown ? kUnknown : kTrue);
}

Portion *Or(Portion **a) {
  const int x = Tri(Bool(a[0])), y = Tri(Bool(a[1]));
  if (x == kTrue || y == kTrue) return new BoolPortion(kTrue);
  return new BoolPortion(x == kUnknown || y == kUnknown ? kUnknown : kFalse);
}

Portion *Not(Portion **a) {
  const int x = Tri(Bool(a[0]));
  return new BoolPortion(x == kUnknown ? kUnknown : 1 - x);
}

// ---- operands read in place
//
// The number operators work on machine words when they can: two exact
// integers of one word give a word result unless it overflows (the
// compiler's overflow checks decide), and doubles, with exact integers
// below 2^53 in magnitude whose conversion to double is exact, compute in
// doubles. Those are the results the gNumber operations give; everything
// else (fractions, integers beyond a word, overflow) takes the gNumber
// path, which is the one rule for all numbers.

using Form = NumberPortion::Form;

// An integer below 2^53 in magnitude converts to the double of the same
// value, as gRational::ToDouble would give it.
constexpr int64_t kExactDoubleLimit = int64_t(1) << 53;

struct Operand {
  explicit Operand(const Portion *p) : value(static_cast<const NumberPortion *>(p)) {
    form = value->Read(word, real);
  }

  // The operand as a double for a double operation, when its conversion
  // needs no rational arithmetic.
  bool AsDouble(double &x) const {
    if (form == Form::real) {
      x = real;
      return true;
    }
    if (form == Form::integer && word < kExactDoubleLimit && word > -kExactDoubleLimit) {
      x = static_cast<double>(word);
      return true;
    }
    return false;
  }

  // The operand as a gNumber: in place when it is held as one, otherwise
  // built in scratch from its word.
  const gNumber &Number(gNumber &scratch) const {
    switch (form) {
      case Form::integer:
        scratch = gNumber(static_cast<long>(word));
        return scratch;
      case Form::real:
        scratch = gNumber(real);
        return scratch;
      case Form::exact:
        break;
    }
    return value->Exact();
  }

  const NumberPortion *value;
  Form form;
  int64_t word;  // the integer, for Form::integer
  double real;   // the double, for Form::real
};

// Whether x and y make a double operation: at least one is a double and
// both convert to double directly. mixed tells whether their precisions
// differ.
bool Doubles(const Operand &x, const Operand &y, double &dx, double &dy, bool &mixed) {
  if (x.form != Form::real && y.form != Form::real) return false;
  mixed = x.form != y.form;
  return x.AsDouble(dx) && y.AsDouble(dy);
}

bool Doubles(const Operand &x, const Operand &y, double &dx, double &dy) {
  bool mixed;
  return Doubles(x, y, dx, dy, mixed);
}

bool Words(const Operand &x, const Operand &y) {
  return x.form == Form::integer && y.form == Form::integer;
}

// x + y, x - y and x * y of two words in r, or false when the result
// overflows or is -2^63, which is no word of a gInteger.
bool AddWords(int64_t x, int64_t y, int64_t &r) {
  return !__builtin_add_overflow(x, y, &r) && r != INT64_MIN;
}
bool SubtractWords(int64_t x, int64_t y, int64_t &r) {
  return !__builtin_sub_overflow(x, y, &r) && r != INT64_MIN;
}
bool MultiplyWords(int64_t x, int64_t y, int64_t &r) {
  return !__builtin_mul_overflow(x, y, &r) && r != INT64_MIN;
}

// op on the two operands as gNumbers. Kept out of line, so that the word
// paths of the handlers need no room for gNumbers.
template <class Op>
[[gnu::noinline]] Portion *OnNumbers(const Operand &x, const Operand &y, Op op) {
  gNumber xs, ys;
  return op(x.Number(xs), y.Number(ys));
}

// x op y of two numbers: as words while the result is one, as doubles when
// either is a double, otherwise exactly.
template <bool (*OnWords)(int64_t, int64_t, int64_t &), class DoubleOp, class ExactOp>
Portion *Arithmetic(Portion **a, DoubleOp onDoubles, ExactOp exact) {
  const Operand x(a[0]), y(a[1]);
  int64_t r;
  if (Words(x, y) && OnWords(x.word, y.word, r)) return NumberPortion::FromWord(r);
  double dx, dy;
  if (Doubles(x, y, dx, dy)) return NumberPortion::FromDouble(onDoubles(dx, dy));
  return OnNumbers(x, y, [exact](const gNumber &p, const gNumber &q) { return new NumberPortion(exact(p, q)); });
}

// ---- arithmetic
Portion *Plus(Portion **a) {
  return Arithmetic<AddWords>(a, std::plus<double>(), std::plus<gNumber>());
}

Portion *Minus(Portion **a) {
  return Arithmetic<SubtractWords>(a, std::minus<double>(), std::minus<gNumber>());
}

Portion *Times(Portion **a) {
  return Arithmetic<MultiplyWords>(a, std::multiplies<double>(), std::multiplies<gNumber>());
}

Portion *Negate(Portion **a) {
  const Operand x(a[0]);
  // A word is never -2^63, so its negation is a word too.
  if (x.form == Form::integer) return NumberPortion::FromWord(-x.word);
  if (x.form == Form::real) return NumberPortion::FromDouble(-x.real);
  return new NumberPortion(-x.value->Exact());
}

Portion *Divide(Portion **a) {
  const Operand x(a[0]), y(a[1]);
  // An exact zero is always a word.
  if (y.form == Form::integer && y.word == 0) return NullNumber();
  // Two words give a word when the division is exact, otherwise their
  // fraction, reduced by a word gcd.
  if (Words(x, y)) {
    if (x.word % y.word == 0) return NumberPortion::FromWord(x.word / y.word);
    return new NumberPortion(gNumber(gRational(static_cast<long>(x.word), static_cast<long>(y.word))));
  }
  double dx, dy;
  // A double zero divisor is the number's own error, raised on its path.
  if (Doubles(x, y, dx, dy) && dy != 0.0) return NumberPortion::FromDouble(dx / dy);
  return OnNumbers(x, y, [](const gNumber &p, const gNumber &q) { return new NumberPortion(p / q); });
}

// The integers that x and y stand for, or false (with a null result due)
// for an exact zero divisor. A double zero divisor is the number's error:
// no integer division by zero is ever made.
bool IntegerOperands(Portion **a, gInteger &x, gInteger &y) {
  const gNumber &divisor = Number(a[1]);
  if (IsExactZero(divisor)) return false;
  if (IsDoubleZero(divisor)) throw gNumber::DivideByZero();
  x = Number(a[0]).ToRational().Numerator();
  y = divisor.ToRational().Numerator();
  return true;
}

// An exact zero divisor gives a null, as Divide does, of the declared
// result type INTEGER. Two words divide as words: C++ truncates the
// quotient toward zero and gives the remainder the dividend's sign, as
// gInteger does.
Portion *IntegerDivide(Portion **a) {
  const Operand xw(a[0]), yw(a[1]);
  if (Words(xw, yw) && yw.word != 0) return NumberPortion::FromWord(xw.word / yw.word);
  gInteger x, y;
  if (!IntegerOperands(a, x, y)) return new NullPortion(porINTEGER);
  return new NumberPortion(gNumber(x / y));
}

Portion *Modulus(Portion **a) {
  const Operand xw(a[0]), yw(a[1]);
  if (Words(xw, yw) && yw.word != 0) return NumberPortion::FromWord(xw.word % yw.word);
  gInteger x, y;
  if (!IntegerOperands(a, x, y)) return new NullPortion(porINTEGER);
  return new NumberPortion(gNumber(x % y));
}

Portion *Power(Portion **a) {
  const gNumber &x = Number(a[0]), &y = Number(a[1]);
  if (x.Precision() == precDOUBLE || y.Precision() == precDOUBLE) {
    return new NumberPortion(gNumber(gPow(x.ToDouble(), y.ToDouble())));
  }
  if (!y.IsInteger()) {
    throw zemRuntimeError("Not implemented for rational base with non-integer exponent");
  }
  // The exponent as a 32-bit integer, clamped to that range.
  const long n = y.ToRational().Numerator().ToLong();
  // The reciprocal of 0 is no rational: the same null as a division by 0.
  if (n < 0 && IsExactZero(x)) return NullNumber();
  return new NumberPortion(gNumber(Pow(x.ToRational(), n)));
}

Portion *Exp(Portion **a) { return new NumberPortion(gNumber(gExp(Number(a[0]).ToDouble()))); }

Portion *Log(Portion **a) {
  const double x = Number(a[0]).ToDouble();
  // Tested before the call, so that no math error is reported for it.
  if (!(x > 0.0)) return NullNumber();
  return new NumberPortion(gNumber(gLog(x)));
}

Portion *Float(Portion **a) { return new NumberPortion(gNumber(Number(a[0]).ToDouble())); }
Portion *Rational(Portion **a) { return new NumberPortion(gNumber(Number(a[0]).ToRational())); }
Portion *Version(Portion **) { return new NumberPortion(gNumber(0.963)); }

// ---- comparison: numbers by gNumber, texts byte by byte (strcmp)
int TextCompare(Portion **a) { return std::strcmp(Text(a[0]), Text(a[1])); }

// The four orderings of numbers, as the gNumber operators decide them:
// between precisions the operands compare as doubles, and only the
// non-strict orderings allow the number's tolerance.
enum class Ordering { less, lessEqual, greater, greaterEqual };

template <class T>
bool Ordered(Ordering o, const T &x, const T &y) {
  switch (o) {
    case Ordering::less:
      return x < y;
    case Ordering::lessEqual:
      return x <= y;
    case Ordering::greater:
      return x > y;
    case Ordering::greaterEqual:
      break;
  }
  return x >= y;
}

Portion *CompareNumbers(Portion **a, Ordering o) {
  const Operand x(a[0]), y(a[1]);
  if (Words(x, y)) return new BoolPortion(Ordered(o, x.word, y.word));
  double dx, dy;
  bool mixed;
  if (Doubles(x, y, dx, dy, mixed)) {
    if (mixed && o == Ordering::lessEqual) dy += gNumber::MixedTolerance();
    if (mixed && o == Ordering::greaterEqual) dy -= gNumber::MixedTolerance();
    return new BoolPortion(Ordered(o, dx, dy));
  }
  return OnNumbers(x, y, [o](const gNumber &p, const gNumber &q) { return new BoolPortion(Ordered(o, p, q)); });
}

Portion *GreaterNumber(Portion **a) { return CompareNumbers(a, Ordering::greater); }
Portion *GreaterEqualNumber(Portion **a) { return CompareNumbers(a, Ordering::greaterEqual); }
Portion *LessNumber(Portion **a) { return CompareNumbers(a, Ordering::less); }
Portion *LessEqualNumber(Portion **a) { return CompareNumbers(a, Ordering::lessEqual); }
Portion *GreaterText(Portion **a) { return new BoolPortion(TextCompare(a) > 0); }
Portion *GreaterEqualText(Portion **a) { return new BoolPortion(TextCompare(a) >= 0); }
Portion *LessText(Portion **a) { return new BoolPortion(TextCompare(a) < 0); }
Portion *LessEqualText(Portion **a) { return new BoolPortion(TextCompare(a) <= 0); }

// Equal precisions and equal values. Read forms are normal: an exact
// number of Form::exact is never a word, so it can equal only another of
// its form.
bool EqualNumbers(const Operand &x, const Operand &y) {
  if (x.form != y.form) return false;
  switch (x.form) {
    case Form::integer:
      return x.word == y.word;
    case Form::real:
      return x.real == y.real;
    case Form::exact:
      break;
  }
  return x.value->Exact() == y.value->Exact();
}

// ---- equality, one rule per type; both arguments have the row's type
// unless null.
bool Equal(const Portion *x, const Portion *y) {
  switch (x->Spec().Type) {
    case porBOOLEAN:
      return static_cast<const BoolPortion *>(x)->Value() ==
             static_cast<const BoolPortion *>(y)->Value();
    case porNUMBER:
      return EqualNumbers(Operand(x), Operand(y));
    case porTEXT:
      return static_cast<const TextPortion *>(x)->Value() ==
             static_cast<const TextPortion *>(y)->Value();
    case porNFG:
    case porEFG:
      return x->Game() == y->Game();
    default:
      // Game elements by identity; supports and profiles by their own
      // equality.
      return zemGameValuesEqual(*x, *y);
  }
}

Portion *EqualAny(Portion **a) {
  if (IsNull(a[0]) || IsNull(a[1])) return new BoolPortion(IsNull(a[0]) && IsNull(a[1]));
  return new BoolPortion(Equal(a[0], a[1]));
}

Portion *NotEqualAny(Portion **a) {
  if (IsNull(a[0]) || IsNull(a[1])) return new BoolPortion(IsNull(a[0]) != IsNull(a[1]));
  return new BoolPortion(!Equal(a[0], a[1]));
}

// ---- text and values
Portion *PlusText(Portion **a) { return new TextPortion(Text(a[0]) + Text(a[1])); }
Portion *Parentheses(Portion **a) { return a[0]->ValCopy(); }

// ---- profile arithmetic: a new solution, never an argument changed. The
// solution's own operators drop the copy's facts and make it double when
// the other operand is double. Mixed profiles are combined without a
// support check; behaviour profiles must have equal supports, read after
// each solution's revision check.
const MixedSolution &Mixed(Portion *p) { return static_cast<MixedPortion *>(p)->Value(); }
const BehavSolution &Behav(Portion *p) { return static_cast<BehavPortion *>(p)->Value(); }

// x combined with y by combine (on a copy of x); both of one kind.
template <class Combine>
Portion *CombineProfiles(Portion **a, const char *function, Combine combine) {
  const PortionType type = a[0]->Spec().Type;
  if (type == porMIXED && a[1]->Spec().Type == porMIXED) {
    auto result = std::make_unique<MixedSolution>(Mixed(a[0]));
    combine(*result, Mixed(a[1]));
    return new MixedPortion(result.release());
  }
  if (type == porBEHAV && a[1]->Spec().Type == porBEHAV) {
    if (Behav(a[0]).Support() != Behav(a[1]).Support()) throw zemRuntimeError("Support mismatch");
    auto result = std::make_unique<BehavSolution>(Behav(a[0]));
    combine(*result, Behav(a[1]));
    return new BehavPortion(result.release());
  }
  throw zemRuntimeError(gText("Internal error in ") + function + "[]");
}

Portion *ProfilePlus(Portion **a) {
  return CombineProfiles(a, "Plus", [](auto &x, const auto &y) { x += y; });
}

Portion *ProfileMinus(Portion **a) {
  return CombineProfiles(a, "Minus", [](auto &x, const auto &y) { x -= y; });
}

Portion *ProfileTimes(Portion **a) {
  if (a[1]->Spec().Type == porMIXED) {
    auto product = std::make_unique<MixedSolution>(Mixed(a[1]));
    *product *= Number(a[0]);
    return new MixedPortion(product.release());
  }
  if (a[1]->Spec().Type == porBEHAV) {
    auto product = std::make_unique<BehavSolution>(Behav(a[1]));
    *product *= Number(a[0]);
    return new BehavPortion(product.release());
  }
  throw zemRuntimeError("Internal error in Times[]");
}

struct OperatorRow {
  const char *prototype;
  zemHandler handler;
};

// The table, in registration order; a name in several rows gets one
// signature per row, in row order.
const OperatorRow kOperators[] = {
    {"And[x->BOOLEAN, y->BOOLEAN] =: BOOLEAN", And},
    {"Divide[x->NUMBER, y->NUMBER] =: NUMBER", Divide},
    {"Equal[x->BOOLEAN*, y->BOOLEAN*] =: BOOLEAN", EqualAny},
    {"Equal[x->NUMBER*, y->NUMBER*] =: BOOLEAN", EqualAny},
    {"Equal[x->TEXT*, y->TEXT*] =: BOOLEAN", EqualAny},
    {"Equal[x->EFG*, y->EFG*] =: BOOLEAN", EqualAny},
    {"Equal[x->EFPLAYER*, y->EFPLAYER*] =: BOOLEAN", EqualAny},
    {"Equal[x->NODE*, y->NODE*] =: BOOLEAN", EqualAny},
    {"Equal[x->INFOSET*, y->INFOSET*] =: BOOLEAN", EqualAny},
    {"Equal[x->EFOUTCOME*, y->EFOUTCOME*] =: BOOLEAN", EqualAny},
    {"Equal[x->ACTION*, y->ACTION*] =: BOOLEAN", EqualAny},
    {"Equal[x->EFSUPPORT*, y->EFSUPPORT*] =: BOOLEAN", EqualAny},
    {"Equal[x->BEHAV*, y->BEHAV*] =: BOOLEAN", EqualAny},
    {"Equal[x->NFG*, y->NFG*] =: BOOLEAN", EqualAny},
    {"Equal[x->NFPLAYER*, y->NFPLAYER*] =: BOOLEAN", EqualAny},
    {"Equal[x->STRATEGY*, y->STRATEGY*] =: BOOLEAN", EqualAny},
    {"Equal[x->NFOUTCOME*, y->NFOUTCOME*] =: BOOLEAN", EqualAny},
    {"Equal[x->NFSUPPORT*, y->NFSUPPORT*] =: BOOLEAN", EqualAny},
    {"Equal[x->MIXED*, y->MIXED*] =: BOOLEAN", EqualAny},
    {"Exp[x->NUMBER] =: NUMBER", Exp},
    {"Float[x->NUMBER] =: NUMBER", Float},
    {"Greater[x->NUMBER, y->NUMBER] =: BOOLEAN", GreaterNumber},
    {"Greater[x->TEXT, y->TEXT] =: BOOLEAN", GreaterText},
    {"GreaterEqual[x->NUMBER, y->NUMBER] =: BOOLEAN", GreaterEqualNumber},
    {"GreaterEqual[x->TEXT, y->TEXT] =: BOOLEAN", GreaterEqualText},
    {"IntegerDivide[x->INTEGER, y->INTEGER] =: INTEGER", IntegerDivide},
    {"Less[x->NUMBER, y->NUMBER] =: BOOLEAN", LessNumber},
    {"Less[x->TEXT, y->TEXT] =: BOOLEAN", LessText},
    {"LessEqual[x->NUMBER, y->NUMBER] =: BOOLEAN", LessEqualNumber},
    {"LessEqual[x->TEXT, y->TEXT] =: BOOLEAN", LessEqualText},
    {"Log[x->NUMBER] =: NUMBER", Log},
    {"Minus[x->NUMBER, y->NUMBER] =: NUMBER", Minus},
    {"Minus[x->MIXED, y->MIXED] =: MIXED", ProfileMinus},
    {"Minus[x->BEHAV, y->BEHAV] =: BEHAV", ProfileMinus},
    {"Modulus[x->INTEGER, y->INTEGER] =: INTEGER", Modulus},
    {"Negate[x->NUMBER] =: NUMBER", Negate},
    {"Not[x->BOOLEAN] =: BOOLEAN", Not},
    {"NotEqual[x->BOOLEAN*, y->BOOLEAN*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NUMBER*, y->NUMBER*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->TEXT*, y->TEXT*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->EFG*, y->EFG*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->EFPLAYER*, y->EFPLAYER*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NODE*, y->NODE*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->INFOSET*, y->INFOSET*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->EFOUTCOME*, y->EFOUTCOME*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->ACTION*, y->ACTION*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->EFSUPPORT*, y->EFSUPPORT*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->BEHAV*, y->BEHAV*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NFG*, y->NFG*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NFPLAYER*, y->NFPLAYER*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->STRATEGY*, y->STRATEGY*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NFOUTCOME*, y->NFOUTCOME*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->NFSUPPORT*, y->NFSUPPORT*] =: BOOLEAN", NotEqualAny},
    {"NotEqual[x->MIXED*, y->MIXED*] =: BOOLEAN", NotEqualAny},
    {"Or[x->BOOLEAN, y->BOOLEAN] =: BOOLEAN", Or},
    {"Parentheses[x->ANYTYPE*] =: ANYTYPE", Parentheses},
    {"Plus[x->NUMBER, y->NUMBER] =: NUMBER", Plus},
    {"Plus[x->TEXT, y->TEXT] =: TEXT", PlusText},
    {"Plus[x->MIXED, y->MIXED] =: MIXED", ProfilePlus},
    {"Plus[x->BEHAV, y->BEHAV] =: BEHAV", ProfilePlus},
    {"Power[x->NUMBER, y->NUMBER] =: NUMBER", Power},
    {"Rational[x->NUMBER] =: NUMBER", Rational},
    {"Times[x->NUMBER, y->NUMBER] =: NUMBER", Times},
    {"Times[x->NUMBER, y->MIXED] =: MIXED", ProfileTimes},
    {"Times[x->NUMBER, y->BEHAV] =: BEHAV", ProfileTimes},
    {"Version[] =: NUMBER", Version},
    {nullptr, nullptr},
};

}  // namespace

// Every handler only reads its arguments, so a call may hand it values it
// does not own; the profile rows are left out, since reading a profile's
// support may drop the profile's cached facts.
void RegisterOperators(Jorvel *machine) {
  for (const OperatorRow *row = kOperators; row->prototype; ++row) {
    auto *f = new zemFunction(row->prototype, row->handler, sigLISTABLE);
    if (!std::strstr(row->prototype, "MIXED") && !std::strstr(row->prototype, "BEHAV"))
      f->SetReadsArgsOnly();
    AddBuiltin(machine, f);
  }
}
