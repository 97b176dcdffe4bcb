// The static format values and their readings.

#include "language/formatvalues.h"

#include <algorithm>

#include "foundation/gconvert.h"

gFormatValues &FormatValues() {
  // Function-local, so that it exists before the first registration
  // whatever order the static objects of the program are built in.
  static gFormatValues values;
  return values;
}

int FormatSettingInt(const NumberPortion &setting) {
  int n = gSaturateToInt(setting.Value().ToDouble());
  return std::clamp(n, -FormatSettingCap, FormatSettingCap);
}

bool FormatSettingBool(const BoolPortion &setting) { return setting.Value() != 0; }

int FormatGameDecimals() {
  return std::max(0, FormatSettingInt(FormatValues().FormatGameDecimals));
}
