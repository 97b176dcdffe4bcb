#ifndef LANGUAGE_BUILTINREG_H
#define LANGUAGE_BUILTINREG_H

// How the machine learns its built-in functions: whoever makes a machine
// hands it the registration functions of the built-in libraries, and the
// constructor calls each once, in the order given, so that the function
// table and Help list the libraries in that order. The language names no
// library of built-ins: the program hands over its own list (zem's is
// ZemBuiltins(), console/main/zembuiltins.h), a test its own.

#include <span>

class Jorvel;

// Adds one library's built-ins to the machine's function table.
using zemRegistration = void (*)(Jorvel *machine);
// The registrations of a machine's built-in libraries, in registration
// order; the machine keeps its own copy of the list.
using zemRegistrations = std::span<const zemRegistration>;

#endif  // LANGUAGE_BUILTINREG_H
