// Registration of the solver built-ins.

#include "language/builtinreg.h"

void InitAlgorithmFunctions(Jorvel *) {}
