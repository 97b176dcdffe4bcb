// The interpreter beside python3 doing the same work in the same run:
// statement evaluation (a loop summing integers, a user function called in
// a loop, a loop building a small list constant, 10^5 iterations each) and
// parse speed (a generated script of 10,000 lines of typical statements,
// parsed into trees without running, against Python's compile() of a
// script of the same shape). The Python side times its own work, so the
// start-up of neither counts; the counters give both times per iteration
// and the ratio ours / python3.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/gstream.h"
#include "language/expression.h"
#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemparse.h"
#include "language/zemstatus.h"
#include "support/oracle.h"
#include "support/zemmachine.h"

namespace {

Portion *Plus(Portion **a) {
  return new NumberPortion(static_cast<NumberPortion *>(a[0])->Value() +
                           static_cast<NumberPortion *>(a[1])->Value());
}
Portion *Times(Portion **a) {
  return new NumberPortion(static_cast<NumberPortion *>(a[0])->Value() *
                           static_cast<NumberPortion *>(a[1])->Value());
}
Portion *Less(Portion **a) {
  return new BoolPortion(static_cast<NumberPortion *>(a[0])->Value() <
                         static_cast<NumberPortion *>(a[1])->Value());
}

// The machine, with the arithmetic the statements need when the general
// built-ins do not provide it yet.
struct Machine : ZemMachine {
  Machine() {
    const struct {
      const char *name, *prototype;
      zemHandler handler;
    } rows[] = {{"Plus", "Plus[x->NUMBER, y->NUMBER] =: NUMBER", Plus},
                {"Times", "Times[x->NUMBER, y->NUMBER] =: NUMBER", Times},
                {"Less", "Less[x->NUMBER, y->NUMBER] =: BOOLEAN", Less}};
    for (const auto &r : rows)
      if (!m.FunctionNamed(r.name)) m.AddFunction(new zemFunction(r.prototype, r.handler, 1));
  }
};

// Seconds python3 reports for its own timing of body (which must set the
// variable t to the elapsed time); negative when it could not run.
double PythonSeconds(const std::string &body) {
  const char *tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zem_bench_language_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return -1;
  const std::string script = "import time\n" + body + "\nprint(t)\n";
  const bool written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  close(fd);
  double t = -1;
  if (written) {
    const std::string command = std::string(oracle::kPython) + " '" + path + "' 2>/dev/null";
    if (FILE *pipe = popen(command.c_str(), "r")) {
      if (std::fscanf(pipe, "%lf", &t) != 1) t = -1;
      pclose(pipe);
    }
  }
  std::remove(path.c_str());
  return t;
}

template <class Ours>
void RaceWithPython(benchmark::State &state, Ours &&ours, const std::string &python) {
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ours();
    const double o =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double p = PythonSeconds(python);
    if (p < 0) {
      state.SkipWithError("python3 did not run");
      return;
    }
    oursTotal += o;
    peerTotal += p;
    state.SetIterationTime(o);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * oursTotal / n;
  state.counters["peer_ms"] = 1e3 * peerTotal / n;
  state.counters["ratio"] = oursTotal / peerTotal;
}

// Parses text once and runs it, quietly.
void RunStatement(const char *text) {
  gNullOutput quiet;
  gRedirect r1(gout, quiet), r2(gerr, quiet);
  Parse(text, "bench", 1, text);
}

void BM_SumLoop(benchmark::State &state) {
  Machine machine;
  RaceWithPython(
      state,
      [] { RunStatement("s := 0; i := 0; While[Less[i, 100000], i := i + 1; s := s + i]"); },
      "t0 = time.perf_counter()\ns = 0\ni = 0\nwhile i < 100000:\n    i = i + 1\n    s = s + i\n"
      "t = time.perf_counter() - t0");
}

void BM_UserFunction(benchmark::State &state) {
  Machine machine;
  RunStatement("NewFunction[inc[x->NUMBER], x + 1]");
  RaceWithPython(
      state, [] { RunStatement("i := 0; While[Less[i, 100000], i := inc[i]]"); },
      "def inc(x):\n    return x + 1\nt0 = time.perf_counter()\ni = 0\nwhile i < 100000:\n"
      "    i = inc(i)\nt = time.perf_counter() - t0");
}

void BM_ListConstant(benchmark::State &state) {
  Machine machine;
  RaceWithPython(
      state,
      [] { RunStatement("i := 0; While[Less[i, 100000], l := {i, i + 1, {i * 2}}; i := i + 1]"); },
      "t0 = time.perf_counter()\ni = 0\nwhile i < 100000:\n    l = [i, i + 1, [i * 2]]\n"
      "    i = i + 1\nt = time.perf_counter() - t0");
}

// 10,000 lines of typical statements, in both languages.
std::string ZemScript() {
  std::string s;
  for (int k = 0; k < 2000; ++k) {
    const std::string n = std::to_string(k);
    s += "x" + n + " := (a + " + n + ") * b - c / 2;\n";
    s += "f" + n + "[p->1, q->{1, 2, x" + n + "}, r<->y];\n";
    s += "If[x" + n + " > 3, y := {x" + n + ", \"t\"}, y := {}];\n";
    s += "While[i < 10, i := i + 1];\n";
    s += "NewFunction[g" + n + "[u->NUMBER, {v->2}] =: NUMBER, u * v + 1];\n";
  }
  return s;
}

std::string PythonScript() {
  std::string s;
  for (int k = 0; k < 2000; ++k) {
    const std::string n = std::to_string(k);
    s += "x" + n + " = (a + " + n + ") * b - c / 2\n";
    s += "f" + n + "(p=1, q=[1, 2, x" + n + "], r=y)\n";
    s += "y = [x" + n + ", 't'] if x" + n + " > 3 else []\n";
    s += "while i < 10: i = i + 1\n";
    s += "def g" + n + "(u, v=2): return u * v + 1\n";
  }
  return s;
}

void BM_ParseScript(benchmark::State &state) {
  Machine machine;
  const std::string zem = ZemScript();
  const std::string python = PythonScript();
  RaceWithPython(
      state,
      [&] {
        gNullOutput quiet;
        gRedirect r1(gout, quiet), r2(gerr, quiet);
        std::unique_ptr<zemExpression> tree(ParseOnly(zem.c_str(), "bench", 1, ""));
        benchmark::DoNotOptimize(tree.get());
      },
      "src = '''" + python + "'''\nt0 = time.perf_counter()\ncompile(src, 'bench', 'exec')\n"
      "t = time.perf_counter() - t0");
}

}  // namespace

BENCHMARK(BM_SumLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UserFunction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListConstant)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
