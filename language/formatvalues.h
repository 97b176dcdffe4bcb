#ifndef LANGUAGE_FORMATVALUES_H
#define LANGUAGE_FORMATVALUES_H

// The output format settings of the language, which the format built-ins
// set and read (builtins/formats.h) and the game writers of every library
// of built-ins read.
//
// The settings live as eleven language values, the static format values
// (FormatValues()). They are plain objects, not pooled, built together on
// first use in the order of their fields and never rebuilt; their numbers
// are exact. Each is the default of a by-reference parameter of the format
// built-ins through a reference copy, which shares its payload, so an
// omitted argument always stands for the current setting.

#include "language/portion.h"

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

// The number of decimals with which games are written (Write, SaveEfg,
// SaveNfg): FormatGameDecimals truncated toward zero, saturating and kept
// within 0..FormatSettingCap. Read from the setting itself at every write.
int FormatGameDecimals();

#endif  // LANGUAGE_FORMATVALUES_H
