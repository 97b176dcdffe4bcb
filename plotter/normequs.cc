/*
 * Prepares and runs a grid search for logit equilibria of a square two-player game. The settings
 * can come from an earlier output file through LoadGameFile, are checked by CheckGridSettings, and
 * are copied into a GridSolver. Run then steps lambda from start to stop and hands each grid
 * vector to TestPoint, which appends accepted points to the shared text out. Run writes that text
 * once per lambda, under a header laid out so that LoadGameFile can read it back.
 */
#include "plotter/normequs.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "plotter/keyword.h"
#include "plotter/plotformat.h"
#include "plotter/probvect.h"
#include "plotter/tarvikio.h"

// mkstemp creates the file as well as choosing its name, so an empty file stays in the current
// directory and holds the name. An empty result means that this failed.
std::string NewGridFileName() {
  char name[] = "quvXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return std::string();
  close(fd);
  return name;
}

std::string CheckGridSettings(const GridSettings &s) {
  // The negated comparisons also refuse NaN, which a plain "<= 0" test would let through.
  if (!(s.l_step > 0)) return "L Step must be above 0";
  if (s.plot_type == 1 && !(s.l_start > 0)) return "L Start must be above 0 for a Log plot";
  if (!(s.p_step > 0 && s.p_step <= 1)) return "P Step must lie above 0 and at most 1";
  if (s.file.empty()) return "No output file is named";
  if (s.file.size() > kMaxGridFileName) {
    return PlotPrintf("The file name is longer than %zu characters", kMaxGridFileName);
  }
  // An existing file must itself be writable; for a new one the directory must be. "out/a" gives
  // the directory "out/", and a name without a slash gives ".".
  const std::size_t cut = s.file.find_last_of('/');
  const std::string dir = cut == std::string::npos ? "." : s.file.substr(0, cut + 1);
  const bool writable = access(s.file.c_str(), F_OK) == 0 ? access(s.file.c_str(), W_OK) == 0
                                                          : access(dir.c_str(), W_OK) == 0;
  if (!writable) return "The file " + s.file + " cannot be opened for writing";
  return std::string();
}

// A linear plot from 0 to 10 by 0.5 has 20 steps. A log plot multiplies lambda by 1 + step, so
// from 0.1 to 10 with step 0.1 it has ln 100 / ln 1.1, about 48.3.
double GridLambdaSteps(const GridSettings &s) {
  const double start = s.l_start, stop = s.l_stop, step = s.l_step;
  if (s.plot_type == 0) return (stop - start) / step;
  return std::log(stop / start) / std::log(1 + step);
}

long GridProgressTotal(const GridSettings &s) {
  // The 0.03 keeps a quotient such as 19.9999 from being cut to 19. NaN or a stop below the start
  // ends as 0, and huge totals are clamped before the cast.
  const double total = GridLambdaSteps(s) + 0.03;
  if (!(total > 0)) return 0;
  return total >= static_cast<double>(LONG_MAX) ? LONG_MAX : static_cast<long>(total);
}

long GridTimeProjection(const GridSettings &s) {
  const int n = s.game ? s.game->Dim() : 0;
  const double inv = 1.0 / s.p_step + 0.03;
  const double b = inv >= 1e15 ? 1e15 : std::floor(inv);
  // C(n + b - 1, n - 1) as a product in double: no overflow for n <= 10.
  double G = 1;
  // With n = 3 and b = 10 the product runs 11, then 11 * 12 / 2 = 66, the number of grid vectors
  // tested per lambda.
  for (int i = 1; i <= n - 1; i++) G = G * (b + i) / i;
  const double T = n * 0.00015 * GridLambdaSteps(s) * G;
  if (!(T > 0)) return 0;
  return T >= static_cast<double>(LONG_MAX) ? LONG_MAX : static_cast<long>(T);
}

std::string GridTimeProjectionText(long seconds) {
  // Minutes are not carried into hours: 3725 seconds show as 62:05.
  return PlotPrintf("This will take approximately %02ld:%02ld", seconds / 60, seconds % 60);
}

GameMatrix *EnterGameStart(const GridSettings &s, std::string *error) {
  // The caller gets its own copy, so editing it leaves the game in the settings alone.
  if (s.game) return new GameMatrix(*s.game);
  if (s.dimension < kMinGridDim || s.dimension > kMaxGridDim) {
    *error = "Minimal size is 2x2";
    return nullptr;
  }
  return new GameMatrix(static_cast<int>(s.dimension));
}

namespace {
bool ContainsOut(const std::string &name) {
  const std::string part = PlotFileNamePart(name);
  for (std::size_t i = 0; i + 4 <= part.size(); i++) {
    // Setting bit 32 lowers ASCII capitals, so "a.OUT" matches, as does "a.out.bak", since the
    // part may stand anywhere in the name.
    if (part[i] == '.' && (part[i + 1] | 32) == 'o' && (part[i + 2] | 32) == 'u' &&
        (part[i + 3] | 32) == 't') {
      return true;
    }
  }
  return false;
}
}  // namespace

bool LoadGameFile(const char *path, GridSettings &s, std::string *error) {
  PlotFileInput in(path);
  if (!in.IsOpen()) {
    *error = std::string("The file ") + path + " could not be opened";
    return false;
  }
  char first[32];
  in.ReadText(first, sizeof first);
  const bool grid = in.IsValid() && std::string(first) == "Dimensionality:";
  GameMatrix *game = nullptr;
  if (grid) {
    game = GameMatrix::ReadDataSection(in, kMaxGridDim);
    if (!game || game->Dim() < kMinGridDim) {
      delete game;
      *error = "The file holds no square two-player game of dimension 2 to 10";
      return false;
    }
  } else {
    game = GameMatrix::ReadPlain(in, error);
    if (!game) return false;
  }
  // The settings are first touched here, so a failed load leaves them as they were. The sections
  // below are optional, and a missing or incomplete one changes nothing.
  s.game.reset(game);
  s.dimension = game->Dim();
  if (grid || ContainsOut(path)) {
    if (FindKeyword(in, "Settings:")) {
      // Run writes six numbers here: start, stop, step, 0, 1 and the plot type. The fourth and
      // fifth are read only to get past them.
      double v[5];
      int type = 0;
      for (double &x : v) {
        if (in.IsValid()) in >> x;
      }
      if (in.IsValid()) in >> type;
      if (in.IsValid()) {
        s.l_start = static_cast<float>(v[0]);
        s.l_stop = static_cast<float>(v[1]);
        s.l_step = static_cast<float>(v[2]);
        s.plot_type = type != 0 ? 1 : 0;
      }
    }
    if (FindKeyword(in, "Extra:")) {
      int flag = 0;
      double m = 0, step = 0;
      in >> flag;
      if (in.IsValid() && flag != 0) {
        in >> m;
        if (in.IsValid()) in >> step;
        if (in.IsValid()) {
          s.m_error = static_cast<float>(m);
          s.p_step = static_cast<float>(step);
        }
      }
    }
  }
  return true;
}

// ------------------------------------------------------------- the solver

GridSolver::GridSolver(const GridSettings &s)
    : clock([] { return static_cast<long>(std::time(nullptr)); }),
      l_start(s.l_start),
      l_stop(s.l_stop),
      l_step(s.l_step),
      p_step(s.p_step),
      m_error(s.m_error),
      matrix(s.game ? *s.game : GameMatrix(2)),
      file(s.file),
      done(false),
      dim(matrix.Dim()),
      plot_type(s.plot_type),
      lambdas(0) {
  // The work vectors get their size once, so TestPoint can reuse them for each grid vector.
  p.assign(static_cast<std::size_t>(dim), 0.0);
  x = y = q_calc = p;
}

// Only player 2's mix q is searched. Player 1's logit response p to q is computed, then player 2's
// response q_calc to p; q is a solution when it nearly reproduces itself.
bool GridSolver::TestPoint(const double *q, double lambda) {
  const int n = dim;
  // Logit responses with the largest exponent taken out, so that a large
  // lambda times payoff cannot overflow into inf / inf.
  double top = -HUGE_VAL;
  for (int i = 0; i < n; i++) {
    double xi = 0;
    for (int j = 0; j < n; j++) xi += matrix.P1(i, j) * q[j];
    x[static_cast<std::size_t>(i)] = xi;
    if (xi > top) top = xi;
  }
  double sum = 0;
  for (int i = 0; i < n; i++) {
    // Payoffs 1000 and 999 at lambda 1 give exponents 0 and -1, hence p of about 0.731 and 0.269,
    // where exp(1000) would overflow. The best strategy contributes exp(0) = 1, so with finite
    // values the sum cannot be 0.
    p[static_cast<std::size_t>(i)] = std::exp(lambda * (x[static_cast<std::size_t>(i)] - top));
    sum += p[static_cast<std::size_t>(i)];
  }
  for (double &pi : p) pi /= sum;
  top = -HUGE_VAL;
  for (int j = 0; j < n; j++) {
    double yj = 0;
    for (int i = 0; i < n; i++) yj += matrix.P2(i, j) * p[static_cast<std::size_t>(i)];
    y[static_cast<std::size_t>(j)] = yj;
    if (yj > top) top = yj;
  }
  sum = 0;
  for (int j = 0; j < n; j++) {
    q_calc[static_cast<std::size_t>(j)] =
        std::exp(lambda * (y[static_cast<std::size_t>(j)] - top));
    sum += q_calc[static_cast<std::size_t>(j)];
  }
  for (double &qj : q_calc) qj /= sum;
  double err = 0;
  bool accepted = true;
  for (int j = 0; j < n; j++) {
    const double d = std::fabs(q[j] - q_calc[static_cast<std::size_t>(j)]);
    err += d;
    // The limit applies to each strategy, not to the sum: with m_error 0.01, three differences of
    // 0.008 pass and err is written as 0.024. NaN is rejected.
    if (!(d < m_error)) accepted = false;
  }
  if (!accepted) return false;
  for (double pi : p) out += PlotPrintf("%4.4f ", pi);
  for (int j = 0; j < n; j++) out += PlotPrintf("%4.4f ", q[j]);
  out += PlotPrintf("%4.4f %8.8f \n", lambda, err);
  return true;
}

bool GridSolver::Run(std::string *error) {
  // The small addend makes up for a quotient just under a whole number, such as 9.99999985 for a
  // step of 0.1 held as a float, which would otherwise be cut to 9.
  const long b = static_cast<long>(1 / p_step + 0.0001);
  ProbVector grid(dim, b < 1 ? 1 : b);
  const long start = clock();
  PlotFileOutput f(file.c_str());
  if (!f.IsOpen()) {
    *error = "The file " + file + " could not be created";
    return false;
  }
  std::string head = "Dimensionality:\n" + PlotPrintf("2 %d %d\n", dim, dim);
  head += matrix.GridSectionText();
  head += "Settings:\n" + PlotPrintf("%lf\n%lf\n%lf\n", l_start, l_stop, l_step);
  head += PlotPrintf("0\n1\n%d\n", plot_type);
  head += "Extra:\n" + PlotPrintf("1\n%lf\n%lf\n", m_error, p_step);
  // The column count comes first, then the columns of lambda and the error, then the
  // probabilities: dimension 2 gives "6 5 6 1 2 3 4". This must match the order in which TestPoint
  // prints a point.
  head += "DataFormat:\n" + PlotPrintf("%d ", 2 * dim + 2) +
          PlotPrintf("%d %d ", 2 * dim + 1, 2 * dim + 2);
  for (int i = 1; i <= 2 * dim; i++) head += PlotPrintf("%d ", i);
  head += "\nData:\n";
  f.Write(head);
  for (double lambda = l_start; lambda < l_stop && f.IsValid();) {
    out.clear();
    while (grid.Next()) TestPoint(grid.P(), lambda);
    f.Write(out);
    lambdas++;
    // A false from step ends the scan after the current lambda, but the file is still completed
    // and Run still succeeds.
    if (step && !step()) break;
    if (plot_type == 1) {
      lambda *= 1 + l_step;
    } else {
      lambda += l_step;
    }
  }
  const long secs = clock() - start;
  f.Write(PlotPrintf("Simulation took %02d:%02d:%02d\n", static_cast<int>(secs / 3600),
                     static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)));
  // Close is checked too, because buffered output may fail only when it is flushed.
  if (!f.IsValid() || !f.Close()) {
    *error = "Writing " + file + " failed";
    return false;
  }
  done = true;
  return true;
}
