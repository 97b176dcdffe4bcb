#ifndef SOLVERFUNCS_RESULTLISTS_H
#define SOLVERFUNCS_RESULTLISTS_H

// The list values in which the solver built-ins return their results.
//
// Each class is a ListPortion whose element type is fixed before any
// element arrives, so that an empty result is still typed (LIST(MIXED),
// LIST(NFSUPPORT), ...). The classes add no fields and no virtual
// behaviour: a copy of one (ValCopy, RefCopy) is a plain ListPortion. Being
// of ListPortion's size they are allocated from ListPortion's pool.
//
// Every element is a new value owning a new copy of its solution or
// support; the lists the results are built from keep their own.

#include "foundation/glist.h"
#include "language/listportion.h"

class MixedSolution;
class BehavSolution;
class NFSupport;
class EFSupport;

class Mixed_ListPortion : public ListPortion {
 public:
  // One MIXED value per solution, in list order.
  explicit Mixed_ListPortion(const gList<MixedSolution> &solutions);
  ~Mixed_ListPortion() override;
};

class Behav_ListPortion : public ListPortion {
 public:
  // One BEHAV value per solution, in list order.
  explicit Behav_ListPortion(const gList<BehavSolution> &solutions);
  ~Behav_ListPortion() override;
};

class NfSupport_ListPortion : public ListPortion {
 public:
  // An empty LIST(NFSUPPORT).
  NfSupport_ListPortion();
  // One NFSUPPORT value per support, in list order.
  explicit NfSupport_ListPortion(const gList<const NFSupport> &supports);
  ~NfSupport_ListPortion() override;
};

class EfSupport_ListPortion : public ListPortion {
 public:
  // An empty LIST(EFSUPPORT).
  EfSupport_ListPortion();
  // One EFSUPPORT value per support, in list order.
  explicit EfSupport_ListPortion(const gList<const EFSupport> &supports);
  ~EfSupport_ListPortion() override;
};

// Append one new support value per support, in order, to value; the
// elements value held stay in front.
void AppendSupports(ListPortion &value, const gList<const NFSupport> &supports);
void AppendSupports(ListPortion &value, const gList<const EFSupport> &supports);

#endif  // SOLVERFUNCS_RESULTLISTS_H
