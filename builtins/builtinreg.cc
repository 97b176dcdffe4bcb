// Registration of the general and the list built-ins.

#include "language/builtinreg.h"

void InitGeneralFunctions(Jorvel *) {}
void InitListFunctions(Jorvel *) {}
