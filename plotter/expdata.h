#ifndef PLOTTER_EXPDATA_H
#define PLOTTER_EXPDATA_H

// Observations of an experiment (the .exp file) and their likelihood along
// the points of a data file.
//
// The observation file, whitespace-separated numbers:
//   n  s_1 .. s_n  K  then, for each set k, player i, strategy j: a count.
// Invariants of an ExpData: obs has K sets of n players of s_i values;
// n and the s_i equal the data file's; before the likelihood is computed
// obs holds the counts, afterwards the relative frequencies (a player whose
// counts in a set are all 0 gets frequencies 0).

#include <limits>
#include <string>
#include <vector>

#include "plotter/equdata.h"
#include "plotter/gblockm.h"
#include "plotter/tarvikio.h"

// Caps on the observation file's counts, checked before anything is sized.
constexpr int kMaxObservationSets = 100000;
constexpr long kMaxObservationValues = 10000000;  // K x (s_1 + ... + s_n)

struct BestLambda {
  double best_lambda = -1;
  // The smallest negative log-likelihood so far; +infinity until a point
  // scores, so that no cap hides a large value.
  double best_value = std::numeric_limits<double>::infinity();
  bool operator==(const BestLambda &b) const {
    return best_lambda == b.best_lambda && best_value == b.best_value;
  }
};

// The streams of one likelihood run; not owned.
struct ExpDataParams {
  PlotFileOutput *like = nullptr;  // the likelihood file, or none
  PlotFileInput *data = nullptr;   // the data file
  PlotFileInput *obs = nullptr;    // the observation file
};

class ExpData {
 public:
  // Reads the observation file, computes the likelihood over the data
  // file's points (writing the likelihood file when params.like is given),
  // then turns counts into frequencies. Returns null, with the reason in
  // *error and nothing written, when a stream did not open, the data file
  // is not one, the observation file's counts are not positive or too
  // large, its structure differs from the data file's, or it ends early.
  static ExpData *Make(const ExpDataParams &params, std::string *error);

  // Make in two steps, so that a caller can refuse bad input before it
  // opens anything for writing. Read takes the data and observation
  // streams only (params.like is not used): it reads the observations and
  // checks them against the data file, returning null with the reason in
  // *error as Make does. Solve then computes the likelihood, writing the
  // likelihood file when params.like is given, and turns the counts into
  // frequencies; it is called once, with the streams Read had.
  static ExpData *Read(const ExpDataParams &params, std::string *error);
  void Solve(const ExpDataParams &params);

  // The observation sets whose best lambda lies strictly within 0.0001 of
  // lambda (1-based); empty until the likelihood is computed.
  std::vector<int> ObservationsAt(double lambda) const;

  int num_points = 0;  // K
  int solved = 0;
  PlotBlock<BestLambda> best;
  PlotBlockMatrix<PlotBlock<PlotBlock<double>>> obs;

 private:
  DataHeader header;  // the data file's, as Read found it
  ExpData() = default;
  void Likelihood(const ExpDataParams &params);
  void ToFrequencies();
};

#endif  // PLOTTER_EXPDATA_H
