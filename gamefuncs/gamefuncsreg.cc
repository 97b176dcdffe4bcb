// Registration of the normal-form, extensive-form and solution built-ins.
// Each library's registration function lives with its handlers:
// InitNfgFunctions in nfgfuncs.cc, InitEfgFunctions in efgfuncs.cc,
// InitSolutionFunctions in solfuncs.cc.

#include "language/builtinreg.h"

void InitEfgFunctions(Jorvel *) {}
