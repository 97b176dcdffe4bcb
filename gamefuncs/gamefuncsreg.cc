// Registration of the normal-form, extensive-form and solution built-ins.

#include "language/builtinreg.h"

void InitNfgFunctions(Jorvel *) {}
void InitEfgFunctions(Jorvel *) {}
void InitSolutionFunctions(Jorvel *) {}
