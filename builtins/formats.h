#ifndef BUILTINS_FORMATS_H
#define BUILTINS_FORMATS_H

// The output format settings of the language and the built-ins that set
// and read them: Format, GetFormat, ListFormat and GetListFormat.
//
// The settings are the static format values of the language
// (language/formatvalues.h). The print settings of the values
// (Portion::SetWrite...) and the width and precision of ToText are working
// copies, made by ApplyFormatSettings. The game decimals are not copied:
// the writers of games read them directly (FormatGameDecimals).

#include "language/formatvalues.h"
#include "language/portion.h"

class Jorvel;

// Copies the first ten static format values into the print settings, and
// the width and decimals into those of ToText, in that order.
void ApplyFormatSettings();

// Registration of the format built-ins, one step each.
void RegisterListFormat(Jorvel *machine);
void RegisterGetListFormat(Jorvel *machine);
void RegisterFormat(Jorvel *machine);
void RegisterGetFormat(Jorvel *machine);

#endif  // BUILTINS_FORMATS_H
