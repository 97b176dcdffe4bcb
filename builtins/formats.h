#ifndef BUILTINS_FORMATS_H
#define BUILTINS_FORMATS_H

// The output format settings of the language and the built-ins that set
// and read them: Format, GetFormat, ListFormat and GetListFormat.
//
// The settings live as eleven language values, the static format values
// (FormatValues()). They are plain objects, not pooled, built together on
// first use in the order of their fields and never rebuilt; their numbers
// are exact. Each is the default of a by-reference parameter of the four
// built-ins through a reference copy, which shares its payload, so an
// omitted argument always stands for the current setting.
//
// The print settings of the values (Portion::SetWrite...) and the width and
// precision of ToText are working copies, made by ApplyFormatSettings. The
// game decimals are not copied: the writers of games read them directly.

#include "language/portion.h"

class Jorvel;

struct gFormatValues {
  NumberPortion FormatWidth{gNumber(0)};
  NumberPortion FormatDecimals{gNumber(6)};
  BoolPortion FormatExpmode{false};
  BoolPortion FormatQuote{true};
  BoolPortion ListFormatBraces{true};
  BoolPortion ListFormatCommas{true};
  NumberPortion ListFormatLF{gNumber(0)};
  NumberPortion ListFormatIndent{gNumber(2)};
  BoolPortion FormatInfo{false};
  BoolPortion FormatNames{false};
  NumberPortion FormatGameDecimals{gNumber(6)};
};

// The one set of static format values, built on first use.
gFormatValues &FormatValues();

// The largest magnitude of a width, a number of decimals, a list indent or
// line-feed depth that reaches the printing: a setting beyond it is stored
// as given (GetFormat reports it) but prints as this bound, so that no
// setting can make one number print as a gigabyte of blanks.
constexpr int FormatSettingCap = 1000;

// A NUMBER setting as the printing takes it: truncated toward zero,
// saturating, and capped in magnitude at FormatSettingCap.
int FormatSettingInt(const NumberPortion &setting);
// A BOOLEAN setting: set unless False, so Unknown acts as True.
bool FormatSettingBool(const BoolPortion &setting);

// Copies the first ten static format values into the print settings, and
// the width and decimals into those of ToText, in that order.
void ApplyFormatSettings();

// The number of decimals with which games are written (Write, SaveEfg,
// SaveNfg): FormatGameDecimals truncated toward zero, saturating and kept
// within 0..FormatSettingCap.
int FormatGameDecimals();

// Registration of the format built-ins, one step each.
void RegisterListFormat(Jorvel *machine);
void RegisterGetListFormat(Jorvel *machine);
void RegisterFormat(Jorvel *machine);
void RegisterGetFormat(Jorvel *machine);

#endif  // BUILTINS_FORMATS_H
