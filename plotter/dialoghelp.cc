/*
 * Converts between the values behind the dialogs and the texts their items show, with no display
 * involved. The font functions share one set of tables, so a name's position in its table is the
 * number kept in a FontSpec, and reordering a table changes what stored fonts mean.
 */
#include "plotter/dialoghelp.h"

#include <cstdlib>
#include <cstring>

#include "plotter/plotformat.h"

const char *const kFontFamilyNames[5] = {"Swiss", "Roman", "Decorative", "Modern", "Script"};
const char *const kFontStyleNames[3] = {"Normal", "Italic", "Slant"};
const char *const kFontWeightNames[3] = {"Normal", "Light", "Bold"};

int IndexOfText(const std::vector<std::string> &list, const std::string &text) {
  for (std::size_t i = 0; i < list.size(); i++) {
    if (list[i] == text) return static_cast<int>(i);
  }
  return -1;
}

int IndexOfValue(const int *values, int count, int value) {
  for (int i = 0; i < count; i++) {
    if (values[i] == value) return i;
  }
  return -1;
}

int FindWordInFile(std::FILE *file, const char *word) {
  std::rewind(file);
  char buf[200];
  // "%199s" reads a long word in pieces; a piece that follows another
  // without white space between them is not a word of its own.
  bool continues = false;
  for (;;) {
    int c = std::fgetc(file);
    // After a cut piece the next character belongs to the same word, so there is no white space to
    // skip.
    if (!continues) {
      while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        c = std::fgetc(file);
      }
    }
    if (c == EOF) return 1;
    std::ungetc(c, file);
    if (std::fscanf(file, "%199[^ \t\n\r\v\f]", buf) != 1) return 1;
    const int next = std::fgetc(file);
    // A piece is cut when 199 characters were read and the word still goes on. A word of 250
    // characters comes as 199 (cut) and 51 (continuing), and neither is compared; one of exactly
    // 199 is compared as usual.
    const bool cut = next != EOF && !(next == ' ' || next == '\t' || next == '\n' ||
                                      next == '\r' || next == '\v' || next == '\f');
    if (next != EOF) std::ungetc(next, file);
    if (!continues && !cut && std::strcmp(buf, word) == 0) return 0;
    continues = cut;
  }
}

namespace {
int InTable(int v, int n) { return v >= 0 && v < n ? v : 0; }
}  // namespace

FontChoice FontPreset(const FontSpec *current) {
  if (!current) return FontChoice{"Swiss", "12", "Normal", "Normal", false};
  int size = current->size;
  if (size < kFontMinSize) size = kFontMinSize;
  if (size > kFontMaxSize) size = kFontMaxSize;
  return FontChoice{kFontFamilyNames[InTable(current->family, 5)], PlotPrintf("%d", size),
                    kFontStyleNames[InTable(current->style, 3)],
                    kFontWeightNames[InTable(current->weight, 3)], current->underline};
}

FontSpec FontFromChoice(const FontChoice &choice) {
  auto index = [](const char *const *table, int n, const std::string &text) {
    for (int i = 0; i < n; i++) {
      if (text == table[i]) return i;
    }
    return 0;
  };
  // The list starts at kFontMinSize, so index plus that constant gives back the size: "10" is at
  // index 2, and 2 + 8 = 10. An unknown text takes index 4, which is size 12, the same as the
  // preset without a font.
  const int size_index = IndexOfText(FontSizeTexts(), choice.size);
  return FontSpec{(size_index < 0 ? 4 : size_index) + kFontMinSize,
                  index(kFontFamilyNames, 5, choice.family),
                  index(kFontStyleNames, 3, choice.style),
                  index(kFontWeightNames, 3, choice.weight), choice.underline};
}

std::vector<std::string> FontSizeTexts() {
  std::vector<std::string> sizes;
  for (int s = kFontMinSize; s <= kFontMaxSize; s++) sizes.push_back(PlotPrintf("%d", s));
  return sizes;
}

// With a total of 4 the slider gets 25, 50 and 75, and the fourth step returns false without
// touching *slider. A total of 0 ends at the first step, before any division.
bool ProgressCounter::Step(long *slider) {
  count++;
  if (count < total) {
    *slider = static_cast<long>(static_cast<double>(count) / static_cast<double>(total) * 100);
    return true;
  }
  return false;
}

bool CheckFloatText(const std::string &text, double lo, double hi, double *value) {
  const char *begin = text.c_str();
  char *end = nullptr;
  // The locale is passed explicitly, so the decimal sign accepted here does not follow the
  // program's current locale.
  const double v = strtod_l(begin, &end, PlotCLocale());
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') end++;
  // Only blanks and tabs may follow the number: "12 " passes, "12x" does not. The negated range
  // test also turns away NaN, and *value is left alone on failure.
  if (*end != '\0' || !(v >= lo && v <= hi)) return false;
  *value = v;
  return true;
}

std::string FloatText(double value) { return PlotPrintf("%g", value); }
