// The interpreter beside python3 doing the same work in the same run:
// statement evaluation (loops summing integers with While and For, a user
// function called in a loop, a loop building a small list constant, 10^5
// iterations each) and parse speed (a generated script of 10,000 lines of
// typical statements, parsed into trees without running, against Python's
// compile() of a script of the same shape). The Python side times its own
// work, so the start-up of neither counts; the counters give both times per
// iteration and the ratio ours / python3.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/consolehost.h"
#include "console/terminal.h"
#include "console/winoutput.h"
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

// The counted loop of each language: For[init, guard, step, body] beside
// Python's for over a range.
void BM_ForSum(benchmark::State &state) {
  Machine machine;
  RaceWithPython(
      state,
      [] { RunStatement("s := 0; For[i := 1, Less[i, 100001], i := i + 1, s := s + i]"); },
      "t0 = time.perf_counter()\ns = 0\nfor i in range(1, 100001):\n    s = s + i\n"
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

// The value of a statement printed as the terminal program prints it: the
// console streams into the terminal host, whose descriptors are /dev/null,
// so that what is measured is the formatting and the writing, not a reader.
void BM_PrintList(benchmark::State &state) {
  Machine machine;
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0) {
    state.SkipWithError("/dev/null did not open");
    return;
  }
  {
    gTerminal terminal(-1, null, null);
    gConsoleHost *previous = gSetConsoleHost(&terminal);
    {
      gConsoleStreams streams;
      RaceWithPython(
          state,
          [&] {
            Parse("List[1, 1000000, 1]", "bench", 1, "");
            terminal.EndWaitCursor();  // the statement's end
          },
          "f = open('/dev/null', 'w')\nt0 = time.perf_counter()\nprint(list(range(1, 1000001)), file=f)\n"
          "f.flush()\nt = time.perf_counter() - t0");
    }
    gSetConsoleHost(previous);
  }
  close(null);
}

void BM_GrowList(benchmark::State &state) {
  Machine machine;
  RaceWithPython(
      state,
      [] { RunStatement("l := {}; i := 0; While[Less[i, 10000], l := l & {i}; i := i + 1]"); },
      "t0 = time.perf_counter()\nl = []\ni = 0\nwhile i < 10000:\n    l = l + [i]\n    i = i + 1\n"
      "t = time.perf_counter() - t0");
}

// The resident size in MB now.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The most the resident size has been since ResetPeak, in MB.
double PeakMB() {
  double kb = 0;
  if (FILE *f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
    std::fclose(f);
  }
  return kb / 1e3;
}
void ResetPeak() {
  if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Memory, not time: kept_MB is what a variable holding 10^6 integers adds
// to the resident size; length_peak_MB is what Length[l] then adds to the
// resident peak (nothing unless it copies the list); peer_kept_MB is
// python3's resident growth for the same list. Freed memory is handed back
// first, so that what earlier benchmarks left does not hide the growth.
// The iteration time is the building of the list.
void BM_KeptList(benchmark::State &state) {
  Machine machine;
  double kept = 0, lengthPeak = 0;
  for (auto _ : state) {
    // Unassigned, not set to a number: a variable keeps its type, so a
    // list assigned to a NUMBER variable would be refused and freed.
    RunStatement("UnAssign[\"l\"]");
    malloc_trim(0);
    const double before = ResidentMB();
    const auto t0 = std::chrono::steady_clock::now();
    RunStatement("l := List[1, 1000000, 1]");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    malloc_trim(0);
    const double resident = ResidentMB();
    kept = resident - before;
    ResetPeak();
    RunStatement("n := Length[l]");
    lengthPeak = PeakMB() - resident;
    if (!machine.m.VarIsDefined("n") ||
        !(static_cast<const NumberPortion *>(machine.m.VarValue("n"))->Number() ==
          gNumber(1000000))) {
      state.SkipWithError("the list was not kept");
      return;
    }
    RunStatement("UnAssign[\"n\"]");
  }
  RunStatement("UnAssign[\"l\"]");
  state.counters["kept_MB"] = kept;
  state.counters["length_peak_MB"] = lengthPeak;
  state.counters["peer_kept_MB"] = PythonSeconds(
      "import os\ndef rss():\n    return int(open('/proc/self/statm').read().split()[1]) * "
      "os.sysconf('SC_PAGE_SIZE') / 1e6\nr0 = rss()\nl = list(range(1, 1000001))\nt = rss() - r0");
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
BENCHMARK(BM_ForSum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UserFunction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListConstant)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrowList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeptList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
