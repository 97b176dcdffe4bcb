#ifndef PIVOTING_VERTENUM_H
#define PIVOTING_VERTENUM_H

// Vertex enumeration by reverse search.
//
// VertEnum<T> lists the vertices of P = { y : y >= 0, A y <= -b } for a
// right-hand side b <= 0, depth first over the bases of an LPTableau<T>,
// all inside its constructor. The tableau keeps every basic value at or
// below 0: a basic column label j with value v is the coordinate y_j = -v,
// a basic slack -i with value v is the slack (-b - A y)_i = -v. The search
// starts at the all-slack basis (the origin). When b has zero entries the
// origin is degenerate, and a first search over the degenerate pivots of the
// origin, on the right-hand side perturbed to -1, finds the other bases of
// the origin from which reverse searches start.
//
// Invariants: VertexList() and DualVertexList() are parallel, one entry per
// basis that passed the lexicographic-minimality test, in the order found.
// A vertex may appear once for each such basis; nothing removes repeats.
//
// The search keeps its own stack of tableau copies, one per level, so its
// depth is bounded by memory only. It polls the status object between
// pivots (an interrupt escapes the constructor as gSignalBreak) and reports
// an estimate of its progress at every leaf.
//
// Instantiated for double and gRational.

#include <memory>
#include <utility>
#include <vector>

#include "foundation/garray.h"
#include "foundation/glist.h"
#include "foundation/gmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gtext.h"
#include "foundation/gvector.h"
#include "pivoting/bfs.h"
#include "pivoting/lptableau.h"

template <class T>
class VertEnum {
 public:
  class BadDim : public gException {
   public:
    gText Message() const override;
  };

  // Enumerates the vertices of { y >= 0, A y <= -b }. BadDim, before any
  // search, when b does not lie over A's rows.
  VertEnum(const gMatrix<T> &A, const gVector<T> &b, gStatus &status);
  // Enumerates from the tableau's current basis, which must have its basic
  // values at or below 0. Replaces the tableau's costs; its blocked labels
  // are never pivoted in. Writes a trace of the start on gout.
  VertEnum(LPTableau<T> &tableau, gStatus &status);
  VertEnum(const VertEnum<T> &) = delete;
  VertEnum<T> &operator=(const VertEnum<T> &) = delete;
  virtual ~VertEnum() = default;

  // Every recorded basis as its full basic solution, in the order found.
  const gList<BFS<T>> &VertexList() const { return vertexList; }
  // The dual basic solution of each recorded basis, parallel to VertexList.
  const gList<BFS<T>> &DualVertexList() const { return dualList; }
  // Appends one point per entry of VertexList, over 1..(columns of A):
  // coordinate j is minus the value of label j, 0 when j is not basic.
  void Vertices(gList<gVector<T>> &out) const;
  int NumPivots() const { return pivots; }

 private:
  struct Frame;

  void Search(LPTableau<T> &root);
  // One step of the degenerate or the reverse frame on top of the stack.
  void DegenerateStep(std::vector<Frame> &stack);
  void ReverseStep(std::vector<Frame> &stack);
  // The entry and exit bookkeeping of one call of the search.
  void Deeper();
  void Report();
  void Record(LPTableau<T> &tab);
  // Advances a degenerate-search frame to its next accepted degenerate
  // pivot; false when there is none left.
  bool NextDegeneratePivot(Frame &frame);

  bool degenerate;
  int depth;
  int numColumns;
  gVector<T> b;
  gVector<T> perturbedB;
  gVector<T> costs;
  gList<BFS<T>> vertexList;
  gList<BFS<T>> dualList;
  int pivots;
  long nodes;
  gStatus &status;
  // Entry d - 1 counts the bases visited at depth d and the children
  // counted there.
  std::vector<long> visits;
  std::vector<long> branches;
  // Exact tableaux of frames that have ended, reassigned by the next frames
  // instead of built afresh, so that their storage (big integers included)
  // is reused. Double tableaux are always built afresh: a double copy
  // shares its source's factors until it is destroyed.
  std::vector<std::unique_ptr<LPTableau<T>>> spareCopies;
  std::unique_ptr<LPTableau<T>> CopyOf(const LPTableau<T> &tab);
  void Release(std::unique_ptr<LPTableau<T>> &copy);
};

#endif  // PIVOTING_VERTENUM_H
