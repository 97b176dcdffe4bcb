// The machine and the integer reading of the built-ins' kit.

#include "language/builtinkit.h"

#include "foundation/gconvert.h"
#include "language/zemstatus.h"

Jorvel &Machine() {
  if (!gJorvel) throw zemRuntimeError("Internal error: no machine");
  return *gJorvel;
}

int IntArg(Portion *p) {
  return gSaturateToInt(static_cast<NumberPortion *>(p)->Number().ToDouble());
}
