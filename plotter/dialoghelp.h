#ifndef PLOTTER_DIALOGHELP_H
#define PLOTTER_DIALOGHELP_H

// The display-free parts of the plotter's dialogs: the lookups used with
// them, the font dialog's tables and choices, the progress arithmetic of
// the grid solver's dialog and the range check of float items.

#include <cstdio>
#include <string>
#include <vector>

#include "plotter/surface.h"

// 0-based index of the first entry equal to text, or -1.
int IndexOfText(const std::vector<std::string> &list, const std::string &text);
// 0-based index of the first of count entries equal to value, or -1.
int IndexOfValue(const int *values, int count, int value);
// Rewinds the file and reads whitespace-separated words (at most 199
// characters each; longer ones are read in pieces that never match) until
// one equals word. Returns 0 when found, non-zero otherwise.
int FindWordInFile(std::FILE *file, const char *word);

// The font dialog ("Font Selection"): its tables and what it presets.
extern const char *const kFontFamilyNames[5];  // "Swiss", "Roman", ...
extern const char *const kFontStyleNames[3];   // "Normal", "Italic", "Slant"
extern const char *const kFontWeightNames[3];  // "Normal", "Light", "Bold"
constexpr int kFontMinSize = 8, kFontMaxSize = 29;

struct FontChoice {
  std::string family, size, style, weight;  // the texts the choices show
  bool underline;
};
// The preset for a current font, or for none ("Swiss", "12", "Normal",
// "Normal", no underline). A family, style or weight outside the tables
// presets to Swiss, Normal, Normal; a size outside 8..29 to the nearest end.
FontChoice FontPreset(const FontSpec *current);
// The font built on OK from the chosen texts.
FontSpec FontFromChoice(const FontChoice &choice);
// The size texts "8" to "29".
std::vector<std::string> FontSizeTexts();

// The slider arithmetic of the grid solver's progress dialog ("Done %").
class ProgressCounter {
 public:
  void SetTotal(long n) { total = n; }
  // Advances one step. Returns true while the dialog stays open, with the
  // slider's new value in *slider ((long)(count / total x 100)); false
  // once the count reaches the total (the dialog then closes).
  bool Step(long *slider);
  long Count() const { return count; }

 private:
  long count = 0;
  long total = 0;
};

// The range check of a float item, on the text as typed (in double, so a
// bound like full_to + 1e-9 is not failed by the value's float rounding).
// True with the value in *value when the text is a number within
// [lo, hi]; a text that is no number fails too.
bool CheckFloatText(const std::string &text, double lo, double hi, double *value);
// A float item's text as the dialog shows it.
std::string FloatText(double value);

#endif  // PLOTTER_DIALOGHELP_H
