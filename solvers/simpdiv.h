#ifndef SOLVERS_SIMPDIV_H
#define SOLVERS_SIMPDIV_H

// Simplicial subdivision on a normal-form support, in double or exact
// rational arithmetic.
//
// The grid of mesh m lays the points whose every coordinate is a multiple
// of m over the product of the players' simplices. A grid point x is
// labelled (i, b) by the first player i with the largest gain
//   (1) gain_i(x) = max_j u_i(j; x) - sum_j x_ij u_i(j; x)
// and i's first best response b (u_i(j; x): i's payoff from its j-th
// support strategy against x). A walk moves through adjacent simplices of
// the grid until one is completely labelled, and returns the best point it
// labelled; the next walk starts there on half the mesh.
//
// The current simplex: vertex 1 is startVertex shifted by `shifts`, and
// vertex k+1 is vertex k moved along simplexDirs(k), a move of direction
// (p, q) adding the mesh to x(p, q) and taking it from x(p, q'), q' the
// first strategy of p before q (cyclically) that is not blocked.
// vertexLabels(r) is the label of vertex r; newestVertex is the row the
// next label goes to. Blocked strategies are those the walk may not move
// weight onto any more (a zero start coordinate, or a coordinate that left
// the leash); used ones are the directions of the simplex.
//
// Both instances take the same steps: ties, the cases and the rotations
// are decided the same way, and double payoffs are summed in one order.

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "foundation/gpvector.h"
#include "foundation/grarray.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "solvers/algparams.h"

class SimpdivParams : public AlgParams {
 public:
  explicit SimpdivParams(gStatus &s) : AlgParams(s) {}
  SimpdivParams(const SimpdivParams &) = default;
  ~SimpdivParams() override;

  int nRestarts = 20;   // the finest mesh is 1 / 2^(nRestarts + 1)
  int leashLength = 0;  // mesh steps a coordinate may fall below the start; 0: 32000
};

// A state of the walk that its invariants exclude (a label or direction
// that should be in the simplex and is not). Never expected; reported
// rather than read out of bounds.
class SimpdivInternalError : public gException {
 public:
  explicit SimpdivInternalError(const gText &what) : what_(what) {}
  ~SimpdivInternalError() override;
  gText Message() const override { return "Internal error in simplicial subdivision: " + what_; }

 private:
  gText what_;
};

template <class T>
class SimpdivModule {
 public:
  // Keeps references to the support (and its game) and the parameters,
  // which must outlive the module; sizes every working array. A game with a
  // payoff that is not a finite number is refused here (NonFinitePayoff),
  // before anything else is done.
  SimpdivModule(const NFSupport &support, const SimpdivParams &params);
  virtual ~SimpdivModule();
  SimpdivModule(const SimpdivModule &) = delete;
  SimpdivModule &operator=(const SimpdivModule &) = delete;

  // stopAfter searches, each from every player's first strategy, refined
  // until maxz < 1e-10 or past the finest mesh; each appends `point` as a
  // solution (creator Simpdiv). Returns 1. gSignalBreak from a poll passes
  // through, leaving the solutions appended before it.
  int Run();

  int NumEvals() const { return evaluations; }
  int NumIters() const { return runEvaluations; }
  double Time() const { return time; }
  const gList<MixedSolution> &Solutions() const { return solutions; }

 private:
  // One walk on the current mesh from startVertex; leaves the best point
  // in `point` and returns its gain.
  T Simplex();

  // The steps of one walk. The cursor holds the strategy at hand (j, h),
  // the vertex or direction position i and, between steps 3 and 5, the
  // strategy b to unblock; each step updates it and names the next step.
  enum class Step { kLabel, kAddDirection, kReplace, kDropDirection, kUnblock, kEnd };
  struct Cursor {
    int j = 0, h = 0, i = 0, b = 0;
  };
  // Clears the marks and shifts and puts `point` on startVertex.
  void StartWalk();
  // Step 1: labels the newest vertex and chooses what to do with its label.
  Step LabelStep(Cursor &c);
  // Case 1c: the position of the direction of the first free strategy at
  // or after (j, h), or simplexDim + 1 where that strategy is unused.
  int BlockedLabelPosition(int j, int h) const;
  // Step 2: adds direction (j, h) at position i.
  Step AddDirectionStep(Cursor &c);
  // Step 3: replaces vertex i, or finds that a direction must go.
  Step ReplaceStep(Cursor &c);
  // Step 4: drops direction i - 1 and blocks it where it left the leash.
  Step DropDirectionStep(Cursor &c);
  // Step 5: unblocks strategy b and moves the simplex back by one range.
  Step UnblockStep(Cursor &c);
  // Counts the walk's evaluations, traces it and leaves the best point.
  void FinishWalk(const Cursor &c);
  // Labels x into pointLabel and returns its gain; keeps the best point.
  T LabelPoint(const MixedProfile<T> &x);
  void VertexAt(MixedProfile<T> &x, int k);
  void MoveAlong(MixedProfile<T> &x, int m);
  void CycleVertices(int j, int i);
  int PrevFreeStrategy(int j, int h) const;
  int NextAfterPrevFree(int j, int h) const { return Next(j, PrevFreeStrategy(j, h)); }

  int Next(int j, int h) const { return h < nstrats[j] ? h + 1 : 1; }
  int Prev(int j, int h) const { return h > 1 ? h - 1 : nstrats[j]; }
  // Whether strategy (j, h) of `point` may still lose weight.
  bool Inside(int j, int h) const;
  // The number of player j's strategies that are used or blocked.
  int FixedCount(int j) const;
  // shifts(j, k) += delta for k from NextAfterPrevFree(j, h) cyclically
  // forward up to and including h.
  void ShiftRange(int j, int h, int delta);
  // The first row r (from 1) of vertexLabels holding (j, h), r != skip.
  int LabelRow(int j, int h, int skip) const;
  void RotateUp(gRectArray<int> &a, int lo, int hi) {
    if (lo < hi) a.RotateRowsUp(lo, hi);
  }
  void RotateDown(gRectArray<int> &a, int lo, int hi) {
    if (lo < hi) a.RotateRowsDown(lo, hi);
  }
  void Trace(int level, const char *text) {
    if (params.traceLevel >= level) *params.traceFile << text;
  }

  const Nfg &nfg;
  const NFSupport &support;
  const SimpdivParams &params;
  MixedProfile<T> point;
  gPVector<T> startVertex, bestPoint, shifts;
  gPVector<int> blocked, used;
  gRectArray<int> vertexLabels, simplexDirs;
  gArray<int> pointLabel;
  int simplexDim = 0, newestVertex = 1, nplayers;
  gArray<int> nstrats;
  int leash;
  T mesh, finestMesh, maxz, bestValue, payoffScratch;
  int evaluations = 0, runEvaluations = 0;
  double time = 0.0;
  gList<MixedSolution> solutions;
};

extern template class SimpdivModule<double>;
extern template class SimpdivModule<gRational>;

// Runs SimpdivModule<double> for precision 0 or SimpdivModule<gRational>
// for precision 1 and replaces `solutions` with its list; sets nEvals (the
// labellings), nIters (0) and time. Any other precision runs nothing and
// writes nothing. An interrupted run passes gSignalBreak on with the
// solutions of the searches it finished in the list and nothing else
// written. A game with a non-finite payoff is refused (NonFinitePayoff).
// Returns 1.
int RunSimpdiv(const NFSupport &support, const SimpdivParams &params,
               gList<MixedSolution> &solutions, int &nEvals, int &nIters, double &time);

#endif  // SOLVERS_SIMPDIV_H
