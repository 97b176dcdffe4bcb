#include "solvers/unitroots.h"

#include <climits>

#include "foundation/gwatch.h"
#include "poly/linroots.h"
#include "poly/quiksolv.h"
#include "poly/rectangl.h"

gList<gVector<gDouble>> RootsInUnitBox(const gPolyList<gDouble> &system, int numVars,
                                       const AlgParams &params, bool &singular) {
  gVector<gDouble> lo(numVars), hi(numVars);
  for (int k = 1; k <= numVars; k++) {
    lo[k] = gDouble(0.0);
    hi[k] = gDouble(1.0);
  }
  const gRectangle<gDouble> box(lo, hi);
  gOutput &trace = *params.traceFile;
  const gWatch search;
  if (params.traceLevel > 0) trace << "\nThe equilibrium equations are \n" << system;
  gList<gVector<gDouble>> roots;
  try {
    // Linear equations (those of two-player supports) often show the
    // search's outcome before it starts. The search would poll first thing
    // on such a system; so does the shortcut.
    const LinearSearchOutcome known = LinearSearchOutcomeIn(system, box);
    if (known != LinearSearchOutcome::kUnknown) {
      params.status.Get();
      singular = known == LinearSearchOutcome::kAllSingular;
      if (params.traceLevel > 0)
        trace << "\nThe system has the following roots in [0,1]^" << numVars << " :\n" << roots;
    } else {
      QuikSolv<gDouble> solver(system, params.status);
      if (solver.FindRoots(box, INT_MAX, params.stopAfter)) {
        if (params.traceLevel > 0)
          trace << "\nThe system has the following roots in [0,1]^" << numVars << " :\n"
                << solver.FoundRoots();
      } else if (params.traceLevel > 0) {
        trace << "The system\n" << system << " could not be resolved by FindRoots.\n";
      }
      singular = solver.UndecidedBoxes() > 0;
      roots = solver.FoundRoots();
    }
  } catch (const gSignalBreak &) {
    // Kept pending: the caller's next poll sees it.
  }
  if (params.traceLevel > 0)
    trace << "The QuikSolv computation of roots took " << static_cast<int>(search.Elapsed())
          << " seconds.\n\n";
  return roots;
}
