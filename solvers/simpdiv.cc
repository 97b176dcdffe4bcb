/*
 * Searches for an approximate Nash equilibrium by walking a grid over the players' mixed
 * strategies and halving the mesh between walks. RunSimpdiv picks the arithmetic and Run drives
 * the searches. Within a walk, Simplex passes one Cursor from step to step, and each step names
 * the next. The steps share the simplex and the used and blocked marks. A blocked mark changes
 * where a direction takes its weight from, so the order of mark changes and moves matters.
 */
#include "solvers/simpdiv.h"

#include "foundation/gstatus.h"
#include "foundation/gwatch.h"
#include "solvers/finitegame.h"

SimpdivParams::~SimpdivParams() = default;
SimpdivInternalError::~SimpdivInternalError() = default;

namespace {

// The double constants of the method, exactly in the rational instance.
template <class T>
T Constant(double v) {
  return T(v);
}

// The game of the support, refused (NonFinitePayoff) when it holds a
// payoff that is not a finite number: the labelling would compare NaNs and
// end at an arbitrary vertex. Checked first of all in the module's
// construction, so that neither the driver nor a caller building the module
// itself gets past it.
const Nfg &FiniteGame(const NFSupport &support) {
  RequireFinitePayoffs(support.Game());
  return support.Game();
}

}  // namespace

// Members are initialised in declaration order, and nfg is declared first, so FiniteGame refuses a
// bad game before any array is sized.
template <class T>
SimpdivModule<T>::SimpdivModule(const NFSupport &s, const SimpdivParams &p)
    : nfg(FiniteGame(s)),
      support(s),
      params(p),
      point(s),
      startVertex(s.NumStrats()),
      bestPoint(s.NumStrats()),
      shifts(s.NumStrats()),
      blocked(s.NumStrats()),
      used(s.NumStrats()),
      vertexLabels(s.MixedProfileLength(), 2),
      simplexDirs(s.MixedProfileLength(), 2),
      pointLabel(2),
      nplayers(s.Game().NumPlayers()),
      nstrats(s.NumStrats()),
      leash(p.leashLength),
      mesh(0),
      finestMesh(0),
      maxz(0),
      bestValue(0),
      payoffScratch(0) {}

template <class T>
SimpdivModule<T>::~SimpdivModule() = default;

// With nRestarts 2, finest is 8 and the walks use meshes 1/2, 1/4 and 1/8 unless the gain gets
// small enough sooner. Halving keeps every old grid point on the new grid, so the last best point
// is a valid start. bestValue and bestPoint carry over between walks, so a walk that finds nothing
// better gives back the earlier point.
template <class T>
int SimpdivModule<T>::Run() {
  const gWatch watch;
  if (leash == 0) leash = 32000;
  bestValue = Constant<T>(1.0e30);
  T finest(2);
  for (int k = 0; k < params.nRestarts; k++) finest = finest * T(2);
  finestMesh = T(1) / finest;
  for (int k = point.First(); k <= point.Last(); k++) point[k] = T(0);
  solutions.Flush();

  const T done_below = Constant<T>(1.0e-10);
  for (int s = 0; s < params.stopAfter; s++) {
    params.status.Get();
    mesh = T(1);
    for (int pl = 1; pl <= nplayers; pl++)
      for (int h = 1; h <= nstrats[pl]; h++) point(pl, h) = T(h == 1 ? 1 : 0);

    // A game without players has one profile, the empty one: no walk.
    bool done = nplayers == 0;
    int count = 0;
    while (!done && mesh > finestMesh) {
      params.status.Get();
      // With nRestarts 0 there is one walk: 0 before it, 1 after.
      params.status.SetProgress(params.nRestarts > 0
                                    ? static_cast<double>(count) / params.nRestarts
                                    : 0.0);
      mesh = mesh / T(2);
      for (int k = startVertex.First(); k <= startVertex.Last(); k++) startVertex[k] = point[k];
      maxz = Simplex();
      if (maxz < done_below) done = true;
      count++;
      if (params.nRestarts == 0) params.status.SetProgress(1.0);
    }
    gOutput &trace = *params.traceFile;
    trace << "\nSimpDiv solution # " << (s + 1) << " : " << point << " maxz = " << maxz;
    solutions.Append(MixedSolution(point, NfgAlg_Simpdiv));
  }
  time = watch.Elapsed();
  return 1;
}

// Strict comparisons give ties to the lower index. Payoffs 3, 5, 5 against weights 1/2, 1/2, 0
// give sum 4, top 5, response 2 and gain 1. In exact arithmetic a gain is never negative, and a
// largest gain of 0 means an equilibrium.
template <class T>
T SimpdivModule<T>::LabelPoint(const MixedProfile<T> &x) {
  ++runEvaluations;
  T best(0);
  for (int i = 1; i <= nplayers; i++) {
    T sum(0), top(0);
    int response = 1;
    for (int j = 1; j <= nstrats[i]; j++) {
      payoffScratch = x.Payoff(i, i, j);
      sum += payoffScratch * x(i, j);
      if (j == 1 || payoffScratch > top) {
        top = payoffScratch;
        response = j;
      }
    }
    const T gain = top - sum;
    if (i == 1 || gain > best) {
      best = gain;
      pointLabel[1] = i;
      pointLabel[2] = response;
    }
  }
  if (best < bestValue) {
    bestValue = best;
    for (int k = bestPoint.First(); k <= bestPoint.Last(); k++) bestPoint[k] = x[k];
  }
  return best;
}

// The search starts before h and wraps, so it returns h itself when h is the player's only
// unblocked strategy. With four strategies, 1 and 2 blocked, and h = 3, it passes 2 and 1 and
// returns 4.
template <class T>
int SimpdivModule<T>::PrevFreeStrategy(int j, int h) const {
  int k = Prev(j, h);
  for (int steps = 0; blocked(j, k) == 1; steps++) {
    if (steps > nstrats[j]) throw SimpdivInternalError("every strategy of a player is blocked");
    k = Prev(j, k);
  }
  return k;
}

// The leash test is strict: with leash 2, mesh 1/8 and start 1/2, a coordinate at 3/8 may still
// lose weight, but one at 1/4 may not.
template <class T>
bool SimpdivModule<T>::Inside(int j, int h) const {
  return point(j, h) > T(0) && T(leash) * mesh > startVertex(j, h) - point(j, h);
}

template <class T>
int SimpdivModule<T>::FixedCount(int j) const {
  int n = 0;
  for (int h = 1; h <= nstrats[j]; h++) n += (used(j, h) == 1 || blocked(j, h) == 1) ? 1 : 0;
  return n;
}

// VertexAt turns each unit of shift into a mesh step from the plain predecessor, so the steps over
// a range telescope into one move of direction (j, h). With strategy 3 of three blocked and h = 1,
// the range is 3, 1: the weight goes 2 to 3, then 3 to 1, in effect 2 to 1.
template <class T>
void SimpdivModule<T>::ShiftRange(int j, int h, int delta) {
  const T d(delta);
  int k = NextAfterPrevFree(j, h);
  while (true) {
    shifts(j, k) += d;
    if (k == h) break;
    k = Next(j, k);
  }
}

template <class T>
int SimpdivModule<T>::LabelRow(int j, int h, int skip) const {
  for (int r = 1; r <= vertexLabels.NumRows(); r++)
    if (r != skip && vertexLabels(r, 1) == j && vertexLabels(r, 2) == h) return r;
  throw SimpdivInternalError("a label missing from the simplex");
}

// Player p's sum is unchanged. The strategy that pays is looked up at the time of the call, so the
// current blocked marks decide it.
template <class T>
void SimpdivModule<T>::MoveAlong(MixedProfile<T> &x, int m) {
  if (!(m >= 1)) throw SimpdivInternalError("i>=1");
  const int p = simplexDirs(m, 1), q = simplexDirs(m, 2);
  x(p, q) += mesh;
  x(p, PrevFreeStrategy(p, q)) -= mesh;
}

template <class T>
void SimpdivModule<T>::VertexAt(MixedProfile<T> &x, int k) {
  for (int e = x.First(); e <= x.Last(); e++) x[e] = startVertex[e];
  for (int i = 1; i <= nplayers; i++)
    for (int j = 1; j <= nstrats[i]; j++)
      if (used(i, j) == 1 || blocked(i, j) == 1) {
        const T step = mesh * shifts(i, j);
        x(i, j) += step;
        x(i, Prev(i, j)) -= step;
      }
  for (int m = 1; m <= k - 1; m++) MoveAlong(x, m);
}

// A middle vertex is replaced by swapping the two directions that meet there. Dropping the first
// vertex moves vertex 1 forward along direction 1, which then becomes the last; dropping the last
// vertex does the reverse. ShiftRange runs before the directions rotate because it needs the one
// being moved.
template <class T>
void SimpdivModule<T>::CycleVertices(int, int i) {
  if (2 <= i && i <= simplexDim) {
    simplexDirs.SwapRows(i, i - 1);
    newestVertex = i;
  } else if (i == 1) {
    RotateUp(vertexLabels, 1, simplexDim + 1);
    newestVertex = simplexDim + 1;
    ShiftRange(simplexDirs(1, 1), simplexDirs(1, 2), 1);
    RotateUp(simplexDirs, 1, simplexDim);
  } else if (i == simplexDim + 1) {
    RotateDown(vertexLabels, 1, simplexDim + 1);
    newestVertex = 1;
    ShiftRange(simplexDirs(simplexDim, 1), simplexDirs(simplexDim, 2), -1);
    RotateDown(simplexDirs, 1, simplexDim);
  }
}

template <class T>
void SimpdivModule<T>::StartWalk() {
  newestVertex = 1;
  simplexDim = 0;
  for (int i = 1; i <= nplayers; i++)
    for (int j = 1; j <= nstrats[i]; j++) {
      used(i, j) = 0;
      blocked(i, j) = startVertex(i, j) == T(0) ? 1 : 0;
      shifts(i, j) = T(0);
      point(i, j) = startVertex(i, j);
    }
}

template <class T>
typename SimpdivModule<T>::Step SimpdivModule<T>::LabelStep(Cursor &c) {
  // The bindings are references, so assigning to them updates the cursor for the next step.
  auto &[j, h, i, b] = c;
  gOutput &trace = *params.traceFile;
  const T value = LabelPoint(point);
  j = pointLabel[1];
  h = pointLabel[2];
  vertexLabels(newestVertex, 1) = j;
  vertexLabels(newestVertex, 2) = h;
  if (params.traceLevel >= 4)
    trace << "\n Step 1, j = " << j << " h= " << h << " maxz = " << value;
  if (used(j, h) == 0 && blocked(j, h) == 0) {
    Trace(4, " Case 1a ");
    // Every other strategy of j is already used or blocked, so this label completes the simplex.
    if (FixedCount(j) == nstrats[j] - 1) return Step::kEnd;
    i = simplexDim + 1;
    return Step::kAddDirection;
  }
  if (used(j, h) == 1) {
    Trace(4, " Case 1b ");
    // The newest row now holds this label too, so it is skipped to find the older vertex that
    // shares it.
    i = LabelRow(j, h, newestVertex);
    return Step::kReplace;
  }
  Trace(4, " Case 1c ");
  i = BlockedLabelPosition(j, h);
  return Step::kAddDirection;
}

// The position makes weight reach h before it is passed on. If 1 is free, 2 blocked and 3 used,
// direction 3 moves weight from 1 to 3. Adding direction 2 just before it splits that into 1 to 2,
// then 2 to 3.
template <class T>
int SimpdivModule<T>::BlockedLabelPosition(int j, int h) const {
  int k = h;
  for (int steps = 0; blocked(j, k) == 1; steps++) {
    if (steps > nstrats[j]) throw SimpdivInternalError("every strategy of a player is blocked");
    k = Next(j, k);
  }
  if (used(j, k) == 1) {
    for (int r = 1; r <= simplexDim + 1; r++)
      if (simplexDirs(r, 1) == j && simplexDirs(r, 2) == k) return r;
  }
  return simplexDim + 1;
}

template <class T>
typename SimpdivModule<T>::Step SimpdivModule<T>::AddDirectionStep(Cursor &c) {
  auto &[j, h, i, b] = c;
  Trace(4, "  Step 2 ");
  VertexAt(point, i);
  RotateDown(simplexDirs, i, simplexDim + 1);
  simplexDirs(i, 1) = j;
  simplexDirs(i, 2) = h;
  RotateDown(vertexLabels, i + 1, simplexDim + 2);
  newestVertex = i + 1;
  simplexDim++;
  MoveAlong(point, i);
  used(j, h) = 1;
  blocked(j, h) = 0;
  return Step::kLabel;
}

// The new vertex is found from a neighbour that stays: a middle vertex i from vertex i - 1 along
// direction i, the first from the last vertex along direction 1, and the last from vertex 1 back
// along the last direction. Here k is the strategy that this move would take weight from.
template <class T>
typename SimpdivModule<T>::Step SimpdivModule<T>::ReplaceStep(Cursor &c) {
  auto &[j, h, i, b] = c;
  Trace(4, "  Step 3 ");
  const bool last = i == simplexDim + 1;
  const int r = last ? simplexDim : i;
  j = simplexDirs(r, 1);
  h = simplexDirs(r, 2);
  const int k = last ? h : PrevFreeStrategy(j, h);
  b = NextAfterPrevFree(j, h);
  VertexAt(point, i == 1 ? simplexDim + 1 : (last ? 1 : i - 1));
  if (i == 1 && !Inside(j, k)) {
    Trace(4, " Case 3a ");
    if (FixedCount(j) == nstrats[j] - 1) {
      blocked(j, k) = 1;
      return Step::kEnd;
    }
    // The cycle must run while k is still unblocked, or ShiftRange would cover a longer range.
    // Once k is blocked, the same direction takes its weight from the next free strategy before k.
    CycleVertices(j, 1);
    blocked(j, k) = 1;
    MoveAlong(point, simplexDim);
    return Step::kLabel;
  }
  if (2 <= i && i <= simplexDim && !Inside(j, k)) {
    Trace(4, " Case 3b ");
    return Step::kDropDirection;
  }
  // Stepping back would lower shifts(j, b) below zero. The loop looks for the last strategy in the
  // leading run of zero shifts. With shifts 0, 1, 1 on strategies 2, 3, 4 and h = 4, it settles on
  // 2, which is unblocked; if all three are 0 it reaches h and the direction is dropped.
  if (last && shifts(j, b) == T(0)) {
    Trace(4, " Case 3c ");
    if (!Inside(j, h)) return Step::kDropDirection;
    bool found = false;
    while (shifts(j, b) == T(0) && !found) {
      if (b == h) found = true;
      b = Next(j, b);
    }
    b = Prev(j, b);
    return b == h ? Step::kDropDirection : Step::kUnblock;
  }
  if (i <= simplexDim) MoveAlong(point, i);
  if (last) {
    point(j, h) -= mesh;
    point(j, PrevFreeStrategy(j, h)) += mesh;
  }
  CycleVertices(j, i);
  return Step::kLabel;
}

template <class T>
typename SimpdivModule<T>::Step SimpdivModule<T>::DropDirectionStep(Cursor &c) {
  auto &[j, h, i, b] = c;
  Trace(4, "  Step 4 ");
  // VertexAt applies shifts only to used or blocked strategies, so it must run before the used
  // mark is cleared.
  VertexAt(point, 1);
  j = simplexDirs(i - 1, 1);
  h = simplexDirs(i - 1, 2);
  used(j, h) = 0;
  if (!Inside(j, h)) blocked(j, h) = 1;
  RotateUp(vertexLabels, i, simplexDim + 1);
  RotateUp(simplexDirs, i - 1, simplexDim);
  simplexDim--;
  // The vertex carrying the dropped direction's label no longer has a matching direction, so it is
  // replaced next.
  i = LabelRow(j, h, 0);
  return Step::kReplace;
}

template <class T>
typename SimpdivModule<T>::Step SimpdivModule<T>::UnblockStep(Cursor &c) {
  auto &[j, h, i, b] = c;
  Trace(4, "  Step 5 ");
  RotateDown(vertexLabels, 1, simplexDim + 1);
  newestVertex = 1;
  RotateDown(simplexDirs, 1, simplexDim);
  // Unblocking b first makes the move below return weight to b and makes ShiftRange start just
  // after b. In the example with strategies 2, 3, 4, only the shifts of 3 and 4 fall, from 1 to 0.
  blocked(j, b) = 0;
  const int p = simplexDirs(1, 1), q = simplexDirs(1, 2);
  point(p, q) -= mesh;
  point(p, PrevFreeStrategy(p, q)) += mesh;
  ShiftRange(j, h, -1);
  return Step::kLabel;
}

template <class T>
void SimpdivModule<T>::FinishWalk(const Cursor &c) {
  gOutput &trace = *params.traceFile;
  evaluations += runEvaluations;
  if (params.traceLevel >= 2) {
    trace << "\ngrid = " << mesh << " maxz = " << bestValue;
    if (params.traceLevel >= 3)
      trace << " j = " << c.j << " h = " << c.h << " nits = " << runEvaluations;
  }
  for (int k = point.First(); k <= point.Last(); k++) point[k] = bestPoint[k];
  // NumIters reads this counter, so it gives 0 once a walk has finished.
  runEvaluations = 0;
}

template <class T>
T SimpdivModule<T>::Simplex() {
  StartWalk();
  Cursor c;
  Step step = Step::kLabel;
  while (step != Step::kEnd) {
    switch (step) {
      case Step::kLabel:
        step = LabelStep(c);
        break;
      case Step::kAddDirection:
        step = AddDirectionStep(c);
        break;
      case Step::kReplace:
        step = ReplaceStep(c);
        break;
      case Step::kDropDirection:
        step = DropDirectionStep(c);
        break;
      case Step::kUnblock:
        step = UnblockStep(c);
        break;
      case Step::kEnd:
        break;
    }
  }
  FinishWalk(c);
  return bestValue;
}

// The member definitions are in this source file and the header declares these instances extern,
// so other code can link only against these two.
template class SimpdivModule<double>;
template class SimpdivModule<gRational>;

int RunSimpdiv(const NFSupport &support, const SimpdivParams &params,
               gList<MixedSolution> &solutions, int &nEvals, int &nIters, double &time) {
  if (params.precision != 0 && params.precision != 1) return 1;
  // The two modules are distinct types, so a generic lambda lets them share the interrupt handling
  // and the copying of results.
  auto run = [&](auto &module) {
    try {
      module.Run();
    } catch (const gSignalBreak &) {
      // The searches finished before the interrupt are the caller's.
      solutions = module.Solutions();
      throw;
    }
    solutions = module.Solutions();
    nEvals = module.NumEvals();
    nIters = module.NumIters();
    time = module.Time();
  };
  if (params.precision == 0) {
    SimpdivModule<double> module(support, params);
    run(module);
  } else {
    SimpdivModule<gRational> module(support, params);
    run(module);
  }
  return 1;
}
