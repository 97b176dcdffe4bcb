#ifndef BUILTINS_OPERATORS_H
#define BUILTINS_OPERATORS_H

// The operator built-ins: the functions the parser turns the language's
// operators into (Plus, Times, Equal, And, ...) and the conversions
// registered with them (Exp, Log, Float, Rational, Version). All come from
// one table of prototype texts, registered in table order and listable.
//
// BOOLEAN is three-valued: 0 False, 1 True, anything else Unknown. An exact
// zero divisor, and the logarithm of a number not above 0, give a null
// NUMBER instead of an error; a double zero divisor is the number's own
// division-by-zero error.

class Jorvel;

// Registers the table, one signature per row.
void RegisterOperators(Jorvel *machine);

#endif  // BUILTINS_OPERATORS_H
