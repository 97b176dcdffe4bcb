#ifndef PIVOTING_LHTABLEAU_H
#define PIVOTING_LHTABLEAU_H

// The Lemke-Howson tableau of a two-player game in which player 1 has M
// strategies and player 2 has N: two complementarity tableaux joined into one.
//   - the first half holds player 1's rows 1..M (slack labels -1..-M) and
//     player 2's column labels M+1..M+N;
//   - the second half holds player 2's rows M+1..M+N and player 1's column
//     labels 1..M.
// So every label k and its complement -k live in different halves, and each
// label or row belongs to one half: a half owns a row in its row range and a
// label that is one of its column or slack labels, and the first half is
// always asked first. Every operation forwards to the owning half. Both
// halves keep their basic values at or below 0 (right-hand sides -1) and
// pivot by the second exit rule of LTableau.
//
// A path alternates between the halves: the label that leaves one half has
// its complement in the other. The tableau changes only through pivots;
// solvers that follow several paths copy it before each one.
//
// Instantiated for double and gRational.

#include "foundation/garray.h"
#include "foundation/gmatrix.h"
#include "foundation/gstatus.h"
#include "foundation/gvector.h"
#include "pivoting/bfs.h"
#include "pivoting/btableau.h"
#include "pivoting/ltableau.h"

class gOutput;

template <class T>
class LHTableau : public BaseTableau<T> {
 public:
  using typename BaseTableau<T>::BadPivot;

  // The halves LTableau(A1, b1) and LTableau(A2, b2); the solution vectors
  // hold nothing until GetBFS.
  LHTableau(const gMatrix<T> &A1, const gMatrix<T> &A2, const gVector<T> &b1,
            const gVector<T> &b2);
  LHTableau(const LHTableau<T> &) = default;
  LHTableau<T> &operator=(const LHTableau<T> &) = delete;
  ~LHTableau() override = default;

  int MinRow() const override { return first.MinRow(); }
  int MaxRow() const override { return second.MaxRow(); }
  int MinCol() const override { return second.MinCol(); }
  int MaxCol() const override { return first.MaxCol(); }
  bool IsBasic(int label) const override { return first.IsBasic(label) || second.IsBasic(label); }
  // 0 for a row that neither half owns.
  int Label(int row) const override;
  // 0 for a label that neither half owns.
  int Find(int label) const override;
  // The owning half's answer; false for a label that neither half owns.
  bool CanPivot(int outlabel, int col) override;
  // BadPivot for a row outside MinRow..MaxRow (or one neither half owns);
  // otherwise the owning half pivots and checks the label.
  void Pivot(int outrow, int col) override;
  int NumPivots() const override { return first.NumPivots() + second.NumPivots(); }
  void Refactor() override;

  // The zero tolerance of the halves: 1e-8, or 0 in exact arithmetic.
  T Epsilon() const { return first.Epsilon(2); }
  // Every basic column label of either half with its value; no slacks.
  BFS<T> GetBFS();
  // The first half's dump, a newline, the second half's dump.
  void Dump(gOutput &out) const;

  // The exit row of inLabel in the half that owns it (second exit rule);
  // 0 for a label that neither half owns.
  int ExitIndex(int inLabel);
  // Pivots inLabel in and returns the label that left; 0, with nothing
  // pivoted, when there is no row to leave.
  int PivotIn(int inLabel);
  // The Lemke-Howson path from the dropped label dup (from -dup when dup is
  // basic) until dup or -dup leaves; always 1. Neither polls nor reports
  // progress. BadPivot for a dup that neither half owns and whenever an
  // entering label cannot be pivoted in; PathGuard::Cycle should the path
  // come back to a basis it has held.
  int LemkePath(int dup);
  // The same path, polling status after every pivot: an interrupt
  // (gSignalBreak) passes through at the next pivot, leaving the pivots
  // made so far. A long path is the bulk of a solve, so polling between
  // paths alone would leave an interrupt unnoticed for a whole path.
  int LemkePath(int dup, gStatus &status);

  // Pivots until the basic labels are `labels` (one per row, any order):
  // each wanted label that is not basic enters in its half at the row of
  // largest entry among the rows whose label is not wanted. BadPivot when
  // a label is owned by neither half or no such row has a nonzero entry
  // (the labels do not form a basis). Serves to put a tableau of the other
  // arithmetic at the same basis.
  void PivotToBasis(const gArray<int> &labels);

 private:
  int FollowPath(int dup, gStatus *status);

  // The half owning a label or a row; nullptr for neither.
  LTableau<T> *OwnerOfLabel(int label);
  const LTableau<T> *OwnerOfLabel(int label) const;
  LTableau<T> *OwnerOfRow(int row);
  const LTableau<T> *OwnerOfRow(int row) const;

  LTableau<T> first;
  LTableau<T> second;
  gVector<T> firstSolution;
  gVector<T> secondSolution;
  gVector<T> jointSolution;
};

#endif  // PIVOTING_LHTABLEAU_H
