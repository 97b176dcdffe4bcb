#ifndef PLOTTER_NORMEQUS_H
#define PLOTTER_NORMEQUS_H

// The plotter's grid solver for square two-player matrix games: at each
// lambda it tests every grid point q of the column player's simplex and
// keeps those whose logit response pair (p to q, then q' to p) returns
// within the margin of error, writing them to a data file.
//
// Output (one file per run):
//   Dimensionality:\n2 m m\n  Game:\n3 2 1\n rows of "%3.3lf %3.3lf  "
//   Settings:\n start stop step "%lf\n", "0\n1\n<plot type>\n"
//   Extra:\n1\n<m_error>\n<p_step>\n ("%lf\n")
//   DataFormat:\n2m+2 2m+1 2m+2 1 .. 2m\n   Data:\n
//   points: p then q "%4.4f " each, "%4.4f %8.8f \n" lambda and error
//   "Simulation took %02d:%02d:%02d\n"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plotter/gamematrix.h"

// The values of "Calculation Settings".
struct GridSettings {
  float l_start = 0.01f;
  float l_stop = 3.0f;
  float l_step = 0.1f;
  float p_step = 0.01f;
  float m_error = 0.01f;
  long dimension = 0;
  int plot_type = 1;  // 0 "Lin plot", 1 "Log plot"
  std::unique_ptr<GameMatrix> game;
  std::string file;
  int result = 0;
  int one_dot = 0;
};

// The longest output name the solver takes.
constexpr std::size_t kMaxGridFileName = 83;

// A fresh output file in the current directory, created exclusively
// ("quv" and six characters); its name, or empty when none could be made.
std::string NewGridFileName();

// The refusals before the time projection: an empty text when the settings
// can run, else the message.
std::string CheckGridSettings(const GridSettings &s);

// The time projection in seconds, and its text.
long GridTimeProjection(const GridSettings &s);
std::string GridTimeProjectionText(long seconds);
// The number of lambda steps L and the progress dialog's total.
double GridLambdaSteps(const GridSettings &s);
long GridProgressTotal(const GridSettings &s);

// "Enter Game": the starting game, from the settings' game or a zero game
// of the typed dimension; null with the message "Minimal size is 2x2" when
// the dimension is outside 2 to 10.
GameMatrix *EnterGameStart(const GridSettings &s, std::string *error);

// "Load Game": a plain matrix file, or a grid output file (beginning with
// "Dimensionality:"), whose "Settings:" give L Start, L Stop, L Step and
// the plot type and whose "Extra:" gives M Error and P Step. Anything
// else (a zem .nfg included) is refused with a message.
bool LoadGameFile(const char *path, GridSettings &s, std::string *error);

class GridSolver {
 public:
  explicit GridSolver(const GridSettings &s);

  // Writes the whole file. step, when set, is called after each lambda; a
  // false answer stops the run there, leaving a complete file with its
  // trailer. False with *error when the file cannot be created.
  bool Run(std::string *error);
  // Tests the column player's grid point q at lambda; writes an accepted
  // point's line to the output and returns whether it was accepted.
  bool TestPoint(const double *q, double lambda);

  std::function<bool()> step;
  std::function<long()> clock;  // seconds; the wall clock by default
  const std::string &FileName() const { return file; }
  bool Done() const { return done; }
  long LambdaCount() const { return lambdas; }

 private:
  double l_start, l_stop, l_step, p_step, m_error;
  std::vector<double> p, x, y, q_calc;
  GameMatrix matrix;
  std::string file;
  bool done;
  int dim;
  int plot_type;
  long lambdas;
  std::string out;  // the accepted lines of the current lambda
};

#endif  // PLOTTER_NORMEQUS_H
