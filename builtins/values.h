#ifndef BUILTINS_VALUES_H
#define BUILTINS_VALUES_H

// The variable and value built-ins: Quit, IsDefined, Clear, Randomize,
// Precision, IsNull and Null.
//
// The random generator's state is one signed 32-bit integer for the whole
// run, -1 at start-up (so the first draw starts the generator from seed
// 1); only Randomize with a non-zero seed sets it, and Clear keeps it.

class Jorvel;

void RegisterQuit(Jorvel *machine);
void RegisterIsDefined(Jorvel *machine);
void RegisterClear(Jorvel *machine);
void RegisterRandomize(Jorvel *machine);
void RegisterPrecision(Jorvel *machine);
void RegisterIsNull(Jorvel *machine);
void RegisterNull(Jorvel *machine);

#endif  // BUILTINS_VALUES_H
