#ifndef TESTS_BUILTINS_BITEST_H
#define TESTS_BUILTINS_BITEST_H

// Helpers of the built-in tests: a machine with every built-in registered,
// and calls of one signature's handler the way the call machinery makes
// them (arguments in parameter order, missing optional ones filled with
// value copies of their defaults).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"
#include "support/zemmachine.h"

namespace bitest {

inline std::string Str(const gText &t) { return std::string(static_cast<const char *>(t)); }

// The arguments of one call; owns them.
struct Args {
  std::vector<Portion *> v;
  Args() = default;
  Args(std::initializer_list<Portion *> values) : v(values) {}
  Args(const Args &) = delete;
  Args &operator=(const Args &) = delete;
  ~Args() {
    for (Portion *p : v) delete p;
  }
  Portion *operator[](size_t i) const { return v[i]; }
};

inline Portion *Num(long n) { return new NumberPortion(gNumber(n)); }
inline Portion *Num(long n, long d) { return new NumberPortion(gNumber(gRational(n, d))); }
inline Portion *Dbl(double x) { return new NumberPortion(gNumber(x)); }
inline Portion *Txt(const char *s) { return new TextPortion(s); }
inline Portion *Bool(int b) { return new BoolPortion(b); }
// A list of the given values, which it takes over.
inline ListPortion *List(std::initializer_list<Portion *> values) {
  ListPortion *l = new ListPortion;
  for (Portion *p : values) l->Append(p);
  return l;
}

// The message of what f throws, or "no error".
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const gException &e) {
    return Str(e.Message());
  }
  return "no error";
}

class BuiltinTest : public ZemMachineTest {
 protected:

  // Runs signature sig of the function name on args, after filling the
  // missing optional arguments; the result is the caller's.
  std::unique_ptr<Portion> Call(const char *name, int sig, Args &args) {
    zemFunction *f = m.FunctionNamed(name);
    if (!f) throw zemRuntimeError(gText("no function ") + name);
    const zemSignature &s = f->Signature(sig);
    for (int j = static_cast<int>(args.v.size()); j < s.ParamCount; ++j) {
      if (!s.Params[j].Default) throw zemRuntimeError("missing argument");
      args.v.push_back(s.Params[j].Default->ValCopy());
    }
    return std::unique_ptr<Portion>(s.Handler(args.v.data()));
  }
  // The same with arguments made on the spot, returning the result's text.
  std::string Text(const char *name, int sig, std::initializer_list<Portion *> values) {
    Args args(values);
    std::unique_ptr<Portion> r = Call(name, sig, args);
    return r ? Str(r->OutputString()) : "(none)";
  }
  std::string Error(const char *name, int sig, std::initializer_list<Portion *> values) {
    Args args(values);
    return ErrorOf([&] { Call(name, sig, args); });
  }
};

// Captures gout (and gerr) while it lives.
class Capture {
 public:
  Capture() : out(gout, outText), err(gerr, errText) {}
  std::string Out() const { return Str(outText.Text()); }
  std::string Err() const { return Str(errText.Text()); }

 private:
  gStringOutput outText, errText;
  gRedirect out, err;
};

}  // namespace bitest

#endif  // TESTS_BUILTINS_BITEST_H
