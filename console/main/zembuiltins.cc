/*
 * Gathers the libraries' registration functions into one constant table, in start-up order.
 */
#include "console/main/zembuiltins.h"

#include "builtins/builtinreg.h"
#include "gamefuncs/gamefuncsreg.h"
#include "solverfuncs/sfregister.h"

zemRegistrations ZemBuiltins() {
  // Static storage keeps the array valid after the return.
  static constexpr zemRegistration registrations[] = {
      InitGeneralFunctions, InitListFunctions,      InitNfgFunctions,
      InitEfgFunctions,     InitAlgorithmFunctions, InitSolutionFunctions,
  };
  return registrations;
}
