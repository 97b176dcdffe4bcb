/*
 * Finds, for each observation set, the lambda of the data file whose probabilities fit its counts
 * best. Read checks both inputs and loads the counts, then Likelihood makes one pass over the
 * points, up to the first lambda out of range, and can write a table of its values on the way.
 * ToFrequencies replaces the counts in place, so it must come after Likelihood, which needs the
 * raw counts.
 */
#include "plotter/expdata.h"

#include <cmath>

#include "plotter/keyword.h"
#include "plotter/plotformat.h"

// The caller owns the returned object; null means failure, with the reason in *error. The
// likelihood stream is checked after the inputs, so a fault in those is reported first.
ExpData *ExpData::Make(const ExpDataParams &params, std::string *error) {
  ExpData *e = Read(params, error);
  if (!e) return nullptr;
  if (params.like && !params.like->IsOpen()) {
    delete e;
    *error = "The likelihood file could not be created";
    return nullptr;
  }
  e->Solve(params);
  return e;
}

ExpData *ExpData::Read(const ExpDataParams &params, std::string *error) {
  if (!params.data || !params.data->IsOpen()) {
    *error = "The data file could not be opened";
    return nullptr;
  }
  if (!params.obs || !params.obs->IsOpen()) {
    *error = "The observation file could not be opened";
    return nullptr;
  }
  DataHeader found(*params.data);
  if (!found.IsValid()) {
    *error = found.ErrorText();
    return nullptr;
  }
  PlotFileInput &in = *params.obs;
  in.Seek(0);
  int n = 0;
  in >> n;
  if (!in.IsValid() || n < 1 || n > kMaxDataGroups) {
    *error = "The observation file does not begin with a positive number of players";
    return nullptr;
  }
  PlotBlock<int> counts(n);
  long total = 0;
  for (int i = 1; i <= n; i++) {
    in >> counts[i];
    if (!in.IsValid() || counts[i] < 1 || counts[i] > kMaxDataMembers) {
      *error = PlotPrintf("The observation file's strategy count of player %d is not positive", i);
      return nullptr;
    }
    total += counts[i];
  }
  int K = 0;
  in >> K;
  // The range of K is tested before the product, so an unusable K is never multiplied.
  if (!in.IsValid() || K < 1 || K > kMaxObservationSets ||
      total * static_cast<long>(K) > kMaxObservationValues) {
    *error = PlotPrintf("The observation file's number of observation sets is not between 1 and "
                        "%d, or it holds more than %ld counts",
                        kMaxObservationSets, kMaxObservationValues);
    return nullptr;
  }
  // Equal structure is what allows Likelihood to walk counts and probabilities with the same
  // indices.
  if (n != found.num_infosets || !(counts == found.strategies)) {
    *error = "The observation file does not have the structure of the data file";
    return nullptr;
  }
  // From here on e is a raw pointer, so a failing return has to delete it first.
  auto *e = new ExpData;
  e->header = found;
  e->num_points = K;
  e->obs.Resize(K);
  e->best.Resize(K);
  for (int k = 1; k <= K; k++) {
    e->obs[k].Resize(n);
    for (int i = 1; i <= n; i++) {
      e->obs[k][i].Resize(counts[i]);
      for (int j = 1; j <= counts[i]; j++) {
        in >> e->obs[k][i][j];
        if (!in.IsValid()) {
          delete e;
          *error = "The observation file ends before all its counts";
          return nullptr;
        }
      }
    }
  }
  return e;
}

void ExpData::Solve(const ExpDataParams &params) {
  Likelihood(params);
  ToFrequencies();
}

void ExpData::Likelihood(const ExpDataParams &params) {
  PlotFileInput &data = *params.data;
  PlotFileOutput *like = params.like;
  const int K = num_points;
  DataPoint p(header);
  p.AllocatePoint();
  // The first point is read before the loop, because the loop tests a point's lambda before using
  // it. If that read fails, the stream is no longer valid and the loop does not run.
  if (FindKeyword(data, "Data:")) p.ReadPoint(data);
  if (like) {
    *like << "Dimensionality:\n";
    like->WriteInt(1) << ' ';
    like->WriteInt(K) << '\n';
    *like << "DataFormat:\n";
    // The table has the layout of a data file with one group of K members. For K = 3 the numbers
    // are 4 4 0 1 2 3: four columns, lambda in the fourth, no objective, and set k in column k.
    like->WriteInt(K + 1) << ' ';
    like->WriteInt(K + 1) << ' ' << "0" << ' ';
    for (int k = 1; k <= K; k++) like->WriteInt(k) << ' ';
    *like << "\n" << "Data:\n";
  }
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity lets the first finite value for a lambda replace it.
  std::vector<double> v(static_cast<std::size_t>(K), inf);
  double smallest = 1000, largest = -1000;
  double current = p.lambda;
  // A lambda gets its line only when some in-range point contributed.
  bool contributed = false;
  auto write_line = [&]() {
    for (double x : v) {
      *like << x << ' ';
      if (x < smallest) smallest = x;
      if (x > largest) largest = x;
    }
    *like << current << '\n';
  };
  while (data.IsValid() && header.PointInRange(p.lambda)) {
    for (int k = 1; k <= K; k++) {
      double L = 0;
      for (int i = 1; i <= header.num_infosets; i++) {
        const double *count = obs[k][i].Data();
        const double *prob = p.probs[i].Data();
        for (int j = 0; j < header.strategies[i]; j++) {
          // L is the negative log-likelihood, so smaller is better. The floor of 1e-7 keeps it
          // finite: a count of 3 on a probability of 0 adds about 3 * 16.1 = 48.4. Without it, a
          // zero count there would give NaN.
          L -= count[j] * std::log(prob[j] > 1e-7 ? prob[j] : 1e-7);
        }
      }
      // The strict comparison keeps the earlier point on a tie.
      if (best[k].best_value > L) {
        best[k].best_value = L;
        best[k].best_lambda = p.lambda;
      }
      if (like && L < v[static_cast<std::size_t>(k - 1)]) v[static_cast<std::size_t>(k - 1)] = L;
    }
    contributed = true;
    p.ReadPoint(data);
    // A failed read leaves the point as it was, so its lambda never counts.
    if (like && data.IsValid() && p.lambda != current) {
      // Neighbouring points with the same lambda share a line holding the smallest value of each
      // set: lambdas 0.1, 0.1, 0.2 give two lines. When the new lambda is out of range, the loop
      // ends with contributed false, so it gets no line.
      if (contributed) write_line();
      v.assign(static_cast<std::size_t>(K), inf);
      current = p.lambda;
      contributed = false;
    }
  }
  if (like) {
    // The last lambda has no successor to trigger its line. The settings follow at the end because
    // the smallest and largest values are known only now.
    if (contributed) write_line();
    *like << "Settings:\n" << header.lambda_start << '\n' << header.lambda_stop << '\n'
          << header.lambda_step << '\n' << smallest << '\n' << largest << '\n';
    like->WriteInt(header.data_type) << '\n';
  }
  solved = 1;
}

// Works on each group by itself: counts 2 and 6 become 0.25 and 0.75. A group without observations
// stays at 0 instead of dividing by zero.
void ExpData::ToFrequencies() {
  for (int k = 1; k <= num_points; k++) {
    for (int i = 1; i <= obs[k].Length(); i++) {
      PlotBlock<double> &c = obs[k][i];
      double sum = 0;
      for (int j = 1; j <= c.Length(); j++) sum += c[j];
      for (int j = 1; j <= c.Length(); j++) c[j] = sum != 0 ? c[j] / sum : 0;
    }
  }
}

std::vector<int> ExpData::ObservationsAt(double lambda) const {
  std::vector<int> out;
  if (!solved) return out;
  for (int k = 1; k <= num_points; k++) {
    // Lambdas are compared with a tolerance, so a value that was rounded on its way here still
    // matches. The numbers returned count from 1.
    if (std::fabs(best[k].best_lambda - lambda) < 0.0001) out.push_back(k);
  }
  return out;
}
