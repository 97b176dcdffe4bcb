// The typed result lists of the solver built-ins.

#include "solverfuncs/resultlists.h"

#include "games/behavsol.h"
#include "games/efsupport.h"
#include "games/mixedsol.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"

// The pool of ListPortion serves the subclasses only while they stay of its
// size; a field added here would silently move them to the heap.
static_assert(sizeof(Mixed_ListPortion) == sizeof(ListPortion));
static_assert(sizeof(Behav_ListPortion) == sizeof(ListPortion));
static_assert(sizeof(NfSupport_ListPortion) == sizeof(ListPortion));
static_assert(sizeof(EfSupport_ListPortion) == sizeof(ListPortion));

Mixed_ListPortion::Mixed_ListPortion(const gList<MixedSolution> &solutions) {
  SetDataType(porMIXED);
  // gList counts from 1, so three solutions are visited as 1, 2, 3, and an empty list skips the
  // loop.
  for (int i = 1; i <= solutions.Length(); ++i) {
    // The handlers pass a local list that dies when they return, so each element needs its own
    // heap copy.
    Append(new MixedPortion(new MixedSolution(solutions[i])));
  }
}

Mixed_ListPortion::~Mixed_ListPortion() = default;

Behav_ListPortion::Behav_ListPortion(const gList<BehavSolution> &solutions) {
  SetDataType(porBEHAV);
  for (int i = 1; i <= solutions.Length(); ++i) {
    // As above, the copy must outlive its source, which EnumPureSolve may pass as a temporary.
    Append(new BehavPortion(new BehavSolution(solutions[i])));
  }
}

Behav_ListPortion::~Behav_ListPortion() = default;

// PolEnumSolve registers this empty list as the default of singularSupps; with no element present,
// the type has to be set here.
NfSupport_ListPortion::NfSupport_ListPortion() { SetDataType(porNFSUPPORT); }

NfSupport_ListPortion::NfSupport_ListPortion(const gList<const NFSupport> &supports) {
  SetDataType(porNFSUPPORT);
  // AppendSupports leaves the element type alone, hence the SetDataType before it.
  AppendSupports(*this, supports);
}

NfSupport_ListPortion::~NfSupport_ListPortion() = default;

EfSupport_ListPortion::EfSupport_ListPortion() { SetDataType(porEFSUPPORT); }

EfSupport_ListPortion::EfSupport_ListPortion(const gList<const EFSupport> &supports) {
  SetDataType(porEFSUPPORT);
  AppendSupports(*this, supports);
}

EfSupport_ListPortion::~EfSupport_ListPortion() = default;

// Nothing is cleared first: a list of two given three supports ends with five.
void AppendSupports(ListPortion &value, const gList<const NFSupport> &supports) {
  for (int i = 1; i <= supports.Length(); ++i) value.Append(new NfSupportPortion(supports[i]));
}

// Sharing one name lets the Search template of PolEnumSolve serve both forms, the overload
// following from the support type.
void AppendSupports(ListPortion &value, const gList<const EFSupport> &supports) {
  for (int i = 1; i <= supports.Length(); ++i) value.Append(new EfSupportPortion(supports[i]));
}
