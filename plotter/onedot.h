#ifndef PLOTTER_ONEDOT_H
#define PLOTTER_ONEDOT_H

// Equilibrium branches (ClusterTable) and the OneDot reduction, which
// rewrites a data file so that at every lambda each branch keeps one
// point: the one with the smallest objective.

#include <string>

#include "plotter/equdata.h"

// Branches of a pass, numbered from 1 in the order found. Each branch is
// represented by its most recent point, so a branch follows the path: a new
// point is compared with the latest point of every branch.
class ClusterTable {
 public:
  explicit ClusterTable(double tol = 0.1) : tolerance(tol) {}

  // 100 when the lengths differ, else the Euclidean distance.
  static double Distance(const PlotBlock<double> &a, const PlotBlock<double> &b);
  // The branch (of the same number of groups) whose summed group distance
  // to the point is smallest and below the tolerance, or 0. Of equally
  // near branches the earliest wins.
  int Nearest(const DataPoint &point) const;
  // The point's branch, opening a new one when none is near. *isNew (when
  // asked for) says whether it did; *previous (when asked for) receives the
  // branch's point as it was before this call (the point itself for a new
  // branch). The point becomes the branch's most recent one.
  int Match(const DataPoint &point, int *isNew = nullptr, DataPoint *previous = nullptr);

  int NumBranches() const { return branches.Length(); }
  const DataPoint &Branch(int k) const { return branches[k]; }

 private:
  PlotBlock<DataPoint> branches;
  double tolerance;
};

// The reduction from the data file input into output. When the two names
// are equal the result goes to a temporary file created exclusively in the
// output's directory, which replaces the output only once it is complete.
// Returns false, with the reason in *error and nothing written, when the
// output name has 200 characters or more, the input cannot be opened or is
// not a data file, or the target cannot be created; a write that fails
// midway also returns false and leaves an existing output as it was when
// the names are equal.
bool OneDot(const char *input, const char *output, std::string *error);

// Copies the file from onto to, byte for byte ("rb", "wb"); false when
// either cannot be opened or a write fails. Both are closed at the end.
bool CopyFileBytes(const char *from, const char *to);

#endif  // PLOTTER_ONEDOT_H
