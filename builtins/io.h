#ifndef BUILTINS_IO_H
#define BUILTINS_IO_H

// The output and input built-ins: Print, Output, Input, Write, Read,
// ReadText and IsEof.
//
// An OUTPUT or INPUT value holds its stream, shared by every copy and
// closed when the last copy goes. The readers write their result into the
// variable passed by reference and return the INPUT value, and Write
// returns the OUTPUT value, so that calls can be chained. A failed read
// consumes nothing and leaves the variable as it was.

class Jorvel;

// Registration, one step each.
void RegisterOutput(Jorvel *machine);
void RegisterInput(Jorvel *machine);
void RegisterPrint(Jorvel *machine);
void RegisterWrite(Jorvel *machine);
void RegisterRead(Jorvel *machine);
void RegisterReadText(Jorvel *machine);
void RegisterIsEof(Jorvel *machine);

#endif  // BUILTINS_IO_H
