#ifndef SOLVERFUNCS_EFGSOLVERS_H
#define SOLVERFUNCS_EFGSOLVERS_H

// The handlers of the solver built-ins on extensive forms, registered by
// the functions' own registration (pivotfuncs.cc, searchfuncs.cc) between
// the normal-form signature and the matrix one.

#include "language/portion.h"

namespace sf {

Portion *EnumMixedEfg(Portion **a);
Portion *LcpEfg(Portion **a);
Portion *LpEfg(Portion **a);
Portion *EnumPureEfg(Portion **a);
Portion *LiapEfg(Portion **a);
Portion *PolEnumEfg(Portion **a);
Portion *SimpDivEfg(Portion **a);

}  // namespace sf

#endif  // SOLVERFUNCS_EFGSOLVERS_H
