#ifndef TESTS_SOLVERFUNCS_SFTEST_H
#define TESTS_SOLVERFUNCS_SFTEST_H

// Helpers of the solver built-in tests: a machine with every built-in
// registered, games read from text or fixture files and put into variables,
// statements run as a user types them, and direct calls of one signature's
// handler the way the call machinery makes them (for the interrupt paths,
// which a statement cannot reach: the interpreter itself polls the status
// object between calls).

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemparse.h"
#include "language/zemstatus.h"
#include "support/zemmachine.h"

namespace sftest {

inline std::string Str(const gText &t) { return std::string(static_cast<const char *>(t)); }

inline std::string FixtureText(const std::string &name) {
  std::ifstream in(std::string(ZEM_TEST_DATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game of an .nfg text; the test fails without one.
inline Nfg *ReadNfg(const std::string &text) {
  gStringInput in(text.c_str());
  Nfg *nfg = nullptr;
  gText reason;
  if (!ReadNfgFile(in, nfg, &reason)) {
    ADD_FAILURE() << "bad .nfg text: " << Str(reason);
    return nullptr;
  }
  return nfg;
}

// The arguments of one direct call; owns them.
struct Args {
  std::vector<Portion *> v;
  Args(std::initializer_list<Portion *> values) : v(values) {}
  Args(const Args &) = delete;
  Args &operator=(const Args &) = delete;
  ~Args() {
    for (Portion *p : v) delete p;
  }
  Portion *operator[](size_t i) const { return v[i]; }
};

// An expression and the exact text of its value or its error line.
struct Case {
  const char *expression;
  const char *result;
};

inline const gNumber &Num(Portion *p) { return static_cast<NumberPortion *>(p)->Value(); }

// An output stream that requests an interrupt of gzemStatus once it has
// been handed `lines` writes that begin a line ("\n..."): given to a solver
// as its trace file, it stops the run at the solver's next poll after that
// trace line, in the middle of its work.
class InterruptingOutput : public gStringOutput {
 public:
  explicit InterruptingOutput(int lines = 1) : left(lines) {}

 protected:
  void Print(const char *format, ...) override {
    char text[8];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (text[0] == '\n' && --left <= 0) gzemStatus.SetInterrupt();
  }

 private:
  int left;
};

class MachineTest : public ZemMachineTest {
 protected:
  ~MachineTest() override { m.Clear(); }

  // Defines <name> as the game of the text, <name>S as its full support,
  // <name>M as the centroid of that support, and <name>P1, <name>P2, ... as
  // its players. Returns the game (owned by the values).
  Nfg *DefineNfg(const std::string &name, const std::string &text) {
    Nfg *nfg = ReadNfg(text);
    if (!nfg) return nullptr;
    m.VarDefine(name.c_str(), new NfgPortion(nfg));
    NFSupport support(*nfg);
    m.VarDefine((name + "S").c_str(), new NfSupportPortion(support));
    m.VarDefine((name + "M").c_str(),
                new MixedPortion(new MixedSolution(MixedProfile<gNumber>(support))));
    for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
      m.VarDefine((name + "P" + std::to_string(pl)).c_str(),
                  new NfPlayerPortion(nfg->Players()[pl]));
    }
    return nfg;
  }
  Nfg *DefineNfgFile(const std::string &name, const std::string &file) {
    return DefineNfg(name, FixtureText(file));
  }

  // What the statement writes to gout, then "|" and what it writes to gerr.
  std::string Run(const std::string &statement) {
    gStringOutput out, err;
    gRedirect r1(gout, out), r2(gerr, err);
    Parse(statement.c_str(), "test", 1, statement.c_str());
    std::string text = Str(out.Text());
    if (err.Text().Length() > 0) text += "|" + Str(err.Text());
    return text;
  }
  // The text of the value of an expression, Print-free: assigns it to a
  // scratch variable and reads the variable's OutputString.
  std::string Value(const std::string &expression) {
    const std::string out = Run("zzValue := " + expression);
    if (!out.empty()) return "output: " + out;
    if (!m.VarIsDefined("zzValue")) return "(undefined)";
    std::string text = Str(m.VarValue("zzValue")->OutputString());
    m.UnAssignByName("zzValue");
    return text;
  }
  // The error line a statement prints ("ERROR: ..." or "EXCEPTION: ..."),
  // the "In function" line dropped; empty when there is none.
  std::string Error(const std::string &statement) {
    const std::string out = Run(statement);
    for (const char *mark : {"ERROR: ", "EXCEPTION: "}) {
      const size_t at = out.find(mark);
      if (at != std::string::npos) {
        std::string line = out.substr(at);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
      }
    }
    return "";
  }
  Portion *Var(const std::string &name) { return m.VarValue(name.c_str()); }
  std::string VarText(const std::string &name) { return Str(Var(name)->OutputString()); }

  // Runs signature sig of the function name on args, after filling the
  // missing optional ones with copies of the defaults; the result is the
  // caller's, args stay the caller's (see Args).
  std::unique_ptr<Portion> Call(const char *name, int sig, std::vector<Portion *> &args) {
    zemFunction *f = m.FunctionNamed(name);
    if (!f) throw zemRuntimeError(gText("no function ") + name);
    const zemSignature &s = f->Signature(sig);
    for (int j = static_cast<int>(args.size()); j < s.ParamCount; ++j) {
      args.push_back(s.Params[j].Default->ValCopy());
    }
    return std::unique_ptr<Portion>(s.Handler(args.data()));
  }
};

}  // namespace sftest

#endif  // TESTS_SOLVERFUNCS_SFTEST_H
